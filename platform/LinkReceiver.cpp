/*
 * Decides by a file lock which process is the running game, and carries links to it over a Unix
 * socket. Claim takes the lock, replaces a leftover socket, listens and starts a thread; that
 * thread accepts one connection at a time, reads a link, queues it under the mutex and answers,
 * and Take empties the queue. Send is the other end: it connects, writes the link, closes its
 * writing side to mark the end and waits for the answer. Both ends must use the same Paths.
 */
#include "platform/LinkReceiver.h"

#include "core/Log.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace quadlo::platform {
namespace fs = std::filesystem;
namespace {

// Send compares the whole answer with these, newline included.
constexpr std::string_view Ok = "ok\n";
constexpr std::string_view TooLong = "too-long\n";
// How long either end waits on a peer that stalls mid-message.
constexpr int PeerTimeoutMs = 2000;
// How long a second start keeps trying while the running game is still starting to listen.
constexpr auto ConnectPatience = std::chrono::seconds(3);

std::string Errno(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// Owns one descriptor and closes it on leaving scope, so the early returns and throws below leak
// none. Release gives it up and leaves -1, which the destructor skips.
class Fd {
public:
    explicit Fd(int fd = -1) : _fd(fd) {}
    ~Fd()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return _fd; }
    int Release() { return std::exchange(_fd, -1); }

private:
    int _fd;
};

bool Address(const fs::path& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    // The terminating null must fit as well, so a path exactly as long as sun_path is already too
    // long.
    if (text.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// A folder of this user's that nobody else may enter.
bool PrivateFolder(const fs::path& folder)
{
    // The mask 077 picks the group and other bits: mode 0700 passes, while 0750 leaves 050 and
    // fails.
    struct stat info {};
    return folder.is_absolute() && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// Two separate processes must get the same socket name from the same folder, so the hash is
// spelled out; std::hash promises equal results only within one run.
std::uint64_t Fnv1a(std::string_view text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

bool SameUser(int socket)
{
    // The kernel fills in these credentials, so the peer has no say in them.
    ucred peer{};
    socklen_t size = sizeof(peer);
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// Waits until `fd` is readable (or writable); false on time-out or error.
bool WaitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    int ready;
    do
        ready = ::poll(&p, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// Reads until the peer ends its side, at most `limit` + 1 bytes; false on a stall or error.
bool ReadAll(int fd, std::string& out, std::size_t limit, int timeoutMs)
{
    // One deadline covers the whole message, so a peer sending a byte now and then cannot stretch
    // the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[1024];
    while (out.size() <= limit) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !WaitFor(fd, POLLIN, static_cast<int>(left.count())))
            return false;
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // Zero bytes means the peer has shut down its writing side, which is how a message ends
        // here.
        if (n == 0)
            return true;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    // Too much data also gives true, without waiting for the peer's end: with a limit of 4096, the
    // loop stops once 4097 bytes or more are in. The caller has to check the size.
    return true;
}

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        // With MSG_NOSIGNAL a peer that has gone away gives an error here instead of a SIGPIPE,
        // which would by default end the game.
        const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitFor(fd, POLLOUT, PeerTimeoutMs))
                return false;
            continue;
        }
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

LinkReceiver::Paths LinkReceiver::PathsFor(const fs::path& dataFolder)
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && PrivateFolder(runtime)) {
        std::error_code ignored;
        // Relative and symlinked spellings of one data folder should lead to one name. The weak
        // form also accepts a folder that does not exist yet.
        fs::path folder = fs::weakly_canonical(fs::absolute(dataFolder, ignored), ignored);
        if (folder.empty())
            folder = dataFolder;
        char name[64];
        std::snprintf(name, sizeof(name), "quadlo-links-%016llx",
                      static_cast<unsigned long long>(Fnv1a(folder.string())));
        const fs::path base = fs::path(runtime) / name;
        return {fs::path(base).concat(".sock"), fs::path(base).concat(".lock")};
    }
    return {dataFolder / "links.sock", dataFolder / "links.lock"};
}

std::unique_ptr<LinkReceiver> LinkReceiver::Claim(const Paths& paths)
{
    sockaddr_un address;
    if (!Address(paths.socket, address))
        throw std::runtime_error("the link socket's path is too long: " + paths.socket.string());
    std::error_code error;
    const fs::path folder = paths.socket.parent_path();
    // Only a folder newly made here gets owner-only permissions; one that already existed keeps
    // its own.
    if (!folder.empty() && fs::create_directories(folder, error))
        fs::permissions(folder, fs::perms::owner_all, error);

    // The lock, not the socket file, tells whether a game is running: the kernel drops it when the
    // process dies, so a lock file left on disk blocks nobody. O_CLOEXEC keeps programs the game
    // starts from inheriting the descriptor and holding the lock after the game ends.
    Fd lock(::open(paths.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.Get() < 0)
        throw std::runtime_error(Errno(("cannot open " + paths.lock.string()).c_str()));
    if (::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return nullptr;
        throw std::runtime_error(Errno(("cannot lock " + paths.lock.string()).c_str()));
    }

    // Holding the lock, whatever socket is there was left by a game that is gone.
    struct stat info {};
    // This must come after the lock, or a second start could remove the socket of a live game.
    // lstat looks at a symlink itself, so one in this place counts as not a socket.
    if (::lstat(paths.socket.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode))
            throw std::runtime_error(paths.socket.string() + " is in the way and is not a socket");
        core::log::Info("links: replacing the socket a game left behind at " + paths.socket.string());
        ::unlink(paths.socket.c_str());
    }

    // Non-blocking, so that accept4 cannot hang when a connection vanishes between poll and
    // accept.
    Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (listener.Get() < 0)
        throw std::runtime_error(Errno("socket"));
    // The mask makes bind create the socket with mode 0600 at once (0777 without 0177). It applies
    // to the whole process, so the old one is put back straight after.
    const mode_t oldMask = ::umask(0177);
    const int bound = ::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    ::umask(oldMask);
    if (bound != 0)
        throw std::runtime_error(Errno(("cannot listen at " + paths.socket.string()).c_str()));
    ::chmod(paths.socket.c_str(), 0600);
    if (::listen(listener.Get(), 8) != 0) {
        ::unlink(paths.socket.c_str());
        throw std::runtime_error(Errno("listen"));
    }
    // Serve polls without a time-out; a byte in this pipe is how the destructor wakes it.
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::unlink(paths.socket.c_str());
        throw std::runtime_error(Errno("pipe"));
    }
    // From here the receiver owns the five resources, lock included, and its destructor closes
    // them.
    return std::unique_ptr<LinkReceiver>(new LinkReceiver(paths, lock.Release(), listener.Release(), wake[0], wake[1]));
}

LinkReceiver::LinkReceiver(Paths paths, int lockFd, int listenFd, int wakeRead, int wakeWrite)
    : _paths(std::move(paths)), _lockFd(lockFd), _listenFd(listenFd), _wakeRead(wakeRead), _wakeWrite(wakeWrite)
{
    _thread = std::thread([this] { Serve(); });
}

LinkReceiver::~LinkReceiver()
{
    const char stop = 1;
    // The thread has to be joined before the descriptors are closed, since it polls them until it
    // sees this byte.
    [[maybe_unused]] const ssize_t written = ::write(_wakeWrite, &stop, 1);
    _thread.join();
    // Removed before the lock is let go, so the next game never finds it and thinks it stale.
    ::unlink(_paths.socket.c_str());
    ::close(_listenFd);
    ::close(_wakeRead);
    ::close(_wakeWrite);
    ::close(_lockFd);
}

std::vector<std::string> LinkReceiver::Take()
{
    std::lock_guard lock(_mutex);
    return std::exchange(_received, {});
}

void LinkReceiver::Serve()
{
    for (;;) {
        pollfd fds[2] = {{_listenFd, POLLIN, 0}, {_wakeRead, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            core::log::Error(Errno("links: poll"));
            return;
        }
        // Checked before the listener, so stopping wins over connections still waiting.
        if (fds[1].revents)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        Fd connection(::accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (connection.Get() < 0)
            continue;
        // Served on this same thread: a stalled sender holds up the next one until its time-out,
        // but never the thread that calls Take.
        Answer(connection.Get());
    }
}

void LinkReceiver::Answer(int connection)
{
    if (!SameUser(connection)) {
        core::log::Warning("links: refused a link from a process of another user");
        return;
    }
    std::string link;
    if (!ReadAll(connection, link, MaxLinkBytes, PeerTimeoutMs)) {
        core::log::Warning("links: a second start stalled before its link was complete; dropped");
        return;
    }
    if (link.size() > MaxLinkBytes) {
        core::log::Warning("links: dropped a link longer than " + std::to_string(MaxLinkBytes) + " bytes");
        WriteAll(connection, TooLong);
        return;
    }
    {
        std::lock_guard lock(_mutex);
        // Queued before the answer goes out, so a sender told "ok" knows that Take can already
        // return its link. If the answer cannot be delivered, the link is kept all the same.
        _received.push_back(std::move(link));
    }
    WriteAll(connection, Ok);
}

LinkReceiver::HandOver LinkReceiver::Send(const Paths& paths, std::string_view link, std::string* detail)
{
    const auto fail = [&](HandOver result, std::string why) {
        if (detail)
            *detail = std::move(why);
        return result;
    };
    if (link.size() > MaxLinkBytes)
        return fail(HandOver::Refused, "the link is longer than " + std::to_string(MaxLinkBytes) + " bytes");
    sockaddr_un address;
    if (!Address(paths.socket, address))
        return fail(HandOver::Failed, "the link socket's path is too long: " + paths.socket.string());

    const auto deadline = std::chrono::steady_clock::now() + ConnectPatience;
    int connected = -1;
    for (;;) {
        // Each try gets a new socket, since one whose connect failed cannot portably be used
        // again; the failed one closes at the end of the round.
        Fd attempt(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (attempt.Get() < 0)
            return fail(HandOver::Failed, Errno("socket"));
        if (::connect(attempt.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
            connected = attempt.Release();
            break;
        }
        // These errors can pass: no socket file yet, a file nobody listens on, a full queue of
        // connections, or a signal. They are retried every 50 ms until three seconds are up;
        // others fail at once.
        if (errno != ENOENT && errno != ECONNREFUSED && errno != EAGAIN && errno != EINTR)
            return fail(HandOver::Failed, Errno(("cannot reach " + paths.socket.string()).c_str()));
        // The game holding the lock may be still on its way to listening: give it a moment.
        if (std::chrono::steady_clock::now() >= deadline)
            return fail(HandOver::NoGame, "no game listens at " + paths.socket.string());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const Fd socket(connected);
    // The check runs in both directions: the sender makes sure whose socket it is before the link
    // leaves.
    if (!SameUser(socket.Get()))
        return fail(HandOver::Failed, "the socket at " + paths.socket.string() + " belongs to another user");
    // Without the shutdown the receiver would go on waiting for more bytes and drop the link at
    // its time-out.
    if (!WriteAll(socket.Get(), link) || ::shutdown(socket.Get(), SHUT_WR) != 0)
        return fail(HandOver::Failed, Errno("cannot send the link"));
    std::string answer;
    // Waits 4000 ms, twice the receiver's limit for reading a link, so that it has time left to
    // answer.
    if (!ReadAll(socket.Get(), answer, 64, PeerTimeoutMs * 2))
        return fail(HandOver::Failed, "the running game did not answer");
    if (answer == Ok)
        return HandOver::Taken;
    if (answer == TooLong)
        return fail(HandOver::Refused, "the running game refused a link this long");
    // Reached when the receiver closes without a word, as it does for another user's process or a
    // stalled link.
    return fail(HandOver::Failed, "the running game did not take the link");
}

} // namespace quadlo::platform
