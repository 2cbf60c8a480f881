#pragma once

#include <cstddef>
#include <memory>

#include <juce_core/juce_core.h>

/** Reading and listing the files of the data folder, which anything may have
    replaced: a FIFO (whose open and read block), a device or a link to one
    (/dev/zero never ends), a file far larger than any the program writes, or
    links that lead a listing round in a loop.

    Only regular files are read: opened without blocking, checked on the open
    descriptor, and read up to a bound the caller gives for the kind of file.
    Listings visit each folder once, however many links lead to it. Any thread;
    no state. Not for the audio thread. */
namespace TVKPlatformFiles
{
enum class ReadStatus
{
    ok,
    missing,        // nothing there, or an empty path
    notRegularFile, // a folder, FIFO, device or socket (also behind a link)
    tooLarge,       // more bytes than the bound
    failed          // could not be opened or read
};

/** "no such file", "not a regular file", ... for log lines. */
[[nodiscard]] juce::String describe (ReadStatus status);

struct ReadResult
{
    ReadStatus status = ReadStatus::missing;
    juce::MemoryBlock bytes;

    [[nodiscard]] bool ok() const noexcept { return status == ReadStatus::ok; }
};

/** The whole file when it is a regular file of at most maxBytes. */
[[nodiscard]] ReadResult readFile (const juce::File& file, size_t maxBytes);

/** A stream over a regular file of at most maxBytes, which ends where the
    file ended when it was opened; null otherwise, with the reason in status. */
[[nodiscard]] std::unique_ptr<juce::InputStream> openFile (const juce::File& file, juce::int64 maxBytes,
                                                           ReadStatus* status = nullptr);

/** Whether the path names a regular file, links followed. */
[[nodiscard]] bool isRegularFile (const juce::File& file);

/** Whether item lies inside folder (or is it) once every link on both paths
    is resolved. A part of item that does not exist yet is taken as written; a
    link whose target is missing counts as leading outside. */
[[nodiscard]] bool resolvesInside (const juce::File& item, const juce::File& folder);

enum class FindWhat
{
    regularFiles,
    folders
};

/** The regular files or the folders whose names match the wildcard, directly
    in folder or, when recursive, at any depth below it, links followed; hidden
    entries included, in no particular order. A folder that links lead to
    again is not entered twice, so each entry appears once. */
[[nodiscard]] juce::Array<juce::File> findChildren (const juce::File& folder, FindWhat what, bool recursive,
                                                    const juce::String& wildcard = "*", bool ignoreCase = false);

/** Appends the bytes to the file, creating it when missing; refuses a link in
    its place and anything but a regular file. Whether every byte went out. */
[[nodiscard]] bool appendToFile (const juce::File& file, const void* data, size_t numBytes);
} // namespace TVKPlatformFiles
