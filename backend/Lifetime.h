#pragma once

#include <memory>
#include <utility>

namespace quadlo::backend {

// Answers to requests can arrive after the service that asked is gone (a full restart
// destroys the application-wide services while their requests are in flight): a service
// wraps each callback that uses `this` in Guard, which drops the call once the service is gone.
class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    template <class F>
    auto Guard(F callback) const
    {
        return [alive = std::weak_ptr<const int>(_token), callback = std::move(callback)](const auto&... args) mutable {
            if (!alive.expired())
                callback(args...);
        };
    }

private:
    std::shared_ptr<const int> _token = std::make_shared<const int>(0);
};

} // namespace quadlo::backend
