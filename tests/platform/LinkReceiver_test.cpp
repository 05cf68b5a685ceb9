/*
 * Exercises the link socket for real: the tests claim it for a temporary folder, send links to it
 * and compare what the receiver's queue gives back. Links go in through LinkReceiver::Send, while
 * RawSend writes raw bytes to the same Unix socket, so the receiving side is tested without the
 * sender's own checks. Received polls Take until enough links have turned up. Two tests fork a
 * child, one to leave a dead game's socket behind and one to call as another user, and read the
 * outcome from its exit status.
 */
#include "platform/LinkReceiver.h"

#include "tests/core/StoreFixture.h"
#include "tests/support/TestLabel.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quadlo::platform {
namespace {

using Paths = LinkReceiver::Paths;
using core::testing::TempFolder;

// Links arrive on the receiver's thread; waits a while for `count` of them.
std::vector<std::string> Received(LinkReceiver& receiver, std::size_t count)
{
    std::vector<std::string> links;
    // On a timeout the list comes back short, so the caller's comparison fails instead of the test
    // hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (links.size() < count && std::chrono::steady_clock::now() < deadline) {
        // A batch is appended whole, so the result can hold more than `count` links; an unexpected
        // extra one then shows up in the comparison.
        for (auto& link : receiver.Take())
            links.push_back(std::move(link));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return links;
}

// What a peer that does not use our sender may write: `bytes` whole, then its answer.
std::string RawSend(const std::filesystem::path& socketPath, const std::string& bytes)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed above and the last byte is left alone, so the path stays terminated
    // even when strncpy fills the rest.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // The receiver may close before it has read everything, as with a link that is too
            // long. Without MSG_NOSIGNAL that would raise SIGPIPE and end the whole test program.
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<std::size_t>(n);
        }
        ::shutdown(fd, SHUT_WR);
        // The half-close above marks the end of the link but leaves the other direction open, so
        // the answer can be read until the receiver closes its side.
        char buffer[64];
        ssize_t n;
        while ((n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0)
            answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Empty when the connection failed and also when the peer closed without a word.
    return answer;
}

class LinkReceiverTest : public ::testing::Test {
protected:
    void SetUp() override { quadlo::testing::RequireNotUnit("the link socket"); }

    // Declared before `paths`, whose initializer reads it.
    TempFolder folder;
    Paths paths{folder.Path() / "links.sock", folder.Path() / "links.lock"};
};

TEST_F(LinkReceiverTest, LinksHandedOverArriveWholeInOrderWhileOneGameHoldsTheFolder)
{
    auto receiver = LinkReceiver::Claim(paths);
    ASSERT_TRUE(receiver);
    EXPECT_EQ(LinkReceiver::Claim(paths), nullptr) << "a second game of the same folder";

    const std::string atLimit = "quadlo://user/" + std::string(LinkReceiver::MaxLinkBytes - 14, 'A');
    // The second link has multi-byte characters and ends in a newline: both must arrive unchanged,
    // so a newline cannot mark the end of a link.
    const std::vector<std::string> links = {"quadlo://user/S3R4-XH9RR", "https://quadlo.example.net/user/Ünï\n",
                                            atLimit};
    for (const auto& link : links) {
        std::string why;
        EXPECT_EQ(LinkReceiver::Send(paths, link, &why), LinkReceiver::HandOver::Taken) << why;
    }
    EXPECT_EQ(Received(*receiver, links.size()), links);

    struct stat info {};
    ASSERT_EQ(::stat(paths.socket.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "only its owner may write to the game";

    // Destroying the receiver must remove the socket file and also give up the claim, which the
    // last check proves by claiming again.
    receiver.reset();
    EXPECT_FALSE(std::filesystem::exists(paths.socket));
    std::string why;
    EXPECT_EQ(LinkReceiver::Send(paths, "quadlo://user/ABC", &why), LinkReceiver::HandOver::NoGame);
    EXPECT_TRUE(LinkReceiver::Claim(paths)) << "the folder is free again once its game is gone";
}

TEST_F(LinkReceiverTest, TheSocketOfAGameThatDiedIsReplacedByTheNextOne)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ends without its destructor, as a crash would.
        auto held = LinkReceiver::Claim(paths);
        ::_exit(held ? 0 : 1);
    }
    // The exit status carries the child's result: 0 means that it really held the claim when it
    // ended.
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(std::filesystem::exists(paths.socket)) << "the dead game's socket is still there";

    auto receiver = LinkReceiver::Claim(paths);
    ASSERT_TRUE(receiver);
    EXPECT_EQ(LinkReceiver::Send(paths, "quadlo://user/ABC"), LinkReceiver::HandOver::Taken);
    EXPECT_EQ(Received(*receiver, 1), std::vector<std::string>{"quadlo://user/ABC"});
}

TEST_F(LinkReceiverTest, WhatIsNotALinkOfThisUsersIsNotPassedOn)
{
    auto receiver = LinkReceiver::Claim(paths);
    ASSERT_TRUE(receiver);

    // Too long: refused by the sender, and by the game when another program sends it.
    const std::string tooLong(LinkReceiver::MaxLinkBytes + 1, 'A');
    EXPECT_EQ(LinkReceiver::Send(paths, tooLong), LinkReceiver::HandOver::Refused);
    EXPECT_EQ(RawSend(paths.socket, tooLong), "too-long\n");

    // From another user, were the socket's mode ever wider.
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0711), 0);
    // Another user needs search permission on the folder and write permission on the socket to
    // connect, so both are widened to let the child get as far as the receiver.
    ASSERT_EQ(::chmod(paths.socket.c_str(), 0666), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user id is given up, the process no longer has the right
        // to change its group.
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(2);
        ::_exit(RawSend(paths.socket, "quadlo://user/INTRUDER").empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the test cannot change user; 1: the game answered the stranger";

    // A peer that connects and never finishes its link holds the game up only briefly.
    const int staller = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, paths.socket.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::connect(staller, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // Eleven bytes of an unfinished link, with the connection left open, so the receiver sees
    // neither the rest nor an end.
    ASSERT_EQ(::send(staller, "quadlo://us", 11, 0), 11);
    EXPECT_EQ(LinkReceiver::Send(paths, "quadlo://user/AFTER"), LinkReceiver::HandOver::Taken);
    ::close(staller);

    EXPECT_EQ(Received(*receiver, 1), std::vector<std::string>{"quadlo://user/AFTER"});
    // One link in the queue and nothing after it: the long, foreign and unfinished ones left no
    // trace.
    EXPECT_TRUE(receiver->Take().empty());
}

TEST_F(LinkReceiverTest, EachDataFolderHasItsOwnSocketInTheUsersPrivateRuntimeFolder)
{
    TempFolder runtime;
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // Copied at once, since setenv may invalidate the pointer from getenv. An unset variable stays
    // distinct from an empty one.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    ::chmod(runtime.Path().c_str(), 0700);

    TempFolder other;
    const Paths a = LinkReceiver::PathsFor(folder.Path());
    EXPECT_EQ(a.socket.parent_path(), runtime.Path());
    EXPECT_EQ(LinkReceiver::PathsFor(folder.Path() / ".").socket, a.socket) << "one folder, spelt another way";
    EXPECT_NE(LinkReceiver::PathsFor(other.Path()).socket, a.socket);
    EXPECT_NE(a.lock, a.socket);

    // A runtime folder that others may enter is not used.
    ::chmod(runtime.Path().c_str(), 0755);
    // With mode 0755 the paths fall back to the data folder itself.
    EXPECT_EQ(LinkReceiver::PathsFor(folder.Path()).socket, folder.Path() / "links.sock");

    // The environment belongs to the whole process, so later tests would otherwise inherit a
    // folder that is deleted here.
    if (saved)
        ::setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
} // namespace quadlo::platform
