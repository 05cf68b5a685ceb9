#pragma once

#include <string>

namespace quadlo::backend {

// The platform's sign-in with a social account; a success sends the SocialLogin signal.
class ISocialLogin {
public:
    virtual ~ISocialLogin() = default;

    // Starts the platform's sign-in; the outcome arrives later.
    virtual void Authenticate() = 0;
    // The signed-in social account's id; empty until a sign-in succeeded.
    virtual std::string GetId() const = 0;
};

// Never signs in.
class DummySocialLogin final : public ISocialLogin {
public:
    void Authenticate() override {}
    std::string GetId() const override { return {}; }
};

} // namespace quadlo::backend
