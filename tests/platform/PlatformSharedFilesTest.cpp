/*
 * Checks the lock that guards shared files between threads, and the version value that tells one
 * state of a file from another. The lock tests pair a holder with a second taker and use a wait
 * short enough to run out in a test. Promises and futures fix the order between the threads, so no
 * sleep is needed. Each test works in a folder of its own, so lock files and versions do not mix.
 */
#include <future>
#include <thread>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/TVKPlatformFiles.h"
#include "platform/TVKPlatformSharedFiles.h"
#include "support/TestEnvironment.h"

namespace
{
using TVKPlatformSharedFiles::ScopedLock;

// Short: each wait below is meant to run out.
constexpr int shortTimeoutMs = 20;

juce::File freshFolder()
{
    auto folder =
        orvia::test::getTestDataHome().getSiblingFile ("platform-shared-files").getNonexistentChildFile ("case", "");
    // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that returns
    // void.
    EXPECT_TRUE (folder.createDirectory());
    return folder;
}

// Holds the lock on another thread until released.
class HolderThread
{
public:
    // Returns only once the thread has reported its attempt, so a caller can rely on the lock's
    // state straight away. The release future is moved into the thread, while the promise stays
    // here for the destructor.
    explicit HolderThread (const juce::File& lockFile)
    {
        std::promise<bool> taken;
        auto result = taken.get_future();
        thread = std::thread (
            [lockFile, &taken, released = release.get_future()]
            {
                // Taken and released on this same thread: the lock is a local that lives until the
                // wait below ends.
                const ScopedLock lock (lockFile, shortTimeoutMs);
                taken.set_value (lock.isLocked());
                released.wait();
            });
        locked = result.get();
    }

    // The signal must come before the join, or the join would wait forever for a thread that is
    // itself waiting. After the join the lock has been given up.
    ~HolderThread()
    {
        release.set_value();
        thread.join();
    }

    // Whether the thread got the lock within the bound; to be checked before relying on it.
    bool locked = false;

private:
    std::promise<void> release;
    std::thread thread;
};

TEST (PlatformSharedFiles, OneHolderAtATimeAndNoWaitBeyondTheBound)
{
    const auto folder = freshFolder();
    const auto lockFile = folder.getChildFile (".lock");

    {
        const ScopedLock first (lockFile, shortTimeoutMs);
        ASSERT_TRUE (first.isLocked()) << first.getError();
        EXPECT_TRUE (TVKPlatformFiles::isRegularFile (lockFile));

        // The same thread again, as a change inside a change: at once.
        const ScopedLock nested (lockFile, shortTimeoutMs);
        EXPECT_TRUE (nested.isLocked());

        // Another thread of this process waits, and gives up at the bound.
        std::promise<std::pair<bool, juce::String>> tried;
        std::thread other (
            [&]
            {
                const ScopedLock second (lockFile, shortTimeoutMs);
                tried.set_value ({ second.isLocked(), second.getError() });
            });
        // Blocks until the other thread has given its answer, by which time its wait has run out.
        const auto [locked, error] = tried.get_future().get();
        other.join();
        EXPECT_FALSE (locked);
        // The text carries the bound, so it has to change together with shortTimeoutMs.
        EXPECT_TRUE (error.contains ("locked for more than 20 ms")) << error;
    }

    // Released with its holder, the nested one included.
    {
        // Getting the lock here shows that both locks of the block above are gone, as the holder
        // is a different thread and could not nest.
        const HolderThread holder (lockFile);
        EXPECT_TRUE (holder.locked);
        const ScopedLock waiting (lockFile, shortTimeoutMs);
        EXPECT_FALSE (waiting.isLocked());
    }

    // The holder's destructor has joined its thread by now, so this attempt does not race with the
    // release.
    const ScopedLock afterwards (lockFile, shortTimeoutMs);
    EXPECT_TRUE (afterwards.isLocked()) << afterwards.getError();
}

// What may stand at the lock file's place: nothing waits on it, and the
// reason is given.
TEST (PlatformSharedFiles, ALockFileThatIsNoFileIsRefusedAtOnce)
{
    const auto folder = freshFolder();
    const auto fifo = folder.getChildFile ("fifo");
    // A plain open of a FIFO can block until its other end is opened, which no timeout on the lock
    // itself would cut short.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0);
    const auto subfolder = folder.getChildFile ("folder");
    ASSERT_TRUE (subfolder.createDirectory());
    const auto link = folder.getChildFile ("link");
    // The link points to an existing regular file, so it is refused for being a link and not for
    // its target.
    ASSERT_TRUE (folder.getChildFile ("target").replaceWithText ("x"));
    ASSERT_TRUE (folder.getChildFile ("target").createSymbolicLink (link, false));

    // The FIFO is told apart by its type, while the others fail at the opening. The last case
    // shows that a missing parent folder is not created for the lock.
    const struct
    {
        juce::File file;
        const char* reason;
    } cases[] {
        { fifo, "is not a regular file" },
        { subfolder, "cannot open" },
        { link, "cannot open" },
        { folder.getChildFile ("missing/.lock"), "cannot open" },
    };

    for (const auto& c : cases)
    {
        const ScopedLock lock (c.file, shortTimeoutMs);
        EXPECT_FALSE (lock.isLocked()) << c.file.getFileName();
        EXPECT_TRUE (lock.getError().contains (c.reason)) << lock.getError();
    }
}

TEST (PlatformSharedFiles, EveryReplacementIsANewVersion)
{
    const auto file = freshFolder().getChildFile ("Favorites");
    EXPECT_FALSE (TVKPlatformSharedFiles::getVersion (file).exists);

    // 7 is the length of "/a.xml;" in bytes, without the terminator.
    ASSERT_TRUE (TVKPlatformFiles::replaceFile (file, "/a.xml;", 7));
    const auto first = TVKPlatformSharedFiles::getVersion (file);
    EXPECT_TRUE (first.exists);
    EXPECT_EQ (first.size, 7);
    EXPECT_EQ (TVKPlatformSharedFiles::getVersion (file), first) << "untouched, the same version";

    // The same bytes again, at once: still another version.
    ASSERT_TRUE (TVKPlatformFiles::replaceFile (file, "/a.xml;", 7));
    // Size and content equal the first version's, so the version must rest on something more than
    // these.
    const auto second = TVKPlatformSharedFiles::getVersion (file);
    EXPECT_NE (second, first);

    ASSERT_TRUE (file.deleteFile());
    // A deleted file has a version too, with exists false, so a deletion counts as a change.
    EXPECT_NE (TVKPlatformSharedFiles::getVersion (file), second);
}
} // namespace
