#pragma once

#include <juce_core/juce_core.h>

/** What several processes need to change one file in turn: an advisory lock
    (flock) on a lock file of their own, and a cheap look at whether a file is
    still the version read before.

    Any thread; not for the audio thread (the lock may wait, and both touch
    the file system). */
namespace TVKPlatformSharedFiles
{
/** Holds an exclusive flock on lockFile (created when missing) for its
    life. flock locks belong to the open file, so two holders in one process
    exclude each other as two processes do; a thread that already holds a
    lock on this lock file takes it again at once, so nested changes do not
    wait for themselves. The wait is bounded: past timeoutMs, or when the lock
    file cannot be opened or locked at all, isLocked() is false and getError()
    says why. */
class ScopedLock final
{
public:
    ScopedLock (const juce::File& lockFile, int timeoutMs);
    ~ScopedLock();

    [[nodiscard]] bool isLocked() const noexcept { return locked; }
    [[nodiscard]] const juce::String& getError() const noexcept { return error; }

private:
    juce::String path, error;
    int fd = -1;
    bool locked = false, nested = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedLock)
};

/** Which version of a file a path shows: every replacement through a rename
    brings another inode, change time or size. */
struct Version
{
    bool exists = false;
    juce::uint64 device = 0, inode = 0;
    juce::int64 size = 0, modifiedNs = 0, changedNs = 0;

    bool operator== (const Version& other) const noexcept;
    bool operator!= (const Version& other) const noexcept { return ! (*this == other); }
};

/** The version at the path, links followed; exists is false when nothing is there. */
[[nodiscard]] Version getVersion (const juce::File& file);
} // namespace TVKPlatformSharedFiles
