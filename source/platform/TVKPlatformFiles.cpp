/*
 * Reads, lists, appends to, removes and replaces files through POSIX calls, with explicit rules
 * for links, FIFOs and names that are not UTF-8. Reading starts in openForReading(), which checks
 * the descriptor it opened, and goes on into memory with readFile() or into a bounded stream with
 * openFile(). AtomicFileOutput gathers bytes in a hidden sibling of the target; commit() renames
 * it over the target, while discard() or the destructor removes it. removeStaleTemporaryFiles()
 * recognises leftover siblings by the name that makeTemporarySibling() builds, so those two must
 * change together.
 */
#include "platform/TVKPlatformFiles.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using TVKPlatformFiles::ReadStatus;

constexpr size_t readBlockBytes = 65536;
constexpr size_t writeBufferBytes = 65536;
constexpr mode_t createdFileMode = 0644;
constexpr int maxTemporaryNameAttempts = 16;
constexpr int removeWalkDescriptors = 16;
constexpr size_t maxNameBytes = NAME_MAX;
// Shared by the code that builds temporary names and the code that recognises them. Its last
// letter is no hexadecimal digit, which lets hasTemporaryStem() find where the number begins.
constexpr const char* temporaryMarker = "_temp";
// A 64-bit number has at most 16 hexadecimal digits.
constexpr size_t maxTemporaryHexDigits = 16;
constexpr mode_t permissionBits = 0777;

// Owns a descriptor.
class Descriptor
{
public:
    explicit Descriptor (int fdToOwn) noexcept : fd (fdToOwn) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }

    // Two owners would close the same number twice, and the second close could hit an unrelated
    // file opened in between.
    Descriptor (const Descriptor&) = delete;
    Descriptor& operator= (const Descriptor&) = delete;

    [[nodiscard]] int get() const noexcept { return fd; }

    // Gives the descriptor up without closing it; the caller must close it or pass it on.
    int release() noexcept
    {
        const auto owned = fd;
        fd = -1;
        return owned;
    }

private:
    int fd;
};

const char* pathOf (const juce::File& file)
{
    // The pointer belongs to the file's own string, so it is valid only while that File lives
    // unchanged.
    return file.getFullPathName().toRawUTF8();
}

// A FIFO opened for reading without O_NONBLOCK waits for a writer; a regular
// file ignores the flag.
int openForReading (const juce::File& file, ReadStatus& status, bool followLink = true)
{
    if (file.getFullPathName().isEmpty())
    {
        status = ReadStatus::missing;
        return -1;
    }

    // O_NOFOLLOW concerns the last part of the path alone; links among the folders before it are
    // still followed.
    const auto fd =
        ::open (pathOf (file), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (followLink ? 0 : O_NOFOLLOW));

    if (fd < 0)
    {
        // With O_NOFOLLOW, ELOOP normally means a link in the file's place. When links are
        // followed it means a chain that is too long or circular, which counts as a failure.
        if (errno == ELOOP && ! followLink)
            status = ReadStatus::notRegularFile;
        else
            status = errno == ENOENT || errno == ENOTDIR ? ReadStatus::missing : ReadStatus::failed;

        return -1;
    }

    struct stat info
    {
    };

    // The check is made on the open descriptor, not on the path, so the file examined is the one
    // that will be read even if the name is moved meanwhile.
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        status = ReadStatus::notRegularFile;
        ::close (fd);
        return -1;
    }

    status = ReadStatus::ok;
    return fd;
}

juce::int64 sizeOf (int fd)
{
    struct stat info
    {
    };
    return ::fstat (fd, &info) == 0 ? static_cast<juce::int64> (info.st_size) : -1;
}

ssize_t readSome (int fd, void* destination, size_t numBytes)
{
    for (;;)
    {
        // May return fewer bytes than asked for; callers loop or accept a short read. Zero means
        // the end of the file.
        const auto read = ::read (fd, destination, numBytes);

        if (read >= 0 || errno != EINTR)
            return read;
    }
}

// Where the UTF-8 in the bytes first goes wrong, or their size when it does not.
size_t findInvalidUtf8 (const unsigned char* bytes, size_t numBytes) noexcept
{
    constexpr unsigned char continuationLow = 0x80, continuationHigh = 0xbf;
    size_t i = 0;

    while (i < numBytes)
    {
        const auto lead = bytes[i];

        if (lead < continuationLow)
        {
            ++i;
            continue;
        }

        size_t length = 0;
        auto low = continuationLow, high = continuationHigh; // allowed range of the second byte

        // The lead byte gives the length and narrows the second byte. For e2 82 ac the length is 3
        // and 82 lies in 80 to bf, so it passes; for e0 82 ac the second byte must be at least a0,
        // so it is refused.
        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            length = 3;
            low = lead == 0xe0 ? 0xa0 : low;   // overlong
            high = lead == 0xed ? 0x9f : high; // surrogates
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            length = 4;
            low = lead == 0xf0 ? 0x90 : low;   // overlong
            high = lead == 0xf4 ? 0x8f : high; // beyond U+10FFFF
        }
        else
            return i; // a continuation byte alone, an overlong lead (c0, c1) or f5 to ff

        // The length is tested first, so a sequence cut off by the end of the buffer is refused
        // before its missing bytes are read.
        if (numBytes - i < length || bytes[i + 1] < low || bytes[i + 1] > high)
            return i;

        for (size_t k = 2; k < length; ++k)
            if (bytes[i + k] < continuationLow || bytes[i + k] > continuationHigh)
                return i;

        i += length;
    }

    return numBytes;
}

// The path with every link resolved; empty when that fails or the resolved
// path is no text.
juce::String realPathOf (const juce::String& path)
{
    char resolved[PATH_MAX];

    if (::realpath (path.toRawUTF8(), resolved) == nullptr)
        return {};

    return TVKPlatformFiles::decodeName (resolved).value_or (juce::String());
}

// The resolved form of a path whose tail may not exist yet.
juce::String resolvePartly (const juce::File& item)
{
    // Names are collected from the deepest upwards, so they are put back in reverse: for /a/b/c
    // with only /a present the list is c, b, and the result is the resolved /a followed by /b/c.
    juce::StringArray missingParts;
    auto existing = item;

    for (;;)
    {
        struct stat info
        {
        };

        // lstat also finds a link whose target is missing, so the walk stops at that link instead
        // of treating its name as a part yet to be created.
        if (::lstat (pathOf (existing), &info) == 0)
        {
            const auto resolved = realPathOf (existing.getFullPathName());

            // A link to nothing: where a write would go is not known here.
            if (resolved.isEmpty())
                return {};

            auto path = resolved;

            for (int i = missingParts.size(); --i >= 0;)
                path << "/" << missingParts[i];

            return path;
        }

        const auto parent = existing.getParentDirectory();

        // The root is its own parent; without this test the loop would not end.
        if (parent == existing)
            return {};

        missingParts.add (existing.getFileName());
        existing = parent;
    }
}

juce::String describeErrno (int number)
{
    return juce::String::fromUTF8 (std::strerror (number));
}

int removeWalkedEntry (const char* path, const struct stat*, int, struct FTW*)
{
    // A nonzero result stops the walk. An entry that someone else has already removed counts as
    // done.
    return ::remove (path) == 0 || errno == ENOENT ? 0 : -1;
}

// A hidden name beside the target that no listing shows, within the
// platform's longest name: the target's own part is shortened if need be.
// The number comes from the system, not from JUCE's shared generator, which
// writers on several threads would share unguarded.
juce::File makeTemporarySibling (const juce::File& target)
{
    std::random_device source;
    // Two 32-bit draws fill the upper and lower halves of one 64-bit number.
    const auto number = (static_cast<juce::uint64> (source()) << 32) ^ static_cast<juce::uint64> (source());
    auto stem = target.getFileNameWithoutExtension();
    const auto suffix =
        temporaryMarker + juce::String::toHexString (static_cast<juce::int64> (number)) + target.getFileExtension();

    // The limit counts bytes while the name loses whole characters, so a multi-byte character is
    // never split. The 1 is for the leading dot. The marker, number and extension are kept whole,
    // because recognising the file later depends on them.
    while (stem.isNotEmpty() && 1 + stem.getNumBytesAsUTF8() + suffix.getNumBytesAsUTF8() > maxNameBytes)
        stem = stem.dropLastCharacters (1);

    // For song.wav and the number 1a2b this gives .song_temp1a2b.wav. Being in the same folder
    // keeps it on the target's file system, which rename needs.
    return target.getSiblingFile ("." + stem + suffix);
}

// Whether the name without its extension ends as a temporary file's does:
// "." then anything, then the marker and the hexadecimal number.
bool hasTemporaryStem (std::string_view stem) noexcept
{
    const auto isHexDigit = [] (char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    size_t digits = 0;

    // Counts digits back from the end: .song_temp1a2b gives 4, stopping at the p. Upper-case
    // digits do not count, since the generated names use lower case.
    while (digits < stem.size() && isHexDigit (stem[stem.size() - 1 - digits]))
        ++digits;

    if (digits == 0 || digits > maxTemporaryHexDigits)
        return false;

    const std::string_view marker (temporaryMarker);
    const auto head = stem.substr (0, stem.size() - digits);
    // The head must be longer than the marker, which leaves room for the leading dot.
    return head.size() > marker.size() && head.front() == '.' && head.substr (head.size() - marker.size()) == marker;
}

bool isOlderThan (const struct stat& info, juce::int64 cutoffMs) noexcept
{
    constexpr juce::int64 msPerSecond = 1000, nsPerMs = 1000000;
    const auto modifiedMs =
        static_cast<juce::int64> (info.st_mtim.tv_sec) * msPerSecond + info.st_mtim.tv_nsec / nsPerMs;
    // A file modified exactly at the cutoff is not older and stays.
    return modifiedMs < cutoffMs;
}

// The folder at fd (owned) and, while depth allows, those below it: entered
// by descriptor without following links.
void removeStaleTemporaryFilesIn (int fd, const juce::String& path, juce::int64 cutoffMs, int depth,
                                  juce::StringArray& removed)
{
    // On success the directory stream owns fd and closes it at the end; on failure fd is still
    // ours to close.
    auto* directory = ::fdopendir (fd);

    if (directory == nullptr)
    {
        ::close (fd);
        return;
    }

    while (const auto* entry = ::readdir (directory))
    {
        const std::string_view name (entry->d_name);

        if (name == "." || name == "..")
            continue;

        const auto isTemporary = TVKPlatformFiles::isTemporaryFileName (name);
        // Some file systems do not report a type, so an unknown one may be a folder; the fstatat
        // below decides.
        const auto mayBeFolder = entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN;

        if (! isTemporary && ! (mayBeFolder && depth < TVKPlatformFiles::maxTemporaryFileDepth))
            continue;

        struct stat info
        {
        };

        // The entry is looked up relative to the open folder and a link is described as itself, so
        // a link is neither a regular file nor a folder here and is left alone.
        if (::fstatat (::dirfd (directory), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;

        // This path is only for the returned list and deeper entries' texts. Files are reached by
        // their raw name, so an escaped name here does no harm.
        const auto childPath =
            path + "/" + TVKPlatformFiles::decodeName (name).value_or (TVKPlatformFiles::escapeName (name));

        if (isTemporary && S_ISREG (info.st_mode) && isOlderThan (info, cutoffMs))
        {
            if (::unlinkat (::dirfd (directory), entry->d_name, 0) == 0)
                removed.add (childPath);
        }
        else if (S_ISDIR (info.st_mode) && depth < TVKPlatformFiles::maxTemporaryFileDepth)
        {
            // O_NOFOLLOW makes this fail if the folder was swapped for a link after the check
            // above.
            const auto child =
                ::openat (::dirfd (directory), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);

            if (child >= 0)
                removeStaleTemporaryFilesIn (child, childPath, cutoffMs, depth + 1, removed);
        }
    }

    ::closedir (directory);
}

class RegularFileInputStream final : public juce::InputStream
{
public:
    // Takes ownership of the descriptor. The position starts at 0 without a seek, so the
    // descriptor must stand at the start of the file.
    RegularFileInputStream (int fdToOwn, juce::int64 lengthToServe) : fd (fdToOwn), length (lengthToServe) {}

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }
    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        // Positions outside the file are moved to its nearest end, so seeking to 500 in a stream
        // of 200 bytes lands on 200 and still succeeds.
        newPosition = juce::jlimit<juce::int64> (0, length, newPosition);

        if (::lseek (fd.get(), static_cast<off_t> (newPosition), SEEK_SET) < 0)
            return false;

        position = newPosition;
        return true;
    }

    int read (void* destination, int maxBytesToRead) override
    {
        // Never asks for more than the length fixed at opening, so bytes added to the file later
        // are not served. A negative request counts as zero.
        const auto wanted = juce::jmin (static_cast<juce::int64> (juce::jmax (0, maxBytesToRead)), length - position);

        if (wanted <= 0)
            return 0;

        const auto read = readSome (fd.get(), destination, static_cast<size_t> (wanted));

        // A read error ends the stream in the same way; the caller sees a shorter length, not an
        // error.
        if (read <= 0)
        {
            // A file cut short since it was opened ends here.
            length = position;
            return 0;
        }

        position += read;
        return static_cast<int> (read);
    }

private:
    Descriptor fd;
    juce::int64 length;
    juce::int64 position = 0;
};
} // namespace

namespace TVKPlatformFiles
{
juce::String describe (ReadStatus status)
{
    switch (status)
    {
        case ReadStatus::ok:
            return "read";
        case ReadStatus::missing:
            return "no such file";
        case ReadStatus::notRegularFile:
            return "not a regular file";
        case ReadStatus::tooLarge:
            return "larger than any such file";
        case ReadStatus::failed:
            break;
    }

    return "the file cannot be read";
}

ReadResult readFile (const juce::File& file, size_t maxBytes, bool followLink)
{
    ReadResult result;
    // Closes on each return below; openForReading() has already set the status if it failed.
    const Descriptor fd (openForReading (file, result.status, followLink));

    if (fd.get() < 0)
        return result;

    const auto size = sizeOf (fd.get());

    // Refuses a file that is already too large before memory is set aside for it.
    if (size < 0 || static_cast<juce::uint64> (size) > maxBytes)
    {
        result.status = size < 0 ? ReadStatus::failed : ReadStatus::tooLarge;
        return result;
    }

    // The file may grow while it is read: one byte past the bound tells.
    juce::MemoryOutputStream bytes (static_cast<size_t> (size));
    juce::HeapBlock<char> block (readBlockBytes);

    for (;;)
    {
        const auto read = readSome (fd.get(), block.get(), readBlockBytes);

        if (read < 0)
        {
            result.status = ReadStatus::failed;
            return result;
        }

        if (read == 0)
            break;

        // Checked before the block is stored. With a bound of 100, a file that had 80 bytes at the
        // size check and has since grown to 150 is refused here rather than returned cut off.
        if (bytes.getDataSize() + static_cast<size_t> (read) > maxBytes)
        {
            result.status = ReadStatus::tooLarge;
            return result;
        }

        (void) bytes.write (block.get(), static_cast<size_t> (read));
    }

    result.bytes = bytes.getMemoryBlock();
    result.status = ReadStatus::ok;
    return result;
}

std::unique_ptr<juce::InputStream> openFile (const juce::File& file, juce::int64 maxBytes, ReadStatus* status)
{
    ReadStatus outcome = ReadStatus::failed;
    Descriptor fd (openForReading (file, outcome));
    const auto size = fd.get() >= 0 ? sizeOf (fd.get()) : -1;

    // If opening failed, outcome already holds the reason and must not be overwritten.
    if (fd.get() >= 0 && (size < 0 || size > maxBytes))
        outcome = size < 0 ? ReadStatus::failed : ReadStatus::tooLarge;

    if (status != nullptr)
        *status = outcome;

    if (outcome != ReadStatus::ok)
        return nullptr;

    // Only here does the descriptor change owner; on the paths that return null it is closed by
    // its own destructor.
    return makeDescriptorStream (fd.release(), size);
}

std::unique_ptr<juce::InputStream> makeDescriptorStream (int fd, juce::int64 length)
{
    return std::make_unique<RegularFileInputStream> (fd, length);
}

std::optional<juce::String> decodeName (std::string_view bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*> (bytes.data());

    // A zero byte is valid UTF-8 but would end the name early wherever it is used as a C string.
    if (findInvalidUtf8 (data, bytes.size()) != bytes.size() || bytes.find ('\0') != std::string_view::npos)
        return std::nullopt;

    // Checked whole, so JUCE's decoder never reads past the end.
    return bytes.empty() ? juce::String() : juce::String::fromUTF8 (bytes.data(), static_cast<int> (bytes.size()));
}

juce::String escapeName (std::string_view bytes)
{
    constexpr unsigned char firstPrintable = 0x20, lastPrintable = 0x7e;
    juce::String text;

    for (const auto c : bytes)
    {
        // Without this cast a byte such as e9 could be negative and print as ffffffe9.
        const auto byte = static_cast<unsigned char> (c);

        // The backslash is escaped too, so a real one cannot be mistaken for the start of an
        // escape: the byte e9 becomes \xe9, a backslash \x5c.
        if (byte >= firstPrintable && byte <= lastPrintable && byte != '\\')
            text += juce::String::charToString (static_cast<juce::juce_wchar> (byte));
        else
            text += "\\x" + juce::String::toHexString (static_cast<int> (byte)).paddedLeft ('0', 2);
    }

    return text;
}

bool isLink (const juce::File& file)
{
    struct stat info
    {
    };
    // lstat looks at the link itself, so a link whose target is missing still counts.
    return file.getFullPathName().isNotEmpty() && ::lstat (pathOf (file), &info) == 0 && S_ISLNK (info.st_mode);
}

bool isRegularFile (const juce::File& file)
{
    struct stat info
    {
    };
    // stat follows links, so a link to a regular file counts as one.
    return file.getFullPathName().isNotEmpty() && ::stat (pathOf (file), &info) == 0 && S_ISREG (info.st_mode);
}

bool resolvesInside (const juce::File& item, const juce::File& folder)
{
    const auto resolvedFolder = realPathOf (folder.getFullPathName());
    const auto resolvedItem = resolvePartly (item);

    if (resolvedFolder.isEmpty() || resolvedItem.isEmpty())
        return false;

    // The added slash keeps /a/bc from passing as inside /a/b. Trimming first makes the root
    // folder work: "/" becomes empty, then "/" again.
    return resolvedItem == resolvedFolder || resolvedItem.startsWith (resolvedFolder.trimCharactersAtEnd ("/") + "/");
}

juce::Array<juce::File> findChildren (const juce::File& folder, FindWhat what, bool recursive,
                                      const juce::String& wildcard, bool ignoreCase, juce::StringArray* undecodedNames)
{
    juce::Array<juce::File> found;
    // Folders are known by device and inode, not by path, because links are followed and one
    // folder can be reached under several names.
    std::set<std::pair<dev_t, ino_t>> visited;
    std::vector<juce::String> pending;

    struct stat rootInfo
    {
    };

    if (folder.getFullPathName().isEmpty() || ::stat (pathOf (folder), &rootInfo) != 0 || ! S_ISDIR (rootInfo.st_mode))
        return found;

    // The starting folder counts as visited, so a link back to it is not entered.
    visited.insert ({ rootInfo.st_dev, rootInfo.st_ino });
    pending.push_back (folder.getFullPathName());

    while (! pending.empty())
    {
        const auto path = pending.back();
        pending.pop_back();

        auto* directory = ::opendir (path.toRawUTF8());

        // A folder that cannot be opened is skipped silently; the rest of the listing goes on.
        if (directory == nullptr)
            continue;

        while (const auto* entry = ::readdir (directory))
        {
            const std::string_view bytes (entry->d_name);

            if (bytes == "." || bytes == "..")
                continue;

            // A name in another encoding, or one cut short, names no juce::File.
            const auto decoded = decodeName (bytes);

            if (! decoded.has_value())
            {
                if (undecodedNames != nullptr)
                    undecodedNames->add (path + "/" + escapeName (bytes));

                continue;
            }

            const auto& name = *decoded;
            const auto childPath = path + "/" + name;
            struct stat info
            {
            };

            // A link to nothing is no entry.
            if (::stat (childPath.toRawUTF8(), &info) != 0)
                continue;

            // The wildcard decides what is listed, not what is entered: folders that do not match
            // are still searched.
            const bool matches = name.matchesWildcard (wildcard, ignoreCase);

            if (S_ISDIR (info.st_mode))
            {
                // In a recursive search a folder already seen is neither listed nor entered again,
                // which is what ends link cycles. Without recursion nothing is recorded, so a
                // folder and a link to it are both listed.
                if (recursive && ! visited.insert ({ info.st_dev, info.st_ino }).second)
                    continue;

                if (what == FindWhat::folders && matches)
                    found.add (juce::File (childPath));

                // The last folder added is searched first and nothing is sorted, so callers must
                // not rely on the order of the result.
                if (recursive)
                    pending.push_back (childPath);
            }
            else if (S_ISREG (info.st_mode) && what == FindWhat::regularFiles && matches)
            {
                found.add (juce::File (childPath));
            }
        }

        ::closedir (directory);
    }

    return found;
}

bool appendToFile (const juce::File& file, const void* data, size_t numBytes)
{
    if (file.getFullPathName().isEmpty())
        return false;

    // O_APPEND makes each write go to the current end, even when others append too. O_NONBLOCK
    // keeps a FIFO without a reader from holding up the open.
    const Descriptor fd (
        ::open (pathOf (file), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, createdFileMode));
    struct stat info
    {
    };

    // A second link makes a file elsewhere this one too.
    if (fd.get() < 0 || ::fstat (fd.get(), &info) != 0 || ! S_ISREG (info.st_mode) || info.st_nlink != 1)
        return false;

    const auto* bytes = static_cast<const char*> (data);

    while (numBytes > 0)
    {
        const auto written = ::write (fd.get(), bytes, numBytes);

        if (written < 0 && errno == EINTR)
            continue;

        // A failure here can come after some bytes were already appended; they are not taken back.
        if (written <= 0)
            return false;

        bytes += written;
        numBytes -= static_cast<size_t> (written);
    }

    return true;
}

bool isTemporaryFileName (std::string_view name)
{
    // A slash means a path rather than a single name.
    if (name.empty() || name.front() != '.' || name.find ('/') != std::string_view::npos)
        return false;

    // First the whole name, for targets without an extension, such as .notes_temp1a2b.
    if (hasTemporaryStem (name))
        return true;

    const auto dot = name.rfind ('.');
    // Then without the extension: .song_temp1a2b.wav is tested as .song_temp1a2b. A dot at
    // position 0 is the hidden-file dot, not the start of an extension.
    return dot != std::string_view::npos && dot > 0 && hasTemporaryStem (name.substr (0, dot));
}

juce::StringArray removeStaleTemporaryFiles (const juce::File& folder, juce::Time cutoff)
{
    juce::StringArray removed;

    if (folder.getFullPathName().isEmpty())
        return removed;

    // The starting folder may itself be a link; O_NOFOLLOW applies to the folders below it.
    const auto fd = ::open (pathOf (folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (fd >= 0)
        removeStaleTemporaryFilesIn (fd, folder.getFullPathName(), cutoff.toMilliseconds(), 0, removed);

    return removed;
}

int renameWithoutReplacing (const juce::File& from, const juce::File& to)
{
    if (from.getFullPathName().isEmpty() || to.getFullPathName().isEmpty())
        return ENOENT;

    // Here the system checks and renames in one step, so no file can appear at the destination in
    // between.
    if (::renameat2 (AT_FDCWD, pathOf (from), AT_FDCWD, pathOf (to), RENAME_NOREPLACE) == 0)
        return 0;

    // A file system that cannot refuse to replace: look first, then rename.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;

    struct stat info
    {
    };

    // lstat makes a link to nothing count as present too.
    if (::lstat (pathOf (to), &info) == 0)
        return EEXIST;

    return ::rename (pathOf (from), pathOf (to)) == 0 ? 0 : errno;
}

bool removeFolder (const juce::File& folder)
{
    struct stat info
    {
    };

    if (folder.getFullPathName().isEmpty() || ::lstat (pathOf (folder), &info) != 0)
        return errno == ENOENT;

    // A link to a folder loses just the link, and the folder behind it is untouched. Other things
    // that are no folder are refused.
    if (! S_ISDIR (info.st_mode))
        return S_ISLNK (info.st_mode) && ::unlink (pathOf (folder)) == 0;

    // Depth first, links as themselves, the paths as bytes.
    return ::nftw (pathOf (folder), removeWalkedEntry, removeWalkDescriptors, FTW_DEPTH | FTW_PHYS) == 0;
}

//==============================================================================
AtomicFileOutput::AtomicFileOutput (const juce::File& targetFile) : target (targetFile)
{
    if (target.getFullPathName().isEmpty())
    {
        fail ("no file named");
        return;
    }

    // O_EXCL refuses a name already in use, so an existing file is never opened or emptied. Only
    // that refusal is worth another name; a missing folder or a lack of permission would fail
    // again.
    for (int attempt = 0; attempt < maxTemporaryNameAttempts && fd < 0; ++attempt)
    {
        temporary = makeTemporarySibling (target);
        fd = ::open (pathOf (temporary), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createdFileMode);

        if (fd < 0 && errno != EEXIST)
            break;
    }

    if (fd < 0)
    {
        fail (describeErrno (errno));
        // Forgotten so that discard() does not unlink a file this object did not create, such as
        // one that already held the last name tried.
        temporary = juce::File();
        return;
    }

    buffer.malloc (writeBufferBytes);
}

AtomicFileOutput::~AtomicFileOutput()
{
    discard();
}

void AtomicFileOutput::fail (const juce::String& reason)
{
    // The first reason wins. Later failures are often just consequences, and commit() counts on
    // this when it passes an empty reason.
    if (error.isEmpty())
        error = reason.isNotEmpty() ? reason : juce::String ("the file could not be written");
}

void AtomicFileOutput::discard()
{
    // May run more than once. After a commit both the descriptor and the temporary name are gone,
    // so the destructor's call touches no file.
    if (fd >= 0)
        ::close (fd);

    fd = -1;

    if (temporary != juce::File())
        ::unlink (pathOf (temporary));

    temporary = juce::File();
    finished = true;
}

bool AtomicFileOutput::writeOut (const char* data, size_t numBytes)
{
    while (numBytes > 0)
    {
        const auto written = ::write (fd, data, numBytes);

        if (written < 0 && errno == EINTR)
            continue;

        // A write that takes no byte ends here: a full disk, a file-size limit.
        if (written <= 0)
        {
            fail (written < 0 ? describeErrno (errno) : juce::String ("no byte could be written"));
            return false;
        }

        data += written;
        numBytes -= static_cast<size_t> (written);
    }

    return true;
}

bool AtomicFileOutput::flushBuffer()
{
    const auto count = buffered;
    // Reset before writing, so bytes from a failed flush are not sent a second time.
    buffered = 0;
    return count == 0 || writeOut (buffer.get(), count);
}

bool AtomicFileOutput::write (const void* data, size_t numBytes)
{
    if (finished || ! isOk())
        return false;

    if (numBytes == 0)
        return true;

    const auto* bytes = static_cast<const char*> (data);

    // With 60000 bytes waiting, 10000 more would pass 65536, so the 60000 go out first and the
    // 10000 are buffered. A block larger than the whole buffer goes straight to the file, after
    // the flush that keeps the bytes in order.
    if (buffered + numBytes > writeBufferBytes)
    {
        if (! flushBuffer())
            return false;

        if (numBytes > writeBufferBytes)
        {
            if (! writeOut (bytes, numBytes))
                return false;

            position += static_cast<juce::int64> (numBytes);
            return true;
        }
    }

    std::memcpy (buffer.get() + buffered, bytes, numBytes);
    buffered += numBytes;
    // Counts bytes accepted, including those still in the buffer, so it can run ahead of the
    // descriptor's own offset.
    position += static_cast<juce::int64> (numBytes);
    return true;
}

bool AtomicFileOutput::setPosition (juce::int64 newPosition)
{
    // Bytes still in the buffer belong at the old position and must go out before the seek.
    if (finished || ! isOk() || ! flushBuffer())
        return false;

    if (::lseek (fd, static_cast<off_t> (newPosition), SEEK_SET) < 0)
    {
        fail (describeErrno (errno));
        return false;
    }

    position = newPosition;
    return true;
}

bool AtomicFileOutput::takeTargetsMode()
{
    struct stat targetInfo
    {
    };
    struct stat temporaryInfo
    {
    };

    // A link in the target's place is replaced, not followed: its own mode says nothing.
    if (::lstat (pathOf (target), &targetInfo) != 0 || ! S_ISREG (targetInfo.st_mode))
        return true;

    if (::fstat (fd, &temporaryInfo) != 0)
    {
        fail (describeErrno (errno));
        return false;
    }

    // Only read, write and execute bits are carried over; set-user-ID and similar bits are left
    // out.
    const auto wanted = targetInfo.st_mode & permissionBits;
    const auto current = temporaryInfo.st_mode & permissionBits;

    if (current == wanted || ::fchmod (fd, wanted) == 0)
        return true;

    // Where modes cannot be set, a new file that grants no more than the old
    // one still does; one that would open a private file does not.
    if ((current & ~wanted) == 0)
        return true;

    fail ("the file's permissions could not be kept (" + describeErrno (errno) + ")");
    return false;
}

bool AtomicFileOutput::commit()
{
    if (finished)
        return false;

    // Removes the temporary file and leaves the target as it was. An empty reason keeps the one
    // already recorded, or sets the general text if there is none.
    const auto abandon = [this] (const juce::String& reason)
    {
        fail (reason);
        discard();
        return false;
    };

    if (! isOk() || ! flushBuffer())
        return abandon ({});

    // Done before the rename, so the target's name never shows the new content with wider
    // permissions than it should have.
    if (! takeTargetsMode())
        return abandon ({});

    // Every byte on the disk before the name moves: a crash after the rename
    // must not find an empty or partial file under the target's name.
    if (::fsync (fd) != 0)
        return abandon (describeErrno (errno));

    const auto closed = ::close (fd);
    // Cleared even when close() failed: the number may already belong to another file, and
    // discard() must not close it again.
    fd = -1;

    if (closed != 0)
        return abandon (describeErrno (errno));

    // rename(2) never puts a file in a folder's place, not even an empty one's.
    if (::rename (pathOf (temporary), pathOf (target)) != 0)
        return abandon (describeErrno (errno));

    // The folder is not synced: a crash before the rename reaches the disk
    // finds the old file whole, which is all this promises.
    temporary = juce::File();
    finished = true;
    return true;
}

bool replaceFile (const juce::File& file, const void* data, size_t numBytes, juce::String* error)
{
    AtomicFileOutput output (file);
    // Zero bytes are a valid content and give an empty file. If either step fails, the target is
    // unchanged and the temporary file goes with output.
    const bool done = output.write (data, numBytes) && output.commit();

    if (! done && error != nullptr)
        *error = output.getError();

    return done;
}
} // namespace TVKPlatformFiles
