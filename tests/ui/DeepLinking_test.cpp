/*
 * Feeds links into DeepLinking through a real bus and action queue and checks what lands in the
 * pending-link model. Open may come from another thread, and nothing is raised until the next Tick
 * handles the link, which fills the model and fires core::DeepLink. A link without a valid user id
 * leaves the model empty, and while one link is pending, further ones are ignored until the app
 * loses focus.
 */
#include "ui/DeepLinking.h"

#include "core/MainThreadActions.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "ui/Models.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

namespace quadlo::ui {
namespace {

struct Links {
    Links()
    {
        bus.Subscribe<core::DeepLink>(this, [this](const core::DeepLink&) { ++raised; });
    }
    ~Links() { bus.UnsubscribeAll(this); }

    // The link as the platform reports it, handled in the next frame.
    void Open(const std::string& link)
    {
        linking.Open(link);
        actions.Tick(0);
    }

    core::SignalBus bus;
    // Members are built in declaration order, and this one exists for its side effect: the comma
    // operator declares the signals and yields true. It has to stay between bus and linking.
    bool declared = (core::DeclareBaseSignals(bus), true); // before the service subscribes
    core::MainThreadActions actions;
    model::DeepLinks model;
    DeepLinking linking{bus, actions, model, "https://quadlo.example.net/"};
    int raised = 0;
};

TEST(DeepLinking, AProfileLinkOfEitherFormBecomesThePendingLinkToThatUser)
{
    for (const char* link : {"https://quadlo.example.net/user/S3R4XH9RR", "quadlo://user/S3R4XH9RR"}) {
        Links links;
        links.Open(link);
        EXPECT_EQ(links.model.LastLink, model::LinkType::User) << link;
        EXPECT_EQ(links.model.UserId, "S3R4XH9RR") << link;
        EXPECT_EQ(links.raised, 1) << link;
    }
}

TEST(DeepLinking, ALinkFromAnotherThreadIsHandledOnTheMainThread)
{
    Links links;
    std::thread([&] { links.linking.Open("quadlo://user/ABC"); }).join();
    EXPECT_EQ(links.raised, 0) << "not before the main thread's queue runs";
    links.actions.Tick(0);
    EXPECT_EQ(links.model.UserId, "ABC");
}

TEST(DeepLinking, ASecondLinkBeforeTheAppLosesFocusIsIgnored)
{
    Links links;
    links.Open("quadlo://user/FIRST2");
    links.Open("quadlo://user/SECOND3");
    EXPECT_EQ(links.model.UserId, "FIRST2");
    EXPECT_EQ(links.raised, 1);

    // Losing focus clears the pending link, which is what lets SECOND3 through at the second
    // attempt.
    links.bus.Fire(core::AppFocus(false));
    EXPECT_EQ(links.model.LastLink, model::LinkType::None);
    links.Open("quadlo://user/SECOND3");
    EXPECT_EQ(links.model.UserId, "SECOND3");
    EXPECT_EQ(links.raised, 2);
}

TEST(DeepLinking, TheUserIdIsCleanedOfDecorationAndALinkWithoutAValidIdIsDropped)
{
    const std::string prefix = "https://quadlo.example.net/user/";
    // Outer blanks, hyphens, a trailing slash, a query and a fragment are stripped, so
    // "S3R4-XH9R-R" gives "S3R4XH9RR". Lower case, percent escapes, path climbing and another host
    // are refused, not repaired. 32 characters pass, 33 do not.
    const struct {
        std::string link;
        std::optional<std::string> id;
    } cases[] = {
        {"  " + prefix + "S3R4-XH9R-R \n", "S3R4XH9RR"},
        {prefix + "S3R4XH9RR/", "S3R4XH9RR"},
        {prefix + "S3R4XH9RR?utm=share#top", "S3R4XH9RR"},
        {prefix + "S3R4XH9RR/#", "S3R4XH9RR"},
        {prefix, std::nullopt},
        {prefix + "---", std::nullopt},
        {prefix + "../../etc/passwd", std::nullopt},
        {prefix + "S3R4%20XH", std::nullopt},
        {prefix + "s3r4xh9rr", std::nullopt},
        {prefix + std::string(33, 'A'), std::nullopt},
        {prefix + std::string(32, 'A'), std::string(32, 'A')},
        {"https://elsewhere.example.org/user/S3R4XH9RR", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeepLinking::UserIdOf(c.link, prefix), c.id) << c.link;
        // Built anew for each case, since a link left pending would block the next one.
        Links links;
        links.Open(c.link);
        EXPECT_EQ(links.raised, c.id ? 1 : 0) << c.link;
        EXPECT_EQ(links.model.LastLink, c.id ? model::LinkType::User : model::LinkType::None) << c.link;
    }
}

} // namespace
} // namespace quadlo::ui
