/*
 * Runs one read, change and write cycle on a shared file under the data folder's lock. The
 * caller's function sees the fresh content and picks the action, and the outcome reports what was
 * done.
 */
#include "base/TVKSharedFiles.h"

#include "base/TVKAppFolders.h"
#include "base/TVKLogFile.h"

namespace TVKSharedFiles
{
juce::File getLockFile()
{
    return getProductDataFile (lockFileName);
}

Outcome update (const juce::File& file, size_t maxBytes,
                const std::function<Change (const TVKPlatformFiles::ReadResult&)>& change)
{
    // Held until the function returns, so the read, the write and the version all fall under it.
    const TVKPlatformSharedFiles::ScopedLock lock (getLockFile(), lockTimeoutMs);
    Outcome outcome;
    outcome.locked = lock.isLocked();

    if (! lock.isLocked())
        writeLogLine ("Changing " + file.getFullPathName() + " without the data folder's lock: " + lock.getError(),
                      TVKLogLevel::error);

    const auto read = TVKPlatformFiles::readFile (file, maxBytes);
    const auto wanted = change (read);

    if (wanted.kind == Change::Kind::keepAsideThenWrite)
    {
        // An empty File means that keeping it aside failed.
        outcome.keptAside = keepUnreadableFileAside (file);

        // Writing over it would lose what it holds.
        if (outcome.keptAside == juce::File())
        {
            outcome.keepAsideFailed = true;
            outcome.version = TVKPlatformSharedFiles::getVersion (file);
            return outcome;
        }
    }

    if (wanted.kind != Change::Kind::none)
        outcome.written = replaceFileContentAtomically (file, wanted.bytes.data(), wanted.bytes.size());

    // Read after the write, so that it describes the new content.
    outcome.version = TVKPlatformSharedFiles::getVersion (file);
    return outcome;
}
} // namespace TVKSharedFiles
