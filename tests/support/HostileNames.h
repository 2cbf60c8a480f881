#pragma once

#include <csignal>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "base/TVKSharedFiles.h"
#include "platform/TVKPlatformFiles.h"

namespace orvia::test
{
// File names a disk may hold that are no UTF-8, as other programs and other
// systems leave them, with the escaped form a log line shows.
struct UndecodableName
{
    const char* label;
    std::string bytes;
    const char* escaped;
};

inline const UndecodableName undecodableNames[] {
    { "Latin-1",
      "\xe0 la fran\xe7"
      "aise.xml",
      "\\xe0 la fran\\xe7aise.xml" },
    { "cut inside a character", "Lead \xc3.xml", "Lead \\xc3.xml" },
    { "cut at the end", "Pad.xml\xe2\x82", "Pad.xml\\xe2\\x82" },
    { "overlong slash", "\xc0\xaf.xml", "\\xc0\\xaf.xml" },
    { "overlong three bytes", "\xe0\x80\xaf.xml", "\\xe0\\x80\\xaf.xml" },
    { "lone continuation",
      "\x80"
      "bass.xml",
      "\\x80bass.xml" },
    { "surrogate", "\xed\xa0\x80.xml", "\\xed\\xa0\\x80.xml" },
    { "beyond U+10FFFF", "\xf4\x90\x80\x80.xml", "\\xf4\\x90\\x80\\x80.xml" },
};

// Makes a file (holding "x") or a folder under a name of raw bytes below
// parent, which no juce::File can name.
inline void makeRawEntry (const juce::File& parent, const std::string& name, bool asFolder)
{
    const auto path = parent.getFullPathName().toStdString() + "/" + name;

    if (asFolder)
    {
        ASSERT_EQ (::mkdir (path.c_str(), 0755), 0) << path;
        return;
    }

    const auto fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE (fd, 0) << path;
    EXPECT_EQ (::write (fd, "x", 1), 1);
    ::close (fd);
}

inline bool rawEntryExists (const juce::File& parent, const std::string& name)
{
    struct stat info
    {
    };
    return ::lstat ((parent.getFullPathName().toStdString() + "/" + name).c_str(), &info) == 0;
}

// While it lives, no file of this process grows past limitBytes: a write that
// crosses the limit is cut short and the next one fails, as on a full disk
// (the signal such a write raises is ignored, as a full disk raises none).
// The soft limit alone is lowered and put back, which needs no privilege.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t limitBytes)
    {
        struct sigaction ignore
        {
        };
        ignore.sa_handler = SIG_IGN;
        ::sigaction (SIGXFSZ, &ignore, &previousAction);
        ::getrlimit (RLIMIT_FSIZE, &previous);
        const rlimit limited { limitBytes, previous.rlim_max };
        active = ::setrlimit (RLIMIT_FSIZE, &limited) == 0;
    }

    ~ScopedFileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &previous);
        ::sigaction (SIGXFSZ, &previousAction, nullptr);
    }

    ScopedFileSizeLimit (const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator= (const ScopedFileSizeLimit&) = delete;

    [[nodiscard]] bool isActive() const noexcept { return active; }

private:
    rlimit previous {};
    struct sigaction previousAction
    {
    };
    bool active = false;
};

// The names of the hidden files in folder (the temporary files writes leave),
// listed safely whatever other names the folder holds. The data folder's lock
// file is meant to stay and is left out.
inline juce::StringArray hiddenFilesIn (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& file :
         TVKPlatformFiles::findChildren (folder, TVKPlatformFiles::FindWhat::regularFiles, false, ".*"))
        if (file.getFileName() != TVKSharedFiles::lockFileName)
            names.add (file.getFileName());

    return names;
}
} // namespace orvia::test
