#pragma once
// A program started by a test as its own process, with its standard output and error read on
// threads of their own, line by line, so that a test can wait for what it printed.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quadlo::testing {

using Seconds = std::chrono::duration<double>;

class ChildProcess {
public:
    enum class Stream { Out, Err };

    // Where the process reads its standard input from: the test's own, or a pipe the test
    // writes to with WriteLine.
    enum class Input { Inherit, Pipe };

    // Runs `argv` (argv[0] the program's path, no shell); throws when it cannot be started.
    explicit ChildProcess(std::vector<std::string> argv, Input input = Input::Inherit);
    // Kills the process when it still runs.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return _pid; }

    // Waits for a line of `stream` satisfying `match` (earlier lines count too); false when the
    // stream ended or time ran out first. `match` runs with the output locked: keep it short.
    bool WaitForLine(Stream stream, const std::function<bool(const std::string&)>& match, Seconds timeout);
    // The complete lines printed so far.
    std::vector<std::string> Lines(Stream stream) const;
    // Everything printed so far, unfinished last line included.
    std::string Text(Stream stream) const;

    // Writes `line` and a line break to the process's input (Input::Pipe only); false when it
    // has closed its input or there is no pipe.
    bool WriteLine(const std::string& line);

    // The exit status once the process ended (signals as 128 + number); none when time ran out.
    std::optional<int> Wait(Seconds timeout);
    // The exit status when the process has ended, without waiting.
    std::optional<int> Poll();
    // SIGTERM (and SIGCONT, should it be stopped) and wait; the exit status.
    int Terminate();
    // SIGKILL and wait.
    void Kill();
    // SIGSTOP, returning once the process has really stopped; and SIGCONT.
    void Pause();
    void Resume();

private:
    struct Output {
        std::string text;
        std::vector<std::string> lines;
        bool open = true;
    };

    void Read(int fd, Output& output);
    int Reap(int options);
    void JoinReaders();

    pid_t _pid = -1;
    int _input = -1; // the writing end of the input pipe, or -1
    std::optional<int> _status;
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    Output _out;
    Output _err;
    std::thread _outReader;
    std::thread _errReader;
};

} // namespace quadlo::testing
