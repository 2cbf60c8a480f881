#pragma once

#include <juce_core/juce_core.h>

// The bottom layer of the engine: everything may include this, so it names the
// framework's heavy classes only by declaration.
namespace juce
{
class AudioProcessor;
class AudioFormatManager;
} // namespace juce

class TVKProcessingSettings;
class TVKActionableIssueManager;
class TVKAudioGraphManagerInterface;
class TVKGraphFace;
class TVKGlobalInfo;
class TVKMessageManagerInterface;
class TVKModulationManager;
class TVKParameterManager;
class TVKPresetManagerInterface;
class TVKReadoutProvider;
class TVKRequestManager;
class TVKAnalyticsManager;
class TVKSessionInfo;
class TVKThreadPoolManager;
class TVKLogger;
class TVKLogStream;

/** The one interface through which managers, nodes, DSP objects and components
    reach the processor and its managers.

    Threads: the getters return pointers fixed after construction and may be
    called from any thread. The fade pair runs on the message thread. The
    switches (CPU-load measuring, output clipping, internal MIDI output) are
    atomics that any thread may set and the audio thread reads at its next
    block; getCpuLoad and getHostBpm read what the audio thread last wrote,
    from any thread; didPlayheadJump tells the audio thread, during a block,
    whether that block's play head jumped (another thread may read it too,
    though it only means something inside the block).

    The order of the operations is part of the interface. */
class TVKProcessorInterface
{
public:
    virtual ~TVKProcessorInterface() = default;

    // Non-null: once the processor is built, every getter below answers
    // non-null until its destructor starts (the processor asserts it at the
    // end of its construction), so code that runs after construction never
    // checks a manager for null. Only the managers' own constructors, which
    // run while the processor builds them in its fixed order, may find a
    // later manager still missing.
    virtual juce::AudioProcessor* getAudioProcessor() = 0;
    virtual TVKProcessingSettings* getProcessingSettings() = 0;
    virtual TVKActionableIssueManager* getActionableIssueManager() = 0;
    virtual TVKAudioGraphManagerInterface* getAudioGraphManager() = 0;
    /** The same graph as the editor sees and edits it. */
    virtual TVKGraphFace* getGraphFace() = 0;
    virtual TVKGlobalInfo* getGlobalInfo() = 0;
    virtual TVKMessageManagerInterface* getMessageManager() = 0;
    virtual TVKModulationManager* getModulationManager() = 0;
    virtual TVKParameterManager* getParameterManager() = 0;
    virtual TVKPresetManagerInterface* getPresetManager() = 0;
    /** What the nodes and the processor show the editor (meters, histories,
        the voice chain's settings, spectra, CPU load). */
    virtual TVKReadoutProvider* getReadoutProvider() = 0;
    virtual TVKRequestManager* getRequestManager() = 0;
    virtual TVKAnalyticsManager* getAnalyticsManager() = 0;
    virtual TVKSessionInfo* getSessionInfo() = 0;
    virtual TVKThreadPoolManager* getThreadPoolManager() = 0;
    virtual juce::AudioFormatManager* getAudioFormatManager() = 0;
    virtual TVKLogger* getLogger() = 0;

    /** A stream for one statement of log entries, written when it ends:
        log() << TVKLogLevel::info << "text" << number. Any thread. */
    virtual TVKLogStream log();

    /** Resumes processing and starts the fade-in after a change. */
    virtual void endChangeAndFadeIn() = 0;

    /** Starts a fade-out and, on the message thread once audio has run, waits
        at most 200 ms for it to finish. */
    virtual void beginChangeWithFadeOut() = 0;

    virtual float getCpuLoad() = 0;
    virtual void setCpuLoadMeasuring (bool shouldMeasure) = 0;
    virtual float getHostBpm() = 0;
    virtual bool didPlayheadJump() = 0;
    virtual void checkForUpdates() = 0;
    virtual void setOutputClippingEnabled (bool shouldClip) = 0;
    virtual void setInternalMidiOutputEnabled (bool shouldOutput) = 0;
};

/** Base of every object that reaches the processor. Holds the interface but
    never owns it: an object deriving from it must not outlive the processor. */
class TVKProcessorAccess
{
public:
    explicit TVKProcessorAccess (TVKProcessorInterface* processorInterface) noexcept : processor (processorInterface) {}

    TVKProcessorInterface* getProcessorInterface() const noexcept { return processor; }

protected:
    TVKProcessorInterface* processor;
};
