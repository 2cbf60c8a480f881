#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include <juce_core/juce_core.h>

/** Files opened below a folder without ever leaving it. A path checked first
    and opened afterwards can be turned elsewhere in between (a folder on it
    swapped for a link); here each part is opened from the descriptor of the
    folder before it (openat), no part follows a link (O_NOFOLLOW, folders
    with O_DIRECTORY), and what is read or written is the descriptor that was
    checked. The file must be a regular file with one link: a hard link makes
    a file elsewhere a file here too. The root folder itself is opened by its
    path, links followed; only what lies below it is confined.

    Any thread; no state. Not for the audio thread. */
namespace TVKPlatformConfinedFiles
{
enum class Status
{
    ok,
    missing,        // a part of the path is not there
    link,           // a link in the file's own place
    linkOnPath,     // a link (or no folder) in the place of a folder on the way
    notRegularFile, // a folder, FIFO, device or socket
    hardLinked,     // the file has more than one link
    tooLarge,       // more bytes than the bound
    failed          // could not be opened, read or written
};

/** "it is a link", "it is a hard link", ... for log lines. */
[[nodiscard]] juce::String describe (Status status);

/** The parts of item's path below root joined by "/", compared as written
    (no link resolved); none when item is not below root or a part is empty,
    "." or "..". */
[[nodiscard]] std::optional<juce::String> relativePathBelow (const juce::File& item, const juce::File& root);

/** A stream over the regular file at relativePath below root, of at most
    maxBytes; it ends where the file ended when it was opened. Null otherwise,
    the reason in status. */
[[nodiscard]] std::unique_ptr<juce::InputStream> openFile (const juce::File& root, const juce::String& relativePath,
                                                           juce::int64 maxBytes, Status& status);

struct ReadResult
{
    Status status = Status::missing;
    juce::MemoryBlock bytes;

    [[nodiscard]] bool ok() const noexcept { return status == Status::ok; }
};

/** The whole regular file at relativePath below root, of at most maxBytes. */
[[nodiscard]] ReadResult readFile (const juce::File& root, const juce::String& relativePath, size_t maxBytes);

/** Appends the bytes to the file at relativePath below root, creating it
    (mode 0644 before the umask) when missing; its folders must exist. Nothing
    is written unless every check passes; ok once every byte went out. */
[[nodiscard]] Status appendToFile (const juce::File& root, const juce::String& relativePath, const void* data,
                                   size_t numBytes);
} // namespace TVKPlatformConfinedFiles
