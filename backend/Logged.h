#pragma once

#include "core/Log.h"
#include "core/Promise.h"

#include <string>

namespace quadlo::backend {

// `promise`, with a failure logged as the warning "<name>: <error>" before it passes on.
template <class T>
core::Promise<T> Logged(const char* name, core::Promise<T> promise)
{
    core::Promise<T> logged;
    promise.Done([logged](const auto&... value) mutable { logged.Resolve(value...); },
                 [name, logged](const core::Error& error) mutable {
                     core::log::Warning(std::string(name) + ": " + error.message);
                     logged.Reject(error);
                 });
    return logged;
}

} // namespace quadlo::backend
