#include "services/TVKLogger.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "base/TVKAppFolders.h"
#include "base/TVKServiceKeys.h"
#include "interface/TVKPluginIdentity.h"
#include "platform/TVKPlatformCrashHandler.h"
#include "services/TVKGlobalInfo.h"
#include "services/TVKMachineId.h"

namespace
{
constexpr int instanceIdLength = 8;
constexpr int megabytesPerGigabyte = 1024;
constexpr const char* ruleLine = "=============================================================";

// Loggers whose flag says they installed the handler; the last one to go
// removes it, so no handler outlives the code it points to.
std::atomic<int> crashHandlerClaims { 0 };

juce::String makeInstanceId()
{
    return juce::Uuid().toString().getLastCharacters (instanceIdLength);
}

juce::var readSetting (TVKProcessorInterface* processor, const juce::Identifier& key, const juce::var& defaultValue)
{
    // A logger made on demand (log()) may come before the settings exist.
    if (processor != nullptr)
        if (auto* globalInfo = processor->getGlobalInfo())
            return globalInfo->getProperty (key, defaultValue);

    return defaultValue;
}
} // namespace

juce::String getWrapperTypeName (int wrapperNumber)
{
    static constexpr const char* names[] = { "Undefined", "VST",        "VST3",  "AU", "AUv3",
                                             "AAX",       "Standalone", "Unity", "LV2" };

    if (juce::isPositiveAndBelow (wrapperNumber, static_cast<int> (std::size (names))))
        return names[wrapperNumber];

    return {};
}

TVKLogger::TVKLogger (TVKProcessorInterface* processorInterface)
    : processor (processorInterface), instanceId (makeInstanceId())
{
    if (static_cast<bool> (readSetting (processor, TVKServiceKeys::CRASH_LOG, false)))
    {
        const juce::ScopedLock scopedLock (lock);

        if (! crashHandlerInstalled)
            switchCrashHandler (true);
    }

    const auto level =
        static_cast<int> (readSetting (processor, TVKServiceKeys::LOG_LEVEL, static_cast<int> (TVKLogLevel::info)));
    levelThreshold.store (juce::jlimit (minLogLevel, maxLogLevel, level));

    trimLogFile();
    (void) checkFolderAccess (getLogFile());
    writeLogEntry (getLevelThreshold(), instanceId, makeBeginBanner(), static_cast<int> (TVKLogLevel::info));
}

TVKLogger::TVKLogger (TVKProcessorInterface* processorInterface, StandIn)
    : processor (processorInterface), standIn (true), instanceId (makeInstanceId())
{
}

TVKLogger::~TVKLogger()
{
    if (standIn)
        return;

    juce::String banner;
    banner << ruleLine << "\n"
           << "====================       END LOG       ====================\n"
           << ruleLine;
    writeLogEntry (getLevelThreshold(), instanceId, banner, static_cast<int> (TVKLogLevel::info));

    const juce::ScopedLock scopedLock (lock);

    if (crashHandlerInstalled && --crashHandlerClaims == 0)
        TVKPlatformCrashHandler::uninstall();
}

juce::String TVKLogger::makeBeginBanner() const
{
    int wrapperNumber = 0;

    if (processor != nullptr)
        if (auto* audioProcessor = processor->getAudioProcessor())
            wrapperNumber = static_cast<int> (audioProcessor->wrapperType);

    const auto memoryGigabytes = juce::SystemStats::getMemorySizeInMegabytes() / megabytesPerGigabyte;
    juce::String levelName;
    bool crashReports = false;
    {
        const juce::ScopedLock scopedLock (lock);
        levelName = getLogLevelName (getLevelThreshold());
        crashReports = crashHandlerInstalled;
    }

    juce::String banner;
    banner << ruleLine << "\n"
           << "====================      BEGIN LOG      ====================\n"
           << ruleLine << "\n"
           << TVKPluginIdentity::productName << " " << getPluginVersionString() << " "
           << getWrapperTypeName (wrapperNumber) << "\n"
           << "Instance ID: " << instanceId << "\n"
           << "Machine ID: " << getMachineId() << "\n"
           << juce::SystemStats::getOperatingSystemName().trim() << "\n"
           << (juce::SystemStats::getCpuVendor() + " " + juce::SystemStats::getCpuModel()).trim() << " ("
           << juce::SystemStats::getNumCpus() << " cores)\n"
           << "Memory: " << memoryGigabytes << " GB\n"
           << juce::SystemStats::getDeviceDescription().trim() << "\n"
           << juce::SystemStats::getJUCEVersion() << "\n"
           << "Host App: " << juce::PluginHostType::getHostPath() << "\n"
           << "Executable: " << juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName()
           << "\n"
           << "Log Level: " << levelName << " | Crash Reports: " << (crashReports ? "true" : "false") << "\n"
           << ruleLine;
    return banner;
}

int TVKLogger::getLogLevel() const
{
    const juce::ScopedLock scopedLock (lock);
    return getLevelThreshold();
}

void TVKLogger::setLogLevel (int level)
{
    const juce::ScopedLock scopedLock (lock);
    const auto clamped = juce::jlimit (minLogLevel, maxLogLevel, level);
    levelThreshold.store (clamped);

    if (processor != nullptr)
        processor->getGlobalInfo()->setProperty (TVKServiceKeys::LOG_LEVEL, clamped);
}

void TVKLogger::setCrashReportsEnabled (bool enabled)
{
    const juce::ScopedLock scopedLock (lock);

    if (enabled != crashHandlerInstalled)
        switchCrashHandler (enabled);
}

bool TVKLogger::areCrashReportsEnabled() const
{
    const juce::ScopedLock scopedLock (lock);
    return crashHandlerInstalled;
}

void TVKLogger::switchCrashHandler (bool enabled)
{
    crashHandlerInstalled = enabled;

    if (enabled)
    {
        ++crashHandlerClaims;
        prepareCrashReport();

        if (! TVKPlatformCrashHandler::install (writeCrashReport))
            writeLogLine ("Crash report handler could not be installed for every signal", TVKLogLevel::warn);

        return;
    }

    // Switching the setting off removes the handler for the whole process:
    // the setting is machine-wide, and reports must stop at once.
    --crashHandlerClaims;
    TVKPlatformCrashHandler::uninstall();
}

//==============================================================================
TVKLogStream::TVKLogStream (TVKLogger* loggerToUse) noexcept : logger (loggerToUse) {}

TVKLogStream::TVKLogStream (TVKLogStream&& other) noexcept
    : logger (other.logger), entries (std::move (other.entries)), rememberedLevel (other.rememberedLevel)
{
    other.entries.clear();
}

TVKLogStream::~TVKLogStream()
{
    flush();
}

TVKLogStream& TVKLogStream::operator<< (TVKLogLevel level)
{
    const auto levelNumber = static_cast<int> (level);

    if (entries.empty() || entries.back().level != levelNumber)
        entries.push_back ({ levelNumber, {} });

    return *this;
}

TVKLogStream& TVKLogStream::operator<< (const juce::String& text)
{
    appendText (text);
    return *this;
}

TVKLogStream& TVKLogStream::operator<< (const char* text)
{
    appendText (juce::String::fromUTF8 (text != nullptr ? text : ""));
    return *this;
}

TVKLogStream& TVKLogStream::operator<< (const std::string& text)
{
    appendText (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())));
    return *this;
}

TVKLogStream& TVKLogStream::operator<< (int number)
{
    appendText (juce::String (number));
    return *this;
}

TVKLogStream& TVKLogStream::operator<< (unsigned long long number)
{
    appendText (juce::String (static_cast<juce::uint64> (number)));
    return *this;
}

void TVKLogStream::appendText (const juce::String& text)
{
    if (entries.empty())
        entries.push_back ({ rememberedLevel.value_or (static_cast<int> (TVKLogLevel::error)), {} });

    entries.back().text += text;
}

TVKLogStream& TVKLogStream::flush()
{
    if (entries.empty())
        return *this;

    rememberedLevel = entries.back().level;

    for (const auto& entry : entries)
    {
        if (logger != nullptr && ! logger->isStandIn())
            writeLogEntry (logger->getLevelThreshold(), logger->getInstanceId(), entry.text, entry.level);
        else
            writeLogLine (entry.text, entry.level);
    }

    entries.clear();
    return *this;
}

TVKLogStream TVKProcessorInterface::log()
{
    return TVKLogStream (getLogger());
}
