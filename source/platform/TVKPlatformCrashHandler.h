#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>

/** Fatal-signal handling for crash reports, the Linux counterpart of an
    unhandled-exception filter with a symbolised stack walk.

    One handler serves the whole process. It catches SIGSEGV, SIGBUS, SIGILL,
    SIGFPE and SIGABRT, calls the report writer once, then puts back the handler
    that was there before and raises the signal again, so the host's own
    handling (or the default death by that signal) still happens.

    Threads: install and uninstall on any thread, not concurrently with each
    other. The report writer runs on the crashing thread inside the signal
    handler: it may use only async-signal-safe calls, such as the helpers
    below, which never allocate or lock. */
namespace TVKPlatformCrashHandler
{
/** Writes the report; info is null when no signal information exists. */
using ReportWriter = void (*) (const siginfo_t* info);

/** Installs the handler for every fatal signal, replacing an earlier writer.
    Returns false when the system refused one of the signals. */
bool install (ReportWriter writer);

/** Restores the handlers found at installation, where ours is still in place. */
void uninstall();

/** Whether the process's SIGSEGV handler is this one right now. */
[[nodiscard]] bool isInstalled();

/** The signal's name ("SIGSEGV"), or null for a signal without one here. */
const char* getSignalName (int signalNumber) noexcept;

/** A fixed-size text that async-signal-safe code can build; text beyond the
    capacity is dropped. */
class SignalSafeText
{
public:
    SignalSafeText (char* storage, size_t capacity) noexcept;

    SignalSafeText& append (const char* text) noexcept;
    SignalSafeText& append (char character) noexcept;
    SignalSafeText& appendDecimal (std::uint64_t value, int minimumDigits = 1) noexcept;
    SignalSafeText& appendHex (std::uint64_t value) noexcept;

    const char* data() const noexcept { return storage; }
    size_t size() const noexcept { return length; }
    void clear() noexcept;

private:
    char* storage;
    size_t capacity;
    size_t length = 0;
};

/** Appends one line per stack frame of the calling thread, up to maxFrames,
    starting with the caller: "i: module: symbol + 0xoffset\n". A frame whose
    address lies in no known module is left out; one in a module without a
    symbol name shows "??" and the offset into the module. */
void appendStackFrames (SignalSafeText& text, int maxFrames) noexcept;

/** Writes the whole buffer to the descriptor, retrying short writes. */
void writeAll (int fileDescriptor, const char* data, size_t size) noexcept;
} // namespace TVKPlatformCrashHandler
