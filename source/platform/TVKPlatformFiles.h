#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include <juce_core/juce_core.h>

/** Reading and listing the files of the data folder, which anything may have
    replaced: a FIFO (whose open and read block), a device or a link to one
    (/dev/zero never ends), a file far larger than any the program writes, or
    links that lead a listing round in a loop.

    Only regular files are read: opened without blocking, checked on the open
    descriptor, and read up to a bound the caller gives for the kind of file.
    Listings visit each folder once, however many links lead to it. Names are
    bytes here: one that is not UTF-8 cannot be a juce::File, so listings leave
    it out and say so. Files are replaced whole or not at all. Any thread; no
    state. Not for the audio thread. */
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

/** The whole file when it is a regular file of at most maxBytes. Without
    followLink, a link in the file's own place is refused (notRegularFile). */
[[nodiscard]] ReadResult readFile (const juce::File& file, size_t maxBytes, bool followLink = true);

/** A stream over a regular file of at most maxBytes, which ends where the
    file ended when it was opened; null otherwise, with the reason in status. */
[[nodiscard]] std::unique_ptr<juce::InputStream> openFile (const juce::File& file, juce::int64 maxBytes,
                                                           ReadStatus* status = nullptr);

/** A stream that owns fd, an open regular file, and serves its first length
    bytes (fewer when the file is cut short meanwhile). */
[[nodiscard]] std::unique_ptr<juce::InputStream> makeDescriptorStream (int fd, juce::int64 length);

/** The bytes as text when they are UTF-8: no overlong form, surrogate, code
    point past U+10FFFF or sequence cut short. None otherwise. */
[[nodiscard]] std::optional<juce::String> decodeName (std::string_view bytes);

/** The bytes as printable ASCII for a log line: every other byte (and the
    backslash) as \xNN. */
[[nodiscard]] juce::String escapeName (std::string_view bytes);

/** Whether the path names a regular file, links followed. */
[[nodiscard]] bool isRegularFile (const juce::File& file);

/** Whether the path itself is a link (its target not looked at). */
[[nodiscard]] bool isLink (const juce::File& file);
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
    again is not entered twice, so each entry appears once. An entry whose name
    is not UTF-8 is left out (a folder so named is not entered); its path, the
    name escaped (escapeName), goes to undecodedNames when given. */
[[nodiscard]] juce::Array<juce::File> findChildren (const juce::File& folder, FindWhat what, bool recursive,
                                                    const juce::String& wildcard = "*", bool ignoreCase = false,
                                                    juce::StringArray* undecodedNames = nullptr);

/** Renames from to to unless anything (a link to nothing too) is there
    already. 0 when done, otherwise the error number (EEXIST: to was taken). */
[[nodiscard]] int renameWithoutReplacing (const juce::File& from, const juce::File& to);

/** Removes the folder and everything below it, whatever the names' bytes;
    links are removed, never followed. A link in the folder's place is removed
    alone. True when nothing is left. */
[[nodiscard]] bool removeFolder (const juce::File& folder);

/** Appends the bytes to the file, creating it when missing; refuses a link in
    its place, anything but a regular file and a file with more than one link
    (a hard link to one elsewhere). Whether every byte went out. */
[[nodiscard]] bool appendToFile (const juce::File& file, const void* data, size_t numBytes);

/** Whether name is one AtomicFileOutput gives its temporary files: ".", the
    target's name without its extension (shortened, possibly to nothing, to fit
    the longest name), "_temp", 1 to 16 lower-case hexadecimal digits and the
    target's extension. */
[[nodiscard]] bool isTemporaryFileName (std::string_view name);

/** Removes the temporary files that writes killed before their end left
    behind: regular files named as isTemporaryFileName says, last modified
    before cutoff, in folder and the folders below it. Links are neither
    followed nor removed, and no folder deeper than maxTemporaryFileDepth
    below folder is entered. The paths removed. */
juce::StringArray removeStaleTemporaryFiles (const juce::File& folder, juce::Time cutoff);
inline constexpr int maxTemporaryFileDepth = 16;

/** A file written whole or not at all. The bytes go to a new hidden file beside
    the target (".<name>_temp<hex><extension>", the listings' hidden files);
    commit() renames it over the target once every byte was written, synced and
    closed. Any failure (a short write on a full disk or past a file-size limit,
    a failed sync or close) leaves the target as it was, and the temporary file
    is removed: by commit(), or by the destructor when commit() was never
    called. A folder in the target's place is never replaced (commit fails
    with "Is a directory"). The new file takes the permissions of the regular
    file it replaces (0644 before the umask when there is none), so a file
    kept private stays so. One thread at a time. */
class AtomicFileOutput final : public juce::OutputStream
{
public:
    explicit AtomicFileOutput (const juce::File& target);
    ~AtomicFileOutput() override;

    /** Whether the temporary file was made and nothing has failed so far. */
    [[nodiscard]] bool isOk() const noexcept { return error.isEmpty(); }
    /** What failed first ("No space left on device", ...); empty while all is well. */
    [[nodiscard]] const juce::String& getError() const noexcept { return error; }

    /** The temporary file, while there is one. */
    [[nodiscard]] juce::File getTemporaryFile() const { return temporary; }

    /** Makes the written bytes the target's content; false when anything
        failed, the target then as it was. Nothing can be written after it. */
    [[nodiscard]] bool commit();

    void flush() override {}
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;
    bool write (const void* data, size_t numBytes) override;

private:
    bool writeOut (const char* data, size_t numBytes);
    bool flushBuffer();
    bool takeTargetsMode();
    void fail (const juce::String& reason);
    void discard();

    juce::File target, temporary;
    int fd = -1;
    juce::HeapBlock<char> buffer;
    size_t buffered = 0;
    juce::int64 position = 0;
    juce::String error;
    bool finished = false;

    JUCE_DECLARE_NON_COPYABLE (AtomicFileOutput)
};

/** Replaces the file's content with the bytes through AtomicFileOutput; false
    (and the reason in error when given) when the file is left as it was. */
[[nodiscard]] bool replaceFile (const juce::File& file, const void* data, size_t numBytes,
                                juce::String* error = nullptr);
} // namespace TVKPlatformFiles
