/*
 * Catches fatal signals, lets one registered writer produce a report, then hands the signal back
 * to whatever handled it before. install() saves the earlier actions, and both the handler and
 * uninstall() put them back from that same table. The writer and the flags are atomic because the
 * handler can interrupt any thread at any point. The text builder, the frame walker and the write
 * loop let a writer compose a report in a caller's buffer and send it to a descriptor.
 */
#include "platform/TVKPlatformCrashHandler.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

namespace TVKPlatformCrashHandler
{
namespace
{
constexpr int fatalSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };
constexpr int numFatalSignals = static_cast<int> (sizeof (fatalSignals) / sizeof (fatalSignals[0]));

// Entry i holds what was in place for fatalSignals[i]; the two arrays must keep the same order.
struct sigaction previousActions[numFatalSignals];
std::atomic<ReportWriter> currentWriter { nullptr };
std::atomic<bool> installed { false };
// Set by the first report and not cleared here, so a later signal, on this or another thread,
// skips the writer.
std::atomic<bool> reportRunning { false };

int indexOfSignal (int signalNumber) noexcept
{
    for (int i = 0; i < numFatalSignals; ++i)
        if (fatalSignals[i] == signalNumber)
            return i;

    return -1;
}

void restorePrevious (int signalNumber) noexcept
{
    const auto index = indexOfSignal (signalNumber);

    if (index >= 0)
        sigaction (signalNumber, &previousActions[index], nullptr);
}

void handleFatalSignal (int signalNumber, siginfo_t* info, void*)
{
    // The writer and the calls below may change errno, which the interrupted code could still be
    // about to read.
    const auto savedErrno = errno;

    // A second fatal signal while reporting goes straight to the old handler.
    if (! reportRunning.exchange (true))
        if (auto writer = currentWriter.load())
            writer (info);

    // This must come before raise(), or the signal would come straight back to this handler.
    restorePrevious (signalNumber);

    // Blocked while this handler runs, so it arrives on return, under the
    // restored handler; a faulting instruction would fault again anyway.
    raise (signalNumber);
    errno = savedErrno;
}
} // namespace

const char* getSignalName (int signalNumber) noexcept
{
    switch (signalNumber)
    {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGILL:
            return "SIGILL";
        case SIGFPE:
            return "SIGFPE";
        case SIGABRT:
            return "SIGABRT";
        default:
            return nullptr;
    }
}

bool install (ReportWriter writer)
{
    // Stored before the handlers go in, so a signal arriving during installation already finds its
    // writer. A second install() changes just this pointer; saving the actions again would record
    // our own handler as the previous one.
    currentWriter.store (writer);

    if (installed.load())
        return true;

    // backtrace loads its unwinder on first use, which must not happen in a
    // signal handler.
    void* warmUp[1];
    backtrace (warmUp, 1);

    struct sigaction action
    {
    };
    action.sa_sigaction = handleFatalSignal;
    // SA_SIGINFO selects the three-argument handler. SA_ONSTACK uses the thread's alternate stack
    // if it has one, which a stack overflow needs.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // With an empty mask, a different fatal signal raised inside the writer can still get in;
    // reportRunning then sends it to the old handler.
    sigemptyset (&action.sa_mask);

    bool allInstalled = true;

    for (int i = 0; i < numFatalSignals; ++i)
        if (sigaction (fatalSignals[i], &action, &previousActions[i]) != 0)
            allInstalled = false;

    installed.store (true);
    return allInstalled;
}

void uninstall()
{
    if (! installed.exchange (false))
        return;

    for (int i = 0; i < numFatalSignals; ++i)
    {
        struct sigaction current
        {
        };

        // The two handler fields may share storage, so the flag is tested before sa_sigaction is
        // compared. A handler that someone installed after ours stays.
        if (sigaction (fatalSignals[i], nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) != 0 &&
            current.sa_sigaction == handleFatalSignal)
            sigaction (fatalSignals[i], &previousActions[i], nullptr);
    }

    currentWriter.store (nullptr);
}

bool isInstalled()
{
    struct sigaction current
    {
    };

    // Asks the system rather than the flag, since other code may have replaced the handler.
    return sigaction (SIGSEGV, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) != 0 &&
           current.sa_sigaction == handleFatalSignal;
}

// The storage is borrowed and must outlive this object.
SignalSafeText::SignalSafeText (char* storageToUse, size_t capacityToUse) noexcept
    : storage (storageToUse), capacity (capacityToUse)
{
    clear();
}

void SignalSafeText::clear() noexcept
{
    length = 0;

    if (capacity > 0)
        storage[0] = 0;
}

SignalSafeText& SignalSafeText::append (char character) noexcept
{
    // One byte stays free for the terminating zero.
    if (length + 1 < capacity)
    {
        storage[length++] = character;
        storage[length] = 0;
    }

    return *this;
}

SignalSafeText& SignalSafeText::append (const char* text) noexcept
{
    if (text != nullptr)
        for (; *text != 0; ++text)
            append (*text);

    return *this;
}

SignalSafeText& SignalSafeText::appendDecimal (std::uint64_t value, int minimumDigits) noexcept
{
    char digits[24];
    int count = 0;

    do
    {
        // Digits come out lowest first and are appended backwards below. The do loop gives "0" for
        // zero; 7 with two minimum digits becomes "07".
        digits[count++] = static_cast<char> ('0' + value % 10);
        value /= 10;
    } while (value != 0 && count < static_cast<int> (sizeof (digits)));

    for (int i = count; i < minimumDigits; ++i)
        append ('0');

    while (count > 0)
        append (digits[--count]);

    return *this;
}

SignalSafeText& SignalSafeText::appendHex (std::uint64_t value) noexcept
{
    constexpr const char* hexDigits = "0123456789abcdef";
    char digits[16];
    int count = 0;

    do
    {
        digits[count++] = hexDigits[value & 0xf];
        value >>= 4;
    } while (value != 0 && count < static_cast<int> (sizeof (digits)));

    while (count > 0)
        append (digits[--count]);

    return *this;
}

void appendStackFrames (SignalSafeText& text, int maxFrames) noexcept
{
    constexpr int frameCapacity = 128;
    void* frames[frameCapacity];
    const auto numFrames = backtrace (frames, maxFrames < frameCapacity ? maxFrames : frameCapacity);

    // Skipped frames keep their number, so a gap in the numbering shows where one was left out.
    for (int i = 0; i < numFrames; ++i)
    {
        Dl_info info {};

        if (dladdr (frames[i], &info) == 0 || info.dli_fname == nullptr)
            continue;

        const char* moduleName = info.dli_fname;

        if (const char* lastSlash = std::strrchr (moduleName, '/'))
            moduleName = lastSlash + 1;

        const auto address = reinterpret_cast<std::uintptr_t> (frames[i]);
        text.appendDecimal (static_cast<std::uint64_t> (i)).append (": ");

        if (*moduleName != 0)
            text.append (moduleName).append (": ");

        // Without a symbol the offset counts from the module's load address, which can still be
        // looked up in the module's file.
        if (info.dli_sname != nullptr && info.dli_saddr != nullptr)
            text.append (info.dli_sname)
                .append (" + 0x")
                .appendHex (address - reinterpret_cast<std::uintptr_t> (info.dli_saddr));
        else
            text.append ("?? + 0x").appendHex (address - reinterpret_cast<std::uintptr_t> (info.dli_fbase));

        text.append ('\n');
    }
}

void writeAll (int fileDescriptor, const char* data, size_t size) noexcept
{
    while (size > 0)
    {
        const auto written = ::write (fileDescriptor, data, size);

        if (written < 0)
        {
            if (errno == EINTR)
                continue;

            return;
        }

        data += written;
        size -= static_cast<size_t> (written);
    }
}
} // namespace TVKPlatformCrashHandler
