/*
 * Forks and executes a program, collects its two output streams on reader threads and gathers its
 * exit status with waitpid. Each reader appends to its Output under _mutex and signals _changed,
 * which WaitForLine sleeps on. Once the process is reaped, _status is set and no more signals are
 * sent, because the system may give the pid to another process. _mutex does not cover _status or
 * _pid, so calls that may reap must not overlap.
 */
#include "tests/support/ChildProcess.h"

#include "tests/support/TestLabel.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <utility>

namespace quadlo::testing {

ChildProcess::ChildProcess(std::vector<std::string> argv, Input input)
{
    if (argv.empty())
        throw std::invalid_argument("no program to start");
    RequireNotUnit(argv[0]);
    int out[2];
    int err[2];
    int in[2] = {-1, -1};
    if (::pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    if (::pipe(err) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        throw std::runtime_error("pipe failed");
    }
    // A write to a process that has ended fails with EPIPE rather than ending the test.
    if (input == Input::Pipe)
        ::signal(SIGPIPE, SIG_IGN);
    // Close-on-exec keeps the writing end out of the child. If the child held it, it would never
    // see the end of its own input.
    if (input == Input::Pipe && ::pipe2(in, O_CLOEXEC) != 0) {
        for (int fd : {out[0], out[1], err[0], err[1]})
            ::close(fd);
        throw std::runtime_error("pipe failed");
    }
    // Built before the fork: other threads may hold the allocator's lock at that moment, so the
    // child should not allocate. The pointers refer into argv, which must stay unchanged until
    // execv.
    std::vector<char*> raw;
    for (auto& arg : argv)
        raw.push_back(arg.data());
    raw.push_back(nullptr);
    _pid = ::fork();
    if (_pid < 0)
        throw std::runtime_error("fork failed");
    // execv returns only when it fails. The child then leaves with status 127 through _exit,
    // skipping the test's exit handlers, and the parent sees an ended process rather than an
    // exception.
    if (_pid == 0) {
        if (in[0] >= 0)
            ::dup2(in[0], STDIN_FILENO); // dup2 clears close-on-exec on the copy
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        for (int fd : {out[0], out[1], err[0], err[1]})
            ::close(fd);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // With the parent's copy of the reading end closed, WriteLine can fail once the process has
    // closed its input.
    if (in[0] >= 0) {
        ::close(in[0]);
        _input = in[1];
    }
    // Each thread owns its descriptor and closes it at end of file. That end can come only because
    // the parent has just closed its copies of the writing ends.
    _outReader = std::thread([this, fd = out[0]] { Read(fd, _out); });
    _errReader = std::thread([this, fd = err[0]] { Read(fd, _err); });
}

// The readers use this object's members, and destroying a joinable thread ends the program, so
// both are joined before anything goes away.
ChildProcess::~ChildProcess()
{
    Kill();
    JoinReaders();
    if (_input >= 0)
        ::close(_input);
}

bool ChildProcess::WriteLine(const std::string& line)
{
    if (_input < 0)
        return false;
    const std::string text = line + "\n";
    // A write may take only part of the text, so the loop goes on from `done`. On failure some of
    // the line may already have been delivered.
    for (std::size_t done = 0; done < text.size();) {
        const auto n = ::write(_input, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void ChildProcess::Read(int fd, Output& output)
{
    // Offset in output.text where the unfinished line begins. After "ab\ncd" the line "ab" is
    // stored and lineStart is 3; when "e\n" follows, "cde" is stored and lineStart is 7.
    std::size_t lineStart = 0;
    char buffer[4096];
    for (;;) {
        const auto n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // Taken only after the read returns, so a silent process does not block those who look at
        // the output.
        std::scoped_lock lock(_mutex);
        output.text.append(buffer, static_cast<std::size_t>(n));
        for (auto end = output.text.find('\n', lineStart); end != std::string::npos;
             end = output.text.find('\n', lineStart)) {
            output.lines.push_back(output.text.substr(lineStart, end - lineStart));
            lineStart = end + 1;
        }
        _changed.notify_all();
    }
    ::close(fd);
    std::scoped_lock lock(_mutex);
    // A last line without a line break still counts as a line once the stream has ended.
    if (lineStart < output.text.size())
        output.lines.push_back(output.text.substr(lineStart));
    output.open = false;
    _changed.notify_all();
}

bool ChildProcess::WaitForLine(Stream stream, const std::function<bool(const std::string&)>& match, Seconds timeout)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::nanoseconds>(timeout);
    const Output& output = stream == Stream::Out ? _out : _err;
    std::unique_lock lock(_mutex);
    std::size_t seen = 0;
    for (;;) {
        // `seen` carries over between wake-ups, so no line is tested twice. New lines are tested
        // before `open`, so the last output of an ended stream still counts.
        for (; seen < output.lines.size(); ++seen)
            if (match(output.lines[seen]))
                return true;
        if (!output.open)
            return false;
        // The lock is held again after a timeout, and lines may have come in meanwhile, so they
        // get one last look.
        if (_changed.wait_until(lock, deadline) == std::cv_status::timeout) {
            for (; seen < output.lines.size(); ++seen)
                if (match(output.lines[seen]))
                    return true;
            return false;
        }
    }
}

std::vector<std::string> ChildProcess::Lines(Stream stream) const
{
    std::scoped_lock lock(_mutex);
    return stream == Stream::Out ? _out.lines : _err.lines;
}

std::string ChildProcess::Text(Stream stream) const
{
    std::scoped_lock lock(_mutex);
    return stream == Stream::Out ? _out.text : _err.text;
}

// Returns the pid once the process is reaped, 0 when WNOHANG finds it still running, and a
// negative value on error.
int ChildProcess::Reap(int options)
{
    if (_status)
        return _pid;
    int status = 0;
    pid_t reaped;
    do
        reaped = ::waitpid(_pid, &status, options);
    while (reaped < 0 && errno == EINTR);
    if (reaped == _pid) {
        // Exit code 3 stays 3, while SIGKILL, signal 9, becomes 137.
        _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // The streams close with the process: what it printed is all there once it is reaped.
        JoinReaders();
    }
    return reaped;
}

void ChildProcess::JoinReaders()
{
    if (_outReader.joinable())
        _outReader.join();
    if (_errReader.joinable())
        _errReader.join();
}

// Does more than look: it reaps an ended process and joins the readers, so a status returned here
// means the output is complete.
std::optional<int> ChildProcess::Poll()
{
    if (_pid > 0)
        Reap(WNOHANG);
    return _status;
}

std::optional<int> ChildProcess::Wait(Seconds timeout)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::nanoseconds>(timeout);
    // waitpid has no timeout, hence the short sleeps. Even a timeout of zero polls once.
    while (!Poll()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return _status;
}

int ChildProcess::Terminate()
{
    // A stopped process acts on SIGTERM only after SIGCONT. The wait has no limit, so a process
    // that ignores SIGTERM blocks the caller.
    if (!_status && _pid > 0) {
        ::kill(_pid, SIGTERM);
        ::kill(_pid, SIGCONT);
        Reap(0);
    }
    return _status.value_or(-1);
}

void ChildProcess::Kill()
{
    if (_status || _pid <= 0)
        return;
    ::kill(_pid, SIGKILL);
    ::kill(_pid, SIGCONT);
    Reap(0);
}

void ChildProcess::Pause()
{
    if (_status || _pid <= 0)
        return;
    ::kill(_pid, SIGSTOP);
    // The signal only starts the stop; until all its threads halt the process still runs.
    int status = 0;
    pid_t reaped;
    // WUNTRACED makes waitpid report a stop as well as an end.
    do
        reaped = ::waitpid(_pid, &status, WUNTRACED);
    while (reaped < 0 && errno == EINTR);
    // The process may have ended before it could stop. This wait has then reaped it, so the status
    // must be kept here; a later waitpid would not find it.
    if (reaped == _pid && !WIFSTOPPED(status)) {
        _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        JoinReaders();
    }
}

void ChildProcess::Resume()
{
    if (!_status && _pid > 0)
        ::kill(_pid, SIGCONT);
}

} // namespace quadlo::testing
