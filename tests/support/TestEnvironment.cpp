#include "support/TestEnvironment.h"

#include <cstdlib>
#include <juce_events/juce_events.h>

namespace orvia::test
{
namespace
{
juce::File& dataHome()
{
    static juce::File folder;
    return folder;
}

juce::File& testRoot()
{
    static juce::File folder;
    return folder;
}

void removeTestRoot()
{
    testRoot().deleteRecursively();
}
} // namespace

void isolateUserFolders()
{
    auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("orvia-tests-" + juce::String (juce::Time::currentTimeMillis()) + "-" +
                                   juce::String (juce::Random::getSystemRandom().nextInt64()));
    root.getChildFile ("data").createDirectory();
    root.getChildFile ("home").createDirectory();
    dataHome() = root.getChildFile ("data");
    testRoot() = root;
    std::atexit (removeTestRoot);
    ::setenv ("XDG_DATA_HOME", dataHome().getFullPathName().toRawUTF8(), 1);
    ::setenv ("HOME", root.getChildFile ("home").getFullPathName().toRawUTF8(), 1);
}

juce::File getTestDataHome()
{
    return dataHome();
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        pumpMessages (5);
    }

    return true;
}
} // namespace orvia::test
