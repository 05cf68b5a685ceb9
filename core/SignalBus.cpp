/*
 * Routes each signal type to one channel, found by walking from a bus up through its parents, so a
 * subscription made through a child may sit in a parent's list. Each subscription records the bus
 * it came through, and each bus the channels it used, which lets a closing bus take out just its
 * own. The `active` flag, cleared before removal, reaches deliveries still running over a copied
 * list.
 */
#include "core/SignalBus.h"

#include "core/Log.h"
#include "core/TypeName.h"

#include <algorithm>
#include <stdexcept>

namespace quadlo::core {

SignalBus::SignalBus() = default;

SignalBus::SignalBus(SignalBus& parent) : _parent(&parent)
{}

SignalBus::~SignalBus()
{
    EndSubscriptions();
    // What is left in these channels was subscribed through other buses; it is deactivated too,
    // since a running delivery may still hold it.
    for (auto& [type, channel] : _channels)
        for (auto& s : channel->subscriptions)
            s->active = false;
}

void SignalBus::EndSubscriptions()
{
    // A delivery under way may still hold these subscriptions; deactivating them skips the rest.
    for (Channel* channel : _subscribedChannels) {
        auto& list = channel->subscriptions;
        for (auto& s : list)
            if (s->via == this)
                s->active = false;
        std::erase_if(list, [this](const auto& s) { return s->via == this; });
    }
    _subscribedChannels.clear();
}

void SignalBus::Close()
{
    EndSubscriptions();
    _parent = nullptr;
    _closed = true;
}

void SignalBus::DeclareType(std::type_index type, bool optional)
{
    // The search covers the parents, so a type declared above keeps its one shared channel; a
    // second one here would cut subscribers below off from senders above.
    if (_closed || FindChannel(type))
        return;
    auto channel = std::make_unique<Channel>();
    channel->name = ShortTypeName(type);
    channel->optional = optional;
    _channels.emplace(type, std::move(channel));
}

SignalBus::Channel* SignalBus::FindChannel(std::type_index type) const
{
    for (const SignalBus* bus = this; bus; bus = bus->_parent) {
        auto it = bus->_channels.find(type);
        if (it != bus->_channels.end())
            return it->second.get();
    }
    return nullptr;
}

SignalBus::Channel& SignalBus::RequireChannel(std::type_index type, const char* action) const
{
    Channel* channel = FindChannel(type);
    if (!channel)
        throw std::logic_error(std::string("cannot ") + action + " signal " + ShortTypeName(type) +
                               ": it is not declared");
    return *channel;
}

void SignalBus::Add(std::type_index type, std::shared_ptr<Subscription> subscription)
{
    if (_closed)
        return;
    Channel& channel = RequireChannel(type, "subscribe to");
    // The match ignores the bus: an equal pair already subscribed through another bus keeps that
    // bus as its `via` and ends with it.
    for (const auto& s : channel.subscriptions)
        if (s->Same(*subscription))
            return;
    subscription->via = this;
    channel.subscriptions.push_back(std::move(subscription));
    _subscribedChannels.insert(&channel);
}

void SignalBus::Remove(std::type_index type, const Subscription& like)
{
    Channel* channel = FindChannel(type);
    if (!channel)
        return;
    auto& list = channel->subscriptions;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& s) { return s->Same(like); });
    if (it == list.end())
        return;
    (*it)->active = false;
    list.erase(it);
}

void SignalBus::UnsubscribeAll(const void* owner)
{
    for (Channel* channel : _subscribedChannels) {
        auto& list = channel->subscriptions;
        auto mine = [&](const auto& s) { return s->via == this && s->owner == owner; };
        for (auto& s : list)
            if (mine(s))
                s->active = false;
        std::erase_if(list, mine);
    }
}

void SignalBus::Deliver(std::type_index type, const void* signal)
{
    if (_closed)
        return;
    Channel& channel = RequireChannel(type, "send");
    if (channel.subscriptions.empty()) {
        if (!channel.optional)
            log::Warning("signal " + channel.name + " has no subscriber");
        return;
    }
    // The copy shares ownership, so a subscription survives its own removal during its call. With
    // A, B and C listed, if A removes B and adds D, this signal reaches A and C.
    const auto snapshot = channel.subscriptions;
    for (const auto& s : snapshot)
        if (s->active)
            s->Call(signal);
}

std::size_t SignalBus::CountSubscribers(std::type_index type) const
{
    const Channel* channel = FindChannel(type);
    return channel ? channel->subscriptions.size() : 0;
}

} // namespace quadlo::core
