#pragma once

// The programs a benchmark starts beside itself: each one with the
// environment and log file it is given, ended when its object goes, and by
// the kernel should the bench itself die first. A virtual X display and a
// dummy JACK server of the bench's own are made of them.
#include <string>
#include <vector>

#include <sys/types.h>

namespace orvia::bench
{
/** The program's full path when it is on PATH; empty otherwise. */
[[nodiscard]] std::string findOnPath (const std::string& program);

/** One started program. `stop` (and the destructor) sends SIGTERM, waits a
    while and then sends SIGKILL; the child also gets SIGTERM from the kernel
    when the thread that started it ends, so a bench that is killed leaves
    nothing running. Not copyable. */
class ChildProcess
{
public:
    ChildProcess() = default;
    ~ChildProcess();

    /** `environment` is the whole environment ("NAME=value"); the output
        goes to `logFile`; `readyFd`, when given, is handed to the program
        as its descriptor 3. False when it could not be started. */
    [[nodiscard]] bool start (const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                              const std::string& logFile, int readyFd = -1);

    /** Whether it is still running (a child that exited is reaped). */
    [[nodiscard]] bool isRunning();
    [[nodiscard]] pid_t getPid() const noexcept { return pid; }

    /** Ends it: SIGTERM, then SIGKILL after `graceMs`. */
    void stop (int graceMs = defaultGraceMs);

    static constexpr int defaultGraceMs = 5000;

    ChildProcess (const ChildProcess&) = delete;
    ChildProcess& operator= (const ChildProcess&) = delete;

private:
    pid_t pid = -1;
};

/** This process's environment with each "NAME=value" of `changes` put in
    (replacing a variable of that name), and each "NAME" without "=" taken out. */
[[nodiscard]] std::vector<std::string> environmentWith (const std::vector<std::string>& changes);

/** A virtual X display (Xvfb, no window manager) of the bench's own: the
    first free display number from a range of its own, a cookie only its
    clients know, ended with the object. */
class VirtualDisplay
{
public:
    /** Starts it in `folder` (its cookie file and log go there). */
    VirtualDisplay (const std::string& folder, int width, int height);

    [[nodiscard]] bool isRunning() { return server.isRunning(); }
    /** Why it did not start; empty when it runs. */
    [[nodiscard]] const std::string& getError() const noexcept { return error; }
    /** ":N", for DISPLAY. */
    [[nodiscard]] const std::string& getName() const noexcept { return name; }
    /** For XAUTHORITY. */
    [[nodiscard]] const std::string& getAuthorityFile() const noexcept { return authorityFile; }

private:
    ChildProcess server;
    std::string name, authorityFile, error;
};

/** A dummy JACK server (`jackd -d dummy`) under a name of its own, so it
    never meets another server on the machine. The names come from a small
    fixed set, tried in turn: the system's server registry keeps the entry of
    a jackd that was killed outright until a server of the same name starts. */
class DummyJackServer
{
public:
    DummyJackServer (const std::string& folder, int sampleRate, int periodFrames);

    [[nodiscard]] bool isRunning() { return server.isRunning(); }
    [[nodiscard]] const std::string& getError() const noexcept { return error; }
    /** For JACK_DEFAULT_SERVER, or a client's server name. */
    [[nodiscard]] const std::string& getName() const noexcept { return name; }

private:
    ChildProcess server;
    std::string name, error;
};
} // namespace orvia::bench
