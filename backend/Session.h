#pragma once

namespace quadlo::backend {

// Whether the client holds a session it has verified or just received (application-wide).
struct Session {
    bool IsLoggedIn = false;
};

} // namespace quadlo::backend
