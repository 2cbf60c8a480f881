/*
 * Opens, reads and appends to files named by a path relative to a root folder, without following
 * links below that root. Both openFile and appendToFile go through openChecked, which walks the
 * folders descriptor by descriptor, opens the last part and then inspects the opened file itself;
 * readFile builds on openFile. Each failure is reported as a Status, and descriptors are held by
 * Descriptor so that every early return closes them.
 */
#include "platform/TVKPlatformConfinedFiles.h"

#include <cerrno>
#include <limits>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/TVKPlatformFiles.h"

namespace
{
using TVKPlatformConfinedFiles::Status;

// Applies only when appendToFile creates a file, and the process's umask can take further bits
// away.
constexpr mode_t createdFileMode = 0644;

// Owns a descriptor.
class Descriptor
{
public:
    explicit Descriptor (int fdToOwn = -1) noexcept : fd (fdToOwn) {}
    ~Descriptor() { reset(); }

    // A copy would close the same number twice, and by then the number might belong to another
    // file.
    Descriptor (const Descriptor&) = delete;
    Descriptor& operator= (const Descriptor&) = delete;

    [[nodiscard]] int get() const noexcept { return fd; }

    void reset (int fdToOwn = -1) noexcept
    {
        if (fd >= 0)
            ::close (fd);

        fd = fdToOwn;
    }

    // Passes the duty to close to the caller; the destructor then finds -1 and does nothing.
    int release() noexcept
    {
        const auto owned = fd;
        fd = -1;
        return owned;
    }

private:
    int fd;
};

// Keeps empty parts so that isPlainPart can reject them: a//b gives a, an empty part and b, and a
// leading or trailing slash gives an empty part too. The result has at least one part, even for
// empty text.
std::vector<std::string> splitPath (const juce::String& relativePath)
{
    std::vector<std::string> parts;
    const auto text = relativePath.toStdString();

    for (size_t start = 0;;)
    {
        const auto slash = text.find ('/', start);
        parts.push_back (text.substr (start, slash == std::string::npos ? std::string::npos : slash - start));

        if (slash == std::string::npos)
            return parts;

        start = slash + 1;
    }
}

bool isPlainPart (const std::string& part)
{
    // Only the exact names are refused, as they would stay in the folder or climb out of it. Names
    // such as .hidden or ... pass.
    return ! part.empty() && part != "." && part != "..";
}

// What stands at name in the folder, when opening it failed with errno.
Status classifyFailedOpen (int folder, const std::string& name, int number, bool wantedFolder)
{
    if (number == ENOENT)
        return Status::missing;

    struct stat info
    {
    };

    // Looks at the entry itself rather than at a link's target, since the error number alone does
    // not tell what stands there.
    if (::fstatat (folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Status::missing : Status::failed;

    // A real folder that would not open, for example for lack of permission, is a plain failure.
    if (wantedFolder)
        return S_ISDIR (info.st_mode) ? Status::failed : Status::linkOnPath;

    if (S_ISLNK (info.st_mode))
        return Status::link;

    // A folder opened for writing (EISDIR), a FIFO without a reader (ENXIO).
    return S_ISREG (info.st_mode) ? Status::failed : Status::notRegularFile;
}

// The descriptor of the folder that holds the path's last part, every folder
// on the way opened from the one before without following a link.
Status openParentFolder (const juce::File& root, const juce::String& relativePath, Descriptor& folder,
                         std::string& name)
{
    const auto parts = splitPath (relativePath);

    // All parts are checked before anything is opened, so a bad part late in the path has no
    // effect on disk.
    for (const auto& part : parts)
        if (! isPlainPart (part))
            return Status::failed;

    if (root.getFullPathName().isEmpty())
        return Status::missing;

    // The root is opened without O_NOFOLLOW, so links in the root's own path are followed. The
    // folder must come in empty, as closing an older descriptor in reset could change the errno
    // read next.
    folder.reset (::open (root.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

    if (folder.get() < 0)
        return errno == ENOENT || errno == ENOTDIR ? Status::missing : Status::failed;

    // Stops before the last part: for a/b/c.txt it opens a and then b, and c.txt is returned as
    // the name. With a single part, the folder stays the root.
    for (size_t i = 0; i + 1 < parts.size(); ++i)
    {
        const auto next = ::openat (folder.get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);

        if (next < 0)
            return classifyFailedOpen (folder.get(), parts[i], errno, true);

        // Closes the parent only now, because openat and classifyFailedOpen both need it open.
        folder.reset (next);
    }

    name = parts.back();
    return Status::ok;
}

Status checkOpenedFile (int fd)
{
    struct stat info
    {
    };

    // Asks the descriptor and not the path, so the answer holds for the very file that will be
    // used, even if the name now leads elsewhere.
    if (::fstat (fd, &info) != 0)
        return Status::failed;

    if (! S_ISREG (info.st_mode))
        return Status::notRegularFile;

    // None: removed since it was opened.
    if (info.st_nlink == 0)
        return Status::missing;

    return info.st_nlink == 1 ? Status::ok : Status::hardLinked;
}

// The open, checked descriptor of the file, or -1 with the reason in status.
int openChecked (const juce::File& root, const juce::String& relativePath, int flags, Status& status)
{
    Descriptor folder;
    std::string name;
    status = openParentFolder (root, relativePath, folder, name);

    if (status != Status::ok)
        return -1;

    // O_NONBLOCK: opening a FIFO does not wait for its other end.
    Descriptor file (
        ::openat (folder.get(), name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, createdFileMode));

    if (file.get() < 0)
    {
        status = classifyFailedOpen (folder.get(), name, errno, false);
        return -1;
    }

    // Runs before a byte is read or written. When the check fails, the destructor closes the file
    // and the caller gets only the status.
    status = checkOpenedFile (file.get());
    return status == Status::ok ? file.release() : -1;
}
} // namespace

namespace TVKPlatformConfinedFiles
{
juce::String describe (Status status)
{
    // Without a default case, compilers can warn when a new Status has no text here.
    switch (status)
    {
        case Status::ok:
            return "read";
        case Status::missing:
            return "no such file";
        case Status::link:
            return "it is a link";
        case Status::linkOnPath:
            return "a folder on its path is a link";
        case Status::notRegularFile:
            return "it is not a regular file";
        case Status::hardLinked:
            return "it is a hard link";
        case Status::tooLarge:
            return "it is larger than any such file";
        case Status::failed:
            break;
    }

    return "it cannot be opened";
}

// Compares text only and does not touch the disk. For root /a/b, the item /a/b/c.txt gives c.txt,
// while /a/bc.txt and /a/b itself give nothing because the slash is part of the comparison. A root
// of / is trimmed to empty text and gives nothing too.
std::optional<juce::String> relativePathBelow (const juce::File& item, const juce::File& root)
{
    const auto rootPath = root.getFullPathName().trimCharactersAtEnd ("/");
    const auto itemPath = item.getFullPathName();

    if (rootPath.isEmpty() || ! itemPath.startsWith (rootPath + "/"))
        return std::nullopt;

    const auto relative = itemPath.substring (rootPath.length() + 1);

    for (const auto& part : splitPath (relative))
        if (! isPlainPart (part))
            return std::nullopt;

    return relative;
}

std::unique_ptr<juce::InputStream> openFile (const juce::File& root, const juce::String& relativePath,
                                             juce::int64 maxBytes, Status& status)
{
    Descriptor file (openChecked (root, relativePath, O_RDONLY, status));

    if (file.get() < 0)
        return nullptr;

    struct stat info
    {
    };

    if (::fstat (file.get(), &info) != 0)
    {
        status = Status::failed;
        return nullptr;
    }

    // A file of exactly maxBytes is still accepted.
    if (static_cast<juce::int64> (info.st_size) > maxBytes)
    {
        status = Status::tooLarge;
        return nullptr;
    }

    // The stream takes over the descriptor; without release, it would be closed here while the
    // stream still uses it.
    return TVKPlatformFiles::makeDescriptorStream (file.release(), static_cast<juce::int64> (info.st_size));
}

ReadResult readFile (const juce::File& root, const juce::String& relativePath, size_t maxBytes)
{
    ReadResult result;
    constexpr auto largest = static_cast<size_t> (std::numeric_limits<juce::int64>::max());
    // The bound is limited before the cast because the largest size_t would become -1, and even an
    // empty file would then count as too large.
    const auto bound = static_cast<juce::int64> (juce::jmin (maxBytes, largest));
    const auto stream = openFile (root, relativePath, bound, result.status);

    if (stream == nullptr)
        return result;

    const auto length = stream->getTotalLength();

    // An empty file skips the read and is returned as ok with no bytes.
    if (length > 0 && stream->readIntoMemoryBlock (result.bytes, length) != static_cast<size_t> (length))
    {
        // Cut short since it was opened: what was there is not what was read.
        result.bytes.reset();
        result.status = Status::failed;
    }

    return result;
}

// O_CREAT makes the file but not its folders, so a missing folder gives missing. With numBytes 0
// the file is still opened or created, and data is not used.
Status appendToFile (const juce::File& root, const juce::String& relativePath, const void* data, size_t numBytes)
{
    Status status = Status::failed;
    const Descriptor file (openChecked (root, relativePath, O_WRONLY | O_APPEND | O_CREAT, status));

    if (file.get() < 0)
        return status;

    const auto* bytes = static_cast<const char*> (data);

    while (numBytes > 0)
    {
        const auto written = ::write (file.get(), bytes, numBytes);

        if (written < 0 && errno == EINTR)
            continue;

        // Zero counts as failure, as repeating the call might never end. Bytes written before a
        // failure stay in the file.
        if (written <= 0)
            return Status::failed;

        // A write may take only part of the data: if 60 of 100 bytes were written, the next round
        // sends the remaining 40.
        bytes += written;
        numBytes -= static_cast<size_t> (written);
    }

    return Status::ok;
}
} // namespace TVKPlatformConfinedFiles
