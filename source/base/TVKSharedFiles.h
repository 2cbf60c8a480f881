#pragma once

#include <functional>
#include <string>

#include <juce_core/juce_core.h>

#include "platform/TVKPlatformFiles.h"
#include "platform/TVKPlatformSharedFiles.h"

/** Changes to the files of the data folder that every instance, in this
    process or in another, reads whole and writes whole (the favourites, the
    settings). Each change is applied to what the file holds at that moment,
    never to what this instance read some time before, and the read, the
    change and the write happen under one lock on a hidden lock file of the
    data folder, so two instances changing a file at once both keep their
    change.

    Any thread but the audio thread: the lock may wait, up to lockTimeoutMs. */
namespace TVKSharedFiles
{
inline constexpr int lockTimeoutMs = 2000;
inline constexpr const char* lockFileName = ".shared-files.lock";

/** The lock file in the product data folder (the folder is ensured). */
[[nodiscard]] juce::File getLockFile();

/** What to do with the file after seeing what it holds. */
struct Change
{
    enum class Kind
    {
        none,              // leave the file as it is
        write,             // make bytes its content
        keepAsideThenWrite // first keep what is there (keepUnreadableFileAside), then write
    };

    Kind kind = Kind::none;
    std::string bytes;
};

struct Outcome
{
    bool written = false;         // bytes are the file's content now
    bool keepAsideFailed = false; // what was there could not be kept aside, so nothing was written
    juce::File keptAside;         // where what was there went
    bool locked = false;          // whether the change ran under the lock
    /** The file's version when the change was done, written or not. */
    TVKPlatformSharedFiles::Version version;
};

/** Under the lock, reads the file (a regular file of at most maxBytes,
    TVKPlatformFiles::readFile), asks change what to make of that, and carries
    it out: the write goes through replaceFileContentAtomically, which logs its
    own failures. When the lock cannot be had (held past the time-out, or the
    lock file unusable) an ERROR line says so and the change goes ahead
    without it: only a change another holder makes at that very moment can
    then be lost, where giving up would lose this one for certain. change is
    called once, on the calling thread, with the lock held: it must not wait
    for another thread that changes a shared file. */
[[nodiscard]] Outcome update (const juce::File& file, size_t maxBytes,
                              const std::function<Change (const TVKPlatformFiles::ReadResult&)>& change);
} // namespace TVKSharedFiles
