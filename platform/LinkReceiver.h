#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quadlo::platform {

// The game's end of the local socket that hands a link opened on the desktop (the launcher
// started with a profile link) to the game already running with the same data folder, so that
// a second start passes its link on and ends instead of starting a second game. Whoever holds
// the folder's lock file is the running game; it listens on an owner-only socket beside it,
// takes one link per connection from peers of its own user, at most MaxLinkBytes of it, and
// answers "ok". A socket left behind by a game that crashed is replaced. The links are only
// carried here: the game's deep-link handling validates them.
class LinkReceiver {
public:
    static constexpr std::size_t MaxLinkBytes = 4096;

    struct Paths {
        std::filesystem::path socket;
        std::filesystem::path lock;
    };

    // Where the game of this data folder listens: in $XDG_RUNTIME_DIR when it is a folder of
    // this user's that nobody else may enter (one socket per data folder, named after it), else
    // in the data folder itself.
    static Paths PathsFor(const std::filesystem::path& dataFolder);

    // Becomes the running game of these paths and listens; none when another game is running
    // there. Throws std::runtime_error, saying why, when the socket cannot be set up.
    static std::unique_ptr<LinkReceiver> Claim(const Paths& paths);

    enum class HandOver {
        Taken, // the running game received it
        NoGame, // nobody listened there within a few seconds
        Refused, // the game answered but did not take it (too long)
        Failed, // no answer, or a peer that is not this user's
    };
    // A second start, which found the lock held: hands `link` to the game running at these
    // paths, waiting a few seconds for one that is still starting. `detail` says why not.
    static HandOver Send(const Paths& paths, std::string_view link, std::string* detail = nullptr);

    // Stops listening and removes the socket; the lock goes with the process.
    ~LinkReceiver();
    LinkReceiver(const LinkReceiver&) = delete;
    LinkReceiver& operator=(const LinkReceiver&) = delete;

    // The links received since the last call, in order. Any thread.
    std::vector<std::string> Take();

    const Paths& Where() const { return _paths; }

private:
    LinkReceiver(Paths paths, int lockFd, int listenFd, int wakeRead, int wakeWrite);
    void Serve();
    void Answer(int connection);

    Paths _paths;
    int _lockFd;
    int _listenFd;
    int _wakeRead;
    int _wakeWrite;
    std::mutex _mutex;
    std::vector<std::string> _received;
    std::thread _thread;
};

} // namespace quadlo::platform
