#include "platform/TVKPlatformFiles.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using TVKPlatformFiles::ReadStatus;

constexpr size_t readBlockBytes = 65536;
constexpr mode_t createdFileMode = 0644;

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

    Descriptor (const Descriptor&) = delete;
    Descriptor& operator= (const Descriptor&) = delete;

    [[nodiscard]] int get() const noexcept { return fd; }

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
    return file.getFullPathName().toRawUTF8();
}

// A FIFO opened for reading without O_NONBLOCK waits for a writer; a regular
// file ignores the flag.
int openForReading (const juce::File& file, ReadStatus& status)
{
    if (file.getFullPathName().isEmpty())
    {
        status = ReadStatus::missing;
        return -1;
    }

    const auto fd = ::open (pathOf (file), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

    if (fd < 0)
    {
        status = errno == ENOENT || errno == ENOTDIR ? ReadStatus::missing : ReadStatus::failed;
        return -1;
    }

    struct stat info
    {
    };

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
        const auto read = ::read (fd, destination, numBytes);

        if (read >= 0 || errno != EINTR)
            return read;
    }
}

// The path with every link resolved; empty when that fails.
juce::String realPathOf (const juce::String& path)
{
    char resolved[PATH_MAX];

    if (::realpath (path.toRawUTF8(), resolved) == nullptr)
        return {};

    return juce::String::fromUTF8 (resolved);
}

// The resolved form of a path whose tail may not exist yet.
juce::String resolvePartly (const juce::File& item)
{
    juce::StringArray missingParts;
    auto existing = item;

    for (;;)
    {
        struct stat info
        {
        };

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

        if (parent == existing)
            return {};

        missingParts.add (existing.getFileName());
        existing = parent;
    }
}

class RegularFileInputStream final : public juce::InputStream
{
public:
    RegularFileInputStream (int fdToOwn, juce::int64 lengthToServe) : fd (fdToOwn), length (lengthToServe) {}

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }
    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        newPosition = juce::jlimit<juce::int64> (0, length, newPosition);

        if (::lseek (fd.get(), static_cast<off_t> (newPosition), SEEK_SET) < 0)
            return false;

        position = newPosition;
        return true;
    }

    int read (void* destination, int maxBytesToRead) override
    {
        const auto wanted = juce::jmin (static_cast<juce::int64> (juce::jmax (0, maxBytesToRead)), length - position);

        if (wanted <= 0)
            return 0;

        const auto read = readSome (fd.get(), destination, static_cast<size_t> (wanted));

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

ReadResult readFile (const juce::File& file, size_t maxBytes)
{
    ReadResult result;
    const Descriptor fd (openForReading (file, result.status));

    if (fd.get() < 0)
        return result;

    const auto size = sizeOf (fd.get());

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

    if (fd.get() >= 0 && (size < 0 || size > maxBytes))
        outcome = size < 0 ? ReadStatus::failed : ReadStatus::tooLarge;

    if (status != nullptr)
        *status = outcome;

    if (outcome != ReadStatus::ok)
        return nullptr;

    return std::make_unique<RegularFileInputStream> (fd.release(), size);
}

bool isRegularFile (const juce::File& file)
{
    struct stat info
    {
    };
    return file.getFullPathName().isNotEmpty() && ::stat (pathOf (file), &info) == 0 && S_ISREG (info.st_mode);
}

bool resolvesInside (const juce::File& item, const juce::File& folder)
{
    const auto resolvedFolder = realPathOf (folder.getFullPathName());
    const auto resolvedItem = resolvePartly (item);

    if (resolvedFolder.isEmpty() || resolvedItem.isEmpty())
        return false;

    return resolvedItem == resolvedFolder || resolvedItem.startsWith (resolvedFolder.trimCharactersAtEnd ("/") + "/");
}

juce::Array<juce::File> findChildren (const juce::File& folder, FindWhat what, bool recursive,
                                      const juce::String& wildcard, bool ignoreCase)
{
    juce::Array<juce::File> found;
    std::set<std::pair<dev_t, ino_t>> visited;
    std::vector<juce::String> pending;

    struct stat rootInfo
    {
    };

    if (folder.getFullPathName().isEmpty() || ::stat (pathOf (folder), &rootInfo) != 0 || ! S_ISDIR (rootInfo.st_mode))
        return found;

    visited.insert ({ rootInfo.st_dev, rootInfo.st_ino });
    pending.push_back (folder.getFullPathName());

    while (! pending.empty())
    {
        const auto path = pending.back();
        pending.pop_back();

        auto* directory = ::opendir (path.toRawUTF8());

        if (directory == nullptr)
            continue;

        while (const auto* entry = ::readdir (directory))
        {
            const auto name = juce::String::fromUTF8 (entry->d_name);

            if (name == "." || name == "..")
                continue;

            const auto childPath = path + "/" + name;
            struct stat info
            {
            };

            // A link to nothing is no entry.
            if (::stat (childPath.toRawUTF8(), &info) != 0)
                continue;

            const bool matches = name.matchesWildcard (wildcard, ignoreCase);

            if (S_ISDIR (info.st_mode))
            {
                if (recursive && ! visited.insert ({ info.st_dev, info.st_ino }).second)
                    continue;

                if (what == FindWhat::folders && matches)
                    found.add (juce::File (childPath));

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

    const Descriptor fd (
        ::open (pathOf (file), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, createdFileMode));
    struct stat info
    {
    };

    if (fd.get() < 0 || ::fstat (fd.get(), &info) != 0 || ! S_ISREG (info.st_mode))
        return false;

    const auto* bytes = static_cast<const char*> (data);

    while (numBytes > 0)
    {
        const auto written = ::write (fd.get(), bytes, numBytes);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            return false;

        bytes += written;
        numBytes -= static_cast<size_t> (written);
    }

    return true;
}
} // namespace TVKPlatformFiles
