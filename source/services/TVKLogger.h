#pragma once

#include <atomic>
#include <optional>
#include <vector>

#include "base/TVKLogFile.h"
#include "interface/TVKProcessorInterface.h"

/** The framework's name of a plug-in format (juce::AudioProcessor::wrapperType):
    "Undefined", "VST", "VST3", "AU", "AUv3", "AAX", "Standalone", "Unity",
    "LV2"; empty for any other number. */
[[nodiscard]] juce::String getWrapperTypeName (int wrapperNumber);

/** The log of one plug-in instance: its threshold level and its tag, the
    BEGIN LOG banner at construction and the END LOG banner at destruction,
    and the crash report handler while the setting CRASH_LOG is on.

    Threads: construction and destruction on the thread that builds and frees
    the processor; getLogLevel, setLogLevel and setCrashReportsEnabled on any
    thread (the lock guards the threshold's changes and the handler flag);
    streams read the threshold and the tag from any thread. */
class TVKLogger final
{
public:
    explicit TVKLogger (TVKProcessorInterface* processorInterface);

    /** A stand-in for code that runs without a plug-in instance (tests): no
        banners, no crash handler, and its streams write as streams without a
        logger do (every level, untagged). */
    struct StandIn
    {
    };
    TVKLogger (TVKProcessorInterface* processorInterface, StandIn);

    ~TVKLogger();

    [[nodiscard]] int getLogLevel() const;

    /** Clamps to 0..4, stores it as the threshold and as the setting LOG_LEVEL. */
    void setLogLevel (int level);

    /** Installs the crash handler when enabled, removes it when not; nothing
        when the state already matches. */
    void setCrashReportsEnabled (bool enabled);

    [[nodiscard]] bool areCrashReportsEnabled() const;

    /** The threshold for streams; may change meanwhile. */
    [[nodiscard]] int getLevelThreshold() const noexcept { return levelThreshold.load (std::memory_order_relaxed); }

    /** The last 8 digits of a random UUID, fixed for the logger's life. */
    [[nodiscard]] const juce::String& getInstanceId() const noexcept { return instanceId; }

    [[nodiscard]] bool isStandIn() const noexcept { return standIn; }

private:
    /** The BEGIN LOG banner text, without the log-line prefixes. */
    [[nodiscard]] juce::String makeBeginBanner() const;

    // Under the lock.
    void switchCrashHandler (bool enabled);

    TVKProcessorInterface* processor;
    const bool standIn = false;
    juce::CriticalSection lock;
    bool crashHandlerInstalled = false;
    std::atomic<int> levelThreshold { static_cast<int> (TVKLogLevel::info) };
    const juce::String instanceId;

    JUCE_DECLARE_NON_COPYABLE (TVKLogger)
};

/** One statement's worth of log entries: a level starts an entry, texts and
    numbers continue it, and the entries are written when the stream is
    flushed or dies. Lives on the stack of one thread; not shared. */
class TVKLogStream final
{
public:
    /** Without a logger the entries are written unfiltered and untagged. */
    explicit TVKLogStream (TVKLogger* loggerToUse) noexcept;
    TVKLogStream (TVKLogStream&& other) noexcept;
    TVKLogStream& operator= (TVKLogStream&&) = delete;
    ~TVKLogStream();

    TVKLogStream& operator<< (TVKLogLevel level);
    TVKLogStream& operator<< (const juce::String& text);
    TVKLogStream& operator<< (const char* text);
    TVKLogStream& operator<< (const std::string& text);
    TVKLogStream& operator<< (int number);
    TVKLogStream& operator<< (unsigned long long number);

    TVKLogStream& flush();

private:
    struct Entry
    {
        int level;
        juce::String text;
    };

    void appendText (const juce::String& text);

    TVKLogger* logger;
    std::vector<Entry> entries;
    std::optional<int> rememberedLevel;

    JUCE_DECLARE_NON_COPYABLE (TVKLogStream)
};
