/*
 * Keeps named builder functions in a list and runs one on a new child node for each Build. Add,
 * Has and Build share the linear search in Find, whose pointer into the vector holds only until
 * the next Add, so a builder must not add templates.
 */
#include "view/ObjectTemplates.h"

#include "engine/Node.h"

#include <stdexcept>

namespace quadlo::view {

void ObjectTemplates::Add(std::string name, Builder build)
{
    if (name.empty())
        throw std::invalid_argument("an object template needs a name");
    if (Find(name))
        throw std::invalid_argument("the object template " + name + " exists already");
    _entries.push_back({std::move(name), std::move(build)});
}

bool ObjectTemplates::Has(std::string_view name) const
{
    return Find(name) != nullptr;
}

std::vector<std::string> ObjectTemplates::Names() const
{
    std::vector<std::string> names;
    for (const auto& entry : _entries)
        names.push_back(entry.name);
    return names;
}

// A name without a slash is kept whole: rfind gives npos, and npos + 1 wraps to 0.
engine::Node& ObjectTemplates::Build(const std::string& name, engine::Node& parent) const
{
    const Entry* entry = Find(name);
    if (!entry)
        throw std::out_of_range("no object template " + name);
    // Named after the last part of the template's name, so that paths of names can reach it.
    engine::Node& root = parent.AddChild(name.substr(name.rfind('/') + 1));
    // An empty builder is allowed and leaves the new node bare.
    if (entry->build)
        entry->build(root);
    return root;
}

const ObjectTemplates::Entry* ObjectTemplates::Find(std::string_view name) const
{
    for (const auto& entry : _entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

} // namespace quadlo::view
