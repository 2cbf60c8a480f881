/*
 * Starts helper programs for a benchmark and ends them again. ChildProcess forks, executes and
 * reaps one program; VirtualDisplay and DummyJackServer each own one and try a fixed range of
 * display numbers or server names until a server stays up. Both do all of this in their
 * constructors, which block meanwhile and leave either a name or an error text. Logs, and the
 * display's cookie file, go into the folder the caller gives.
 */
#include "BenchProcesses.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orvia::bench
{
namespace
{
// The "3" passed to Xvfb after -displayfd has to be this same number.
constexpr int readyFdInChild = 3;
constexpr int pollStepMs = 10;
// A loaded machine may take this long to bring a server up.
constexpr int serverStartMs = 30000;
// Display numbers above those ./orvia takes for its own virtual display.
constexpr int firstDisplayNumber = 200;
constexpr int numDisplayNumbers = 100;
constexpr int numJackNames = 6;
// A jackd whose name is taken gives up within this time.
constexpr int refusalMs = 300;
constexpr size_t cookieBytes = 16;
// Xauthority entries that match any host: only the display number must agree.
constexpr unsigned familyWild = 0xFFFF;

bool fileExists (const std::string& path)
{
    struct stat info
    {
    };
    // Any failure of stat counts as absent, also a folder that may not be searched.
    return ::stat (path.c_str(), &info) == 0;
}

void sleepMs (int milliseconds)
{
    std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
}

// The length goes first in two bytes, high byte first: the 18 characters of MIT-MAGIC-COOKIE-1 are
// preceded by 0x00 0x12. A field must stay below 65536 bytes.
void appendCounted (std::string& out, const std::string& field)
{
    out.push_back (static_cast<char> ((field.size() >> 8) & 0xFF));
    out.push_back (static_cast<char> (field.size() & 0xFF));
    out += field;
}

// One MIT-MAGIC-COOKIE-1 entry for the display number, in the Xauthority
// file format (big-endian counted fields).
bool writeAuthorityFile (const std::string& path, int displayNumber)
{
    std::random_device random;
    std::string cookie;
    for (size_t i = 0; i < cookieBytes; ++i)
        cookie.push_back (static_cast<char> (random() & 0xFF));

    std::string entry;
    entry.push_back (static_cast<char> ((familyWild >> 8) & 0xFF));
    entry.push_back (static_cast<char> (familyWild & 0xFF));
    // The fields must come in this order: family, address, display number, method name, cookie.
    // The address is empty, as the wildcard family needs none. For display 200 the entry is 2 + 2
    // + 5 + 20 + 18 = 47 bytes.
    appendCounted (entry, {});
    appendCounted (entry, std::to_string (displayNumber));
    appendCounted (entry, "MIT-MAGIC-COOKIE-1");
    appendCounted (entry, cookie);

    std::ofstream file (path, std::ios::binary | std::ios::trunc);
    file.write (entry.data(), static_cast<std::streamsize> (entry.size()));
    return file.good();
}
} // namespace

std::string findOnPath (const std::string& program)
{
    const auto* path = std::getenv ("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";

    // The end is limited to the string's size, so the last folder needs no colon after it.
    // "/usr/bin:/bin" gives 0 to 8, then 9 to 13, and a start of 14 ends the loop.
    for (size_t start = 0; start <= folders.size();)
    {
        const auto end = std::min (folders.find (':', start), folders.size());
        const auto candidate = folders.substr (start, end - start) + "/" + program;

        // An empty PATH entry is skipped; otherwise the candidate would be the program in the root
        // folder.
        if (end > start && ::access (candidate.c_str(), X_OK) == 0)
            return candidate;

        start = end + 1;
    }

    return {};
}

std::vector<std::string> environmentWith (const std::vector<std::string>& changes)
{
    // Without "=" find returns npos and substr keeps the whole text, so a bare name in the changes
    // matches the variable of that name too.
    const auto nameOf = [] (const std::string& entry) { return entry.substr (0, entry.find ('=')); };
    std::vector<std::string> result;

    for (auto** variable = environ; *variable != nullptr; ++variable)
    {
        const std::string entry (*variable);
        bool changed = false;

        for (const auto& change : changes)
            changed = changed || nameOf (change) == nameOf (entry);

        if (! changed)
            result.push_back (entry);
    }

    // Bare names have done their work by removing the inherited variable and are not added.
    for (const auto& change : changes)
        if (change.find ('=') != std::string::npos)
            result.push_back (change);

    return result;
}

ChildProcess::~ChildProcess()
{
    stop();
}

bool ChildProcess::start (const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                          const std::string& logFile, int readyFd)
{
    // A second start would lose the first child's pid. The pid of a child that has exited also
    // blocks a start until isRunning() or stop() has reaped it.
    if (arguments.empty() || pid > 0)
        return false;

    // Everything the child touches is made before the fork: after it, only
    // what is safe in a child of a threaded process runs.
    std::vector<char*> argv, envp;
    // The pointers borrow the caller's strings, which outlive the fork. execve wants them
    // non-const but does not write to them.
    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.c_str()));
    argv.push_back (nullptr);
    for (const auto& variable : environment)
        envp.push_back (const_cast<char*> (variable.c_str()));
    envp.push_back (nullptr);

    // Appending keeps the output of earlier attempts, since the servers below reuse one log for
    // each number or name they try.
    const auto log = ::open (logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const auto devNull = ::open ("/dev/null", O_RDONLY | O_CLOEXEC);
    if (log < 0 || devNull < 0)
    {
        if (log >= 0)
            ::close (log);
        if (devNull >= 0)
            ::close (devNull);
        return false;
    }

    // Read before the fork: a child whose parent is already gone has been given another one, and
    // the death signal set in the child would not come for a death in the past.
    const auto parent = ::getpid();
    const auto child = ::fork();

    if (child == 0)
    {
        ::prctl (PR_SET_PDEATHSIG, SIGTERM);
        // The bench died between the fork and the line above.
        if (::getppid() != parent)
            ::_exit (127);

        ::dup2 (devNull, STDIN_FILENO);
        ::dup2 (log, STDOUT_FILENO);
        ::dup2 (log, STDERR_FILENO);
        if (readyFd >= 0)
            ::dup2 (readyFd, readyFdInChild);

        ::execve (argv[0], argv.data(), envp.data());
        ::_exit (127);
    }

    ::close (log);
    ::close (devNull);

    if (child < 0)
        return false;

    // True means that the fork succeeded. A program that cannot be executed ends the child with
    // code 127, which shows up at the next isRunning().
    pid = child;
    return true;
}

bool ChildProcess::isRunning()
{
    // Without this check waitpid would get -1, which stands for any child of the bench.
    if (pid <= 0)
        return false;

    if (::waitpid (pid, nullptr, WNOHANG) == 0)
        return true;

    // The pid is dropped once the child is reaped, because the system may give the number to
    // another process that stop() must not signal.
    pid = -1;
    return false;
}

void ChildProcess::stop (int graceMs)
{
    if (! isRunning())
        return;

    ::kill (pid, SIGTERM);

    // The default grace period allows 500 looks, 10 ms apart; with 0 the SIGKILL follows the
    // SIGTERM at once.
    for (int waited = 0; waited < graceMs; waited += pollStepMs)
    {
        if (::waitpid (pid, nullptr, WNOHANG) != 0)
        {
            pid = -1;
            return;
        }

        sleepMs (pollStepMs);
    }

    ::kill (pid, SIGKILL);
    ::waitpid (pid, nullptr, 0);
    pid = -1;
}

//==============================================================================
VirtualDisplay::VirtualDisplay (const std::string& folder, int width, int height)
{
    const auto xvfb = findOnPath ("Xvfb");

    if (xvfb.empty())
    {
        error = "Xvfb is not installed";
        return;
    }

    authorityFile = folder + "/xauthority";
    const auto screen = std::to_string (width) + "x" + std::to_string (height) + "x24";

    for (int number = firstDisplayNumber; number < firstDisplayNumber + numDisplayNumbers; ++number)
    {
        const auto text = std::to_string (number);
        // Either file marks the number as taken, even if its server has died and left the file
        // behind.
        if (fileExists ("/tmp/.X" + text + "-lock") || fileExists ("/tmp/.X11-unix/X" + text))
            continue;

        // Written anew for each number, since the entry names the display it is valid for.
        if (! writeAuthorityFile (authorityFile, number))
        {
            error = "the display's cookie file could not be written in " + folder;
            return;
        }

        std::array<int, 2> ready {};
        // Close-on-exec keeps the read end out of Xvfb; the write end reaches it as the duplicate
        // made in start().
        if (::pipe2 (ready.data(), O_CLOEXEC) != 0)
        {
            error = "no pipe for the display's start";
            return;
        }

        const auto started = server.start ({ xvfb, ":" + text, "-screen", "0", screen, "-auth", authorityFile,
                                             "-nolisten", "tcp", "-noreset", "-displayfd", "3" },
                                           environmentWith ({}), folder + "/xvfb.log", ready[1]);
        ::close (ready[1]);

        // Xvfb writes its display number to descriptor 3 once it takes clients.
        std::string answer;
        // The bench has closed its own write end by now, so if Xvfb exits early the read returns 0
        // and the loop ends without waiting the full 30 seconds.
        pollfd wait { ready[0], POLLIN, 0 };

        for (int waited = 0; started && waited < serverStartMs && answer.find ('\n') == std::string::npos;
             waited += pollStepMs)
        {
            if (::poll (&wait, 1, pollStepMs) > 0)
            {
                std::array<char, 32> buffer {};
                const auto got = ::read (ready[0], buffer.data(), buffer.size());
                if (got <= 0)
                    break;
                // The number may arrive in pieces, so reading goes on until the newline.
                answer.append (buffer.data(), static_cast<size_t> (got));
            }
        }

        ::close (ready[0]);

        // "200" and a newline read as 200. An empty answer reads as 0, which lies outside the
        // range and so counts as a failure.
        if (started && std::atoi (answer.c_str()) == number && server.isRunning())
        {
            name = ":" + text;
            return;
        }

        // Taken meanwhile by another server, or refused: the next number.
        server.stop();
    }

    error = "no virtual display could be started (see " + folder + "/xvfb.log)";
}

//==============================================================================
DummyJackServer::DummyJackServer (const std::string& folder, int sampleRate, int periodFrames)
{
    const auto jackd = findOnPath ("jackd");

    if (jackd.empty())
    {
        error = "jackd is not installed";
        return;
    }

    // The bare JACK_DEFAULT_SERVER drops any inherited server name, leaving the one given with -n.
    const auto environment = environmentWith ({ "JACK_NO_AUDIO_RESERVATION=1", "JACK_DEFAULT_SERVER" });

    for (int slot = 0; slot < numJackNames; ++slot)
    {
        const auto candidate = "orvia-bench-" + std::to_string (slot);
        // A loaded machine must not time its clients out (the default allows them 500 ms).
        if (! server.start ({ jackd, "--no-realtime", "--timeout", "10000", "-n", candidate, "-d", "dummy", "-r",
                              std::to_string (sampleRate), "-p", std::to_string (periodFrames) },
                            environment, folder + "/jackd.log"))
            continue;

        // Up when its socket appears; refused (the name is taken by a live
        // server, whose socket is there already) when it exits soon after.
        const auto socket = "/dev/shm/jack_" + candidate + "_" + std::to_string (::getuid()) + "_0";

        // Ends early when jackd exits, so a refused start does not use up the whole waiting time.
        for (int waited = 0; waited < serverStartMs && server.isRunning(); waited += pollStepMs)
        {
            if (fileExists (socket))
            {
                // The socket alone proves little. If another bench holds slot 0, its socket is
                // found on the first look; this jackd then exits during the pause, and slot 1 is
                // tried next.
                sleepMs (refusalMs);

                if (server.isRunning())
                {
                    name = candidate;
                    return;
                }

                break;
            }

            sleepMs (pollStepMs);
        }

        // Ends a server that never showed its socket; for one that has already exited and been
        // reaped this does nothing.
        server.stop();
    }

    error = "no dummy JACK server could be started (see " + folder + "/jackd.log)";
}
} // namespace orvia::bench
