#pragma once

#include <cstdlib>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "base/TVKAppFolders.h"
#include "base/TVKLogFile.h"
#include "support/StubProcessorInterface.h"
#include "support/TestEnvironment.h"

namespace orvia::test
{
// Points XDG_DATA_HOME at another folder for the life of the object.
class ScopedDataHome
{
public:
    explicit ScopedDataHome (const juce::File& folder) : previous (getTestDataHome())
    {
        ::setenv ("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedDataHome() { ::setenv ("XDG_DATA_HOME", previous.getFullPathName().toRawUTF8(), 1); }

private:
    juce::File previous;
};

// A fresh, empty data home below the test's one, open to every user so that a
// child without privileges can work in it.
inline juce::File makeFreshDataHome (const juce::String& name)
{
    auto folder = getTestDataHome().getSiblingFile ("homes").getChildFile (
        name + juce::String (juce::Random::getSystemRandom().nextInt64()));
    (void) folder.createDirectory();
    ::chmod (folder.getParentDirectory().getFullPathName().toRawUTF8(), 0777);
    ::chmod (folder.getFullPathName().toRawUTF8(), 0777);
    return folder;
}

// The log file's lines, each without its time stamp ("[INFO ] text").
inline juce::StringArray readLogLines (bool keepTimeStamp = false)
{
    juce::StringArray lines;
    lines.addLines (getLogFile().loadFileAsString());
    lines.removeEmptyStrings (false);

    if (! keepTimeStamp)
        for (auto& line : lines)
            line = line.fromFirstOccurrenceOf ("]", false, false);

    return lines;
}

inline int countLogLinesContaining (const juce::String& text)
{
    int count = 0;

    for (const auto& line : readLogLines())
        if (line.contains (text))
            ++count;

    return count;
}

inline bool isRoot()
{
    return ::geteuid() == 0;
}

constexpr uid_t unprivilegedUserId = 65534;

// Runs the function in a child process, without root's privileges when the
// tests run as root; returns the function's result, or -1 when the child died.
inline int runInUnprivilegedChild (const std::function<int()>& function)
{
    const auto child = ::fork();

    if (child == 0)
    {
        if (isRoot() && (::setgid (unprivilegedUserId) != 0 || ::setuid (unprivilegedUserId) != 0))
            ::_exit (100);

        ::_exit (function());
    }

    int status = 0;
    ::waitpid (child, &status, 0);
    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
}
} // namespace orvia::test
