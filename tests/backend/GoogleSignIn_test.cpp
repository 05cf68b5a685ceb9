/*
 * Checks what a sign-in's outcome leaves behind: the kept id, the SocialLogin signal and the log
 * line. SignIn gathers log lines and signals in vectors, and the tests call OnSuccess and OnError
 * directly in place of the service.
 */
#include "backend/GoogleSignIn.h"

#include "core/Log.h"
#include "core/Signals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::backend {
namespace {

// Member order matters: `log` outlives the capture that writes to it, and `bus` exists before
// `google`, which is built on it. The constructor body declares the signals before it subscribes.
struct SignIn {
    SignIn()
    {
        core::DeclareBaseSignals(bus);
        bus.Subscribe<core::SocialLogin>(this,
                                         std::function<void(const core::SocialLogin&)>(
                                             [this](const core::SocialLogin& s) { signals.push_back(s.social); }));
    }

    std::vector<std::string> log;
    core::log::Capture capture{[this](core::log::Level, const std::string& line) { log.push_back(line); }};
    core::SignalBus bus;
    std::vector<core::ServiceType> signals;
    GoogleSignIn google{bus};
};

TEST(GoogleSignIn, WithoutTheServiceOnThisDeviceAuthenticateReportsItAsAFailedSignIn)
{
    SignIn s;
    s.google.Authenticate();
    EXPECT_EQ(s.log,
              (std::vector<std::string>{"GoogleSignIn.onError: " + std::to_string(GoogleSignIn::StatusNotAvailable)}));
    EXPECT_EQ(s.google.GetId(), "");
    EXPECT_TRUE(s.signals.empty());
}

TEST(GoogleSignIn, ASuccessKeepsTheIdAndAnnouncesTheLinkAndALaterErrorKeepsIt)
{
    SignIn s;
    s.google.OnSuccess("g-42");
    EXPECT_EQ(s.google.GetId(), "g-42");
    EXPECT_EQ(s.signals, (std::vector<core::ServiceType>{core::ServiceType::GoogleSignIn}));
    s.google.OnError(7);
    EXPECT_EQ(s.google.GetId(), "g-42");
    // Still the one signal from the success, so the error announced nothing.
    EXPECT_EQ(s.signals.size(), 1u);
    EXPECT_EQ(s.log, (std::vector<std::string>{"GoogleSignIn.onSuccess: g-42", "GoogleSignIn.onError: 7"}));
}

} // namespace
} // namespace quadlo::backend
