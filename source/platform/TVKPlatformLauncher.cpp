/*
 * Turns a folder, a document or a web address into a child process, once the target has passed the
 * checks for its kind. openFolder, openDocument and openWebPage end in launchTarget, which hands
 * the argument list to the one Launcher of the process. Its mutex guards both the replacement
 * function and the list of children. Without a replacement, a true result means that the program
 * was started, not that it managed to show the target.
 */
#include "platform/TVKPlatformLauncher.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include <sys/stat.h>

namespace
{
constexpr const char* openProgram = "xdg-open";

struct Launcher
{
    std::mutex lock;
    TVKPlatformLauncher::Launch replacement;
    std::vector<std::unique_ptr<juce::ChildProcess>> children;

    // A finished child stays a zombie until it is waited for.
    void reapFinishedChildren()
    {
        children.erase (
            std::remove_if (children.begin(), children.end(), [] (const auto& child) { return ! child->isRunning(); }),
            children.end());
    }

    bool start (const juce::StringArray& arguments)
    {
        std::unique_lock<std::mutex> guard (lock);

        if (replacement)
        {
            // A copy is called with the lock released, so a replacement may itself call setLaunch
            // or launch again without blocking on this non-recursive mutex.
            auto launch = replacement;
            guard.unlock();
            return launch (arguments);
        }

        reapFinishedChildren();
        auto child = std::make_unique<juce::ChildProcess>();

        // The argument list form runs the program by execvp, without a shell.
        if (! child->start (arguments, 0))
            return false;

        children.push_back (std::move (child));
        return true;
    }
};

Launcher& getLauncher()
{
    static Launcher launcher;
    return launcher;
}

bool isExecutableFile (const juce::File& file)
{
    struct stat status
    {
    };

    if (::stat (file.getFullPathName().toRawUTF8(), &status) != 0)
        return false;

    // One execute bit of the three is enough: mode 0654 counts as executable through its group
    // bit, even though the owner cannot run it.
    return (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

bool launchTarget (const juce::String& target)
{
    return getLauncher().start (TVKPlatformLauncher::makeOpenArguments (target));
}
} // namespace

namespace TVKPlatformLauncher
{
juce::StringArray makeOpenArguments (const juce::String& target)
{
    return { openProgram, target };
}

bool openFolder (const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return false;

    return launchTarget (folder.getFullPathName());
}

bool revealFile (const juce::File& file)
{
    if (file.isDirectory())
        return openFolder (file);

    return openFolder (file.getParentDirectory());
}

bool openDocument (const juce::File& file)
{
    if (! file.existsAsFile() || isExecutableFile (file) || file.hasFileExtension (".desktop"))
        return false;

    return launchTarget (file.getFullPathName());
}

bool openWebPage (const juce::URL& address)
{
    const auto text = address.toString (true);
    const auto scheme = text.upToFirstOccurrenceOf ("://", false, false).toLowerCase();

    // The test for "://" is needed because upToFirstOccurrenceOf returns the whole text when the
    // separator is absent, so a bare "https" would pass the scheme comparison.
    if (! text.contains ("://") || (scheme != "https" && scheme != "http") || address.getDomain().trim().isEmpty())
        return false;

    return launchTarget (text);
}

Launch setLaunch (Launch launchToUse)
{
    auto& launcher = getLauncher();
    const std::lock_guard<std::mutex> guard (launcher.lock);
    // After the swap the parameter holds the former function, which goes back to the caller to be
    // restored later.
    std::swap (launcher.replacement, launchToUse);
    return launchToUse;
}

bool waitForLaunchedPrograms (int timeoutMs)
{
    auto& launcher = getLauncher();
    const std::lock_guard<std::mutex> guard (launcher.lock);
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    for (auto& child : launcher.children)
    {
        const auto now = juce::Time::getMillisecondCounter();

        // The timeout is one budget for all children: of 1000 ms, a first child that takes 300
        // leaves 700 for the next. Launches from other threads wait for the lock meanwhile.
        if (now >= end || ! child->waitForProcessToFinish (static_cast<int> (end - now)))
            return false;
    }

    launcher.reapFinishedChildren();
    return true;
}
} // namespace TVKPlatformLauncher
