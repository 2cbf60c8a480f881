#include "services/TVKGlobalInfo.h"

#include "services/base/TVKAppFolders.h"
#include "services/base/TVKLogFile.h"
#include "services/base/TVKServiceKeys.h"

namespace
{
constexpr double framesPerSecondTable[] = { 15.0, 30.0, 60.0 };
constexpr int defaultFrameRateIndex = 2;

// Shared by every instance in the process, so two saves never interleave.
juce::CriticalSection settingsLock;
} // namespace

TVKGlobalInfo::TVKGlobalInfo (TVKProcessorInterface* processorInterface)
    : TVKProcessorAccess (processorInterface), settings (TVKServiceKeys::GLOBAL_INFO)
{
    settings.addListener (this);
    loadFromFile();

    setPropertyIfAbsent (TVKServiceKeys::TOOLTIP_STATE, true);
    setPropertyIfAbsent (TVKServiceKeys::FRAME_RATE_INDEX, defaultFrameRateIndex);
    setPropertyIfAbsent (TVKServiceKeys::CRASH_LOG, false);
    setPropertyIfAbsent (TVKServiceKeys::ENABLE_OPEN_GL, false);
}

TVKGlobalInfo::~TVKGlobalInfo()
{
    settings.removeListener (this);
}

juce::File TVKGlobalInfo::getSettingsFile() const
{
    return getProductDataFile (settingsFileName);
}

void TVKGlobalInfo::loadFromFile()
{
    const juce::ScopedLock lock (settingsLock);
    const auto file = getSettingsFile();

    if (file.existsAsFile())
    {
        if (auto xml = juce::parseXML (file.loadFileAsString()))
        {
            // Assignment keeps this object a listener of the settings tree.
            settings = juce::ValueTree::fromXml (*xml);
        }
        else
        {
            writeLogLine ("Failed to parse global.settings file. path=" + file.getFullPathName(), TVKLogLevel::error);
        }

        if (settings.hasProperty (TVKServiceKeys::FRAME_RATE_INDEX))
            updateFrameRate();
    }

    devFeaturesMode = settings.hasProperty (TVKServiceKeys::DEV_FEATURES_MODE) &&
                      static_cast<bool> (settings.getProperty (TVKServiceKeys::DEV_FEATURES_MODE));

    if (devFeaturesMode && ! settings.getChildWithName (TVKServiceKeys::DEV_FEATURES_VALUE_TREE).isValid())
        settings.appendChild (juce::ValueTree (TVKServiceKeys::DEV_FEATURES_VALUE_TREE), nullptr);
}

void TVKGlobalInfo::saveToFile()
{
    const juce::ScopedLock lock (settingsLock);
    const auto file = getSettingsFile();

    if (! checkFolderAccess (file))
        writeLogLine ("Global settings file is not accessible: " + file.getFullPathName(), TVKLogLevel::error);

    juce::String text;

    if (auto xml = settings.createXml())
        text = xml->toString().replace ("\r\n", "\n").replace ("\n", "\r\n");

    const auto utf8 = text.toUTF8();

    if (! replaceFileContentAtomically (file, utf8.getAddress(), utf8.sizeInBytes() - 1))
        writeLogLine ("Failed to write global settings file: " + file.getFullPathName(), TVKLogLevel::error);
}

juce::var TVKGlobalInfo::getProperty (const juce::Identifier& key, const juce::var& defaultValue) const
{
    return settings.getProperty (key, defaultValue);
}

bool TVKGlobalInfo::isPointingToStaging() const
{
    return static_cast<bool> (settings.getProperty (TVKServiceKeys::POINT_TO_STAGING, false));
}

void TVKGlobalInfo::setProperty (const juce::Identifier& key, const juce::var& value)
{
    const juce::ScopedLock lock (settingsLock);
    const auto* previous = settings.getPropertyPointer (key);
    const bool changed = previous == nullptr || ! previous->equalsWithSameType (value);

    settings.setProperty (key, value, nullptr);

    if (changed)
        saveToFile();
}

void TVKGlobalInfo::setPropertyIfAbsent (const juce::Identifier& key, const juce::var& value)
{
    const juce::ScopedLock lock (settingsLock);

    if (! settings.hasProperty (key))
        setProperty (key, value);
}

juce::ValueTree& TVKGlobalInfo::getValueTree()
{
    return settings;
}

double TVKGlobalInfo::getMsPerFrame() const
{
    return msPerFrame;
}

double TVKGlobalInfo::getFramesPerSecond() const
{
    return framesPerSecond;
}

bool TVKGlobalInfo::isDevFeaturesMode() const
{
    return devFeaturesMode;
}

bool TVKGlobalInfo::hasDevFeature (const juce::Identifier& key) const
{
    return devFeaturesMode && settings.getChildWithName (TVKServiceKeys::DEV_FEATURES_VALUE_TREE).hasProperty (key);
}

bool TVKGlobalInfo::getDevFeature (const juce::Identifier& key) const
{
    if (! devFeaturesMode)
        return false;

    return static_cast<bool> (
        settings.getChildWithName (TVKServiceKeys::DEV_FEATURES_VALUE_TREE).getProperty (key, false));
}

void TVKGlobalInfo::setDevFeature (const juce::Identifier& key, bool value)
{
    if (! devFeaturesMode)
        return;

    const juce::ScopedLock lock (settingsLock);
    auto features = settings.getChildWithName (TVKServiceKeys::DEV_FEATURES_VALUE_TREE);

    if (! features.isValid())
        return;

    const auto* previous = features.getPropertyPointer (key);
    const bool changed = previous == nullptr || ! previous->equalsWithSameType (value);
    features.setProperty (key, value, nullptr);

    if (changed)
        saveToFile();
}

double TVKGlobalInfo::getFramesPerSecondForIndex (int index) noexcept
{
    const auto lastIndex = static_cast<int> (std::size (framesPerSecondTable)) - 1;
    return framesPerSecondTable[juce::jlimit (0, lastIndex, index)];
}

void TVKGlobalInfo::updateFrameRate()
{
    const auto frames =
        getFramesPerSecondForIndex (static_cast<int> (settings.getProperty (TVKServiceKeys::FRAME_RATE_INDEX)));
    framesPerSecond = frames;
    msPerFrame = millisecondsPerSecond / frames;
}

void TVKGlobalInfo::valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property)
{
    if (changedTree == settings && property == TVKServiceKeys::FRAME_RATE_INDEX)
        updateFrameRate();
}
