/*
 * Lets processes and threads take turns through flock, and fingerprints files from their stat
 * data. The ScopedLock constructor opens the lock file, checks what it opened and polls for the
 * lock until a deadline; the destructor gives everything back. A thread-local list of held paths
 * lets a nested ScopedLock succeed without a descriptor of its own. The outer lock must therefore
 * outlive the nested ones, and a lock must be destroyed on the thread that took it.
 */
#include "platform/TVKPlatformSharedFiles.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr mode_t lockFileMode = 0644;
constexpr int firstPollMs = 1;
constexpr int longestPollMs = 16;

// The lock files this thread holds, so that a nested change takes its lock at once.
juce::StringArray& heldByThisThread()
{
    thread_local juce::StringArray held;
    return held;
}

juce::String describeErrno (int number)
{
    return juce::String::fromUTF8 (std::strerror (number));
}

juce::int64 nanoseconds (const struct timespec& time) noexcept
{
    constexpr juce::int64 perSecond = 1000000000;
    return static_cast<juce::int64> (time.tv_sec) * perSecond + static_cast<juce::int64> (time.tv_nsec);
}
} // namespace

namespace TVKPlatformSharedFiles
{
ScopedLock::ScopedLock (const juce::File& lockFile, int timeoutMs) : path (lockFile.getFullPathName())
{
    // Paths are compared as text, so nested users must name the lock file by the same path to be
    // recognised as holders.
    if (heldByThisThread().contains (path))
    {
        // fd stays -1 and nested is set, so the destructor of this object leaves the outer lock
        // and its list entry alone.
        locked = nested = true;
        return;
    }

    // Non-blocking, so that a FIFO put in its place cannot hold the open; read
    // only, since flock needs no write access to the lock file.
    fd = ::open (path.toRawUTF8(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, lockFileMode);

    if (fd < 0)
    {
        error = "cannot open " + path + " (" + describeErrno (errno) + ")";
        return;
    }

    struct stat info
    {
    };

    // Checked on the open descriptor, so the answer is about the very file that gets locked. On
    // failure fd stays open until the destructor closes it.
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        error = path + " is not a regular file";
        return;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    auto pause = firstPollMs;

    for (;;)
    {
        // The attempt comes before the deadline check, so a timeout of 0 still tries once.
        if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
        {
            locked = true;
            heldByThisThread().add (path);
            return;
        }

        if (errno == EINTR)
            continue;

        if (errno != EWOULDBLOCK)
        {
            error = "cannot lock " + path + " (" + describeErrno (errno) + ")";
            return;
        }

        if (std::chrono::steady_clock::now() >= deadline)
        {
            error = "another holder kept " + path + " locked for more than " + juce::String (timeoutMs) + " ms";
            return;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (pause));
        // The pauses run 1, 2, 4, 8 and 16 ms and then stay at 16, so a short wait ends quickly
        // and a long one costs little.
        pause = std::min (pause * 2, longestPollMs);
    }
}

ScopedLock::~ScopedLock()
{
    if (locked && ! nested)
        heldByThisThread().removeString (path);

    // Closing the last descriptor of the open file releases its flock.
    if (fd >= 0)
        ::close (fd);
}

bool Version::operator== (const Version& other) const noexcept
{
    // Two missing files compare equal, since their other fields keep the defaults. The change time
    // tells apart a rewrite of equal length whose modification time was set back.
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           modifiedNs == other.modifiedNs && changedNs == other.changedNs;
}

Version getVersion (const juce::File& file)
{
    struct stat info
    {
    };

    if (file.getFullPathName().isEmpty() || ::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};

    Version version;
    version.exists = true;
    version.device = static_cast<juce::uint64> (info.st_dev);
    version.inode = static_cast<juce::uint64> (info.st_ino);
    version.size = static_cast<juce::int64> (info.st_size);
    version.modifiedNs = nanoseconds (info.st_mtim);
    version.changedNs = nanoseconds (info.st_ctim);
    return version;
}
} // namespace TVKPlatformSharedFiles
