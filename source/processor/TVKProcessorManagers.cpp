/*
 * Builds the plug-in's managers in dependency order, wires them together and answers the host's
 * fixed questions about buses, programs and MIDI. The managers receive this while it is still
 * being built and can reach one another through the getters, which answer null until the manager
 * concerned is assigned. Parameters come after the session store, and the managers that depend on
 * them later still. At shutdown, stopBackgroundWork ends the session and clears the pool jobs
 * before the owning pointers are freed.
 */
#include "processor/TVKProcessorManagers.h"

#include "constants/TVKContentFileExtensions.h"
#include "constants/TVKParameterIdentifiers.h"
#include "dsp/samples/TVKStandardAudioFormats.h"
#include "dsp/samples/TVKTolvaneMP3Format.h"
#include "dsp/samples/TVKTolvaneWavFormat.h"
#include "graph/TVKAudioGraphManager.h"
#include "graph/modulation/TVKModulationManager.h"
#include "interface/TVKPluginIdentity.h"
#include "messaging/TVKMessageManager.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "presets/TVKPresetManager.h"
#include "processor/TVKParameterIDs.h"
#include "services/TVKActionableIssueManager.h"
#include "services/TVKAnalyticsManager.h"
#include "services/TVKGlobalInfo.h"
#include "services/TVKIssues.h"
#include "services/TVKLogger.h"
#include "services/TVKRequestBase.h"
#include "services/TVKRequestManager.h"
#include "services/TVKSessionInfo.h"

#include "base/TVKAppFolders.h"
#include "base/TVKServiceKeys.h"
#include "services/TVKThreadPoolManager.h"
#include <mutex>
#include <utility>

namespace
{
constexpr int defaultFrameRateIndex = 2;
constexpr const char* tolvaneWavFormatName = "Tolvane Audio Wav";
constexpr const char* tolvaneMp3FormatName = "Tolvane Audio Mp3";
} // namespace

TVKProcessorManagers::TVKProcessorManagers() : juce::AudioProcessor (makeBusesProperties())
{
    // The managers are all still null here, so the failure goes out through writeLogLine; log()
    // would build a logger this early. Construction carries on either way.
    if (! checkFolderAccess (getProductDataFolder()))
        writeLogLine ("App support folder is not accessible: " + getProductDataFolder().getFullPathName(),
                      TVKLogLevel::error);

    // Once a process: a host that describes the plug-in makes several instances.
    static std::once_flag temporaryFilesRemoved;
    // An instance that arrives during the clean-up waits here until it has finished.
    std::call_once (temporaryFilesRemoved,
                    [] { (void) removeStaleTemporaryFiles (getProductDataFolder(), juce::Time::getCurrentTime()); });

    processingSettings = std::make_unique<TVKProcessingSettings> (this);

    globalInfo = std::make_unique<TVKGlobalInfo> (this);
    // Only fills gaps: a tooltip state already held as false is not turned back to true.
    globalInfo->setPropertyIfAbsent (TVKServiceKeys::TOOLTIP_STATE, true);
    globalInfo->setPropertyIfAbsent (TVKServiceKeys::FRAME_RATE_INDEX, defaultFrameRateIndex);
    globalInfo->setPropertyIfAbsent (TVKServiceKeys::CRASH_LOG, false);
    globalInfo->setPropertyIfAbsent (TVKServiceKeys::ENABLE_OPEN_GL, false);

    sessionInfo = std::make_unique<TVKSessionInfo> (this);
    sessionInfo->setMissingDefaults();

    issueManager = std::make_unique<TVKActionableIssueManager> (this);
    logger = std::make_unique<TVKLogger> (this);
    threadPoolManager = std::make_unique<TVKThreadPoolManager> (this);
    messageManager = std::make_unique<TVKMessageManager> (this);
    // Requests are held from the moment the manager exists, so the ping added near the end of this
    // constructor waits instead of running against a half-built processor.
    requestManager = std::make_unique<TVKRequestManager> (this);
    // Released by the finished product class (startHeldRequests).
    requestManager->holdNewRequests();
    audioGraphManager = std::make_unique<TVKAudioGraphManager> (this);

    createParameters();

    // Reads the favourites and starts from the default current-preset record.
    presetManager = std::make_unique<TVKPresetManager> (this);

    // Subscribes to the bus at once, so the bus comes first.
    modulationManager = std::make_unique<TVKModulationManager> (this);

    // The framework's basic formats by name and order, decoded by the system
    // libraries (on Linux there is no Windows Media format, so the maker's two
    // follow MP3 directly; lookups go by extension or name).
    audioFormatManager = std::make_unique<juce::AudioFormatManager>();
    TVKStandardAudioFormats::registerAll (*audioFormatManager);
    // The format manager takes ownership of the raw pointer, and false keeps this from becoming
    // the default format. JUCE searches in registration order, so for a shared extension the
    // standard format is found first.
    audioFormatManager->registerFormat (
        new TVKTolvaneWavFormat (tolvaneWavFormatName, TVKContentFileExtensions::wavFormat), false);
    audioFormatManager->registerFormat (
        new TVKTolvaneMP3Format (tolvaneMp3FormatName, TVKContentFileExtensions::mp3Format), false);

    // It listens to every parameter, so they come first.
    analyticsManager = std::make_unique<TVKAnalyticsManager> (this);

    // Without a configured API host the ping ends at once as not sent.
    (void) requestManager->addRequest (std::make_shared<TVKPingTestRequest> (this));

    const auto makerFolder = getMakerDataFolder();
    // A missing folder becomes an issue, not a failed construction, so issueManager has to be
    // built before this point.
    if (makerFolder.getFullPathName().isEmpty() || ! makerFolder.exists())
        issueManager->addIssue (std::make_shared<TVKIssues::NoDiskAccess> (this), true, true);

    // The interface's promise from here on: no getter answers null.
    jassert (getAudioProcessor() != nullptr && getProcessingSettings() != nullptr &&
             getActionableIssueManager() != nullptr && getAudioGraphManager() != nullptr && getGraphFace() != nullptr &&
             getGlobalInfo() != nullptr && getMessageManager() != nullptr && getModulationManager() != nullptr &&
             getParameterManager() != nullptr && getPresetManager() != nullptr && getRequestManager() != nullptr &&
             getAnalyticsManager() != nullptr && getSessionInfo() != nullptr && getThreadPoolManager() != nullptr &&
             getAudioFormatManager() != nullptr && getLogger() != nullptr);
}

TVKProcessorManagers::~TVKProcessorManagers()
{
    // Does work only if no derived destructor has made the call already; the members are still
    // alive here.
    stopBackgroundWork();
}

void TVKProcessorManagers::stopBackgroundWork()
{
    // The flag is set before the work starts, so a second call returns at once. It is a plain
    // bool: calls must not overlap on different threads.
    if (std::exchange (backgroundWorkStopped, true))
        return;

    // The session's end event is queued before the pools are emptied; it is
    // sent only when its request starts before then.
    analyticsManager->endSession (static_cast<std::int32_t> (TVKFunnelExitPoint::ProductExit));
    // Members are freed in reverse order, audioFormatManager ahead of threadPoolManager, so jobs
    // have to be cleared before that begins.
    threadPoolManager->removeAllJobs();
}

// Needs sessionInfo, because locks are wired both ways: the parameter manager asks the session
// whether an ID is locked, and the session tells the parameter when that changes.
void TVKProcessorManagers::createParameters()
{
    parameterManager = std::make_unique<TVKParameterManager> (this);

    auto* session = sessionInfo.get();
    parameterManager->setLockQuery ([session] (const juce::String& parameterID)
                                    { return session->isParameterLocked (parameterID); });

    // A plain pointer is enough: sessionInfo, which keeps the notifier, is declared after
    // parameterManager and so is freed first.
    auto* manager = parameterManager.get();
    sessionInfo->setParameterLockNotifier (
        [manager] (const juce::String& parameterID)
        {
            if (auto* parameter = manager->getParameterByID (parameterID))
                parameter->sendLockStateChangedMessage();
        });

    // JUCE numbers parameters in the order they are added, so the loop index matches the host's
    // index only while nothing is added before this loop. Reordering would shift parameters for
    // hosts that address them by index.
    for (int index = 0; index < TVKConstants::numHostParameters; ++index)
    {
        auto* parameter = new TVKParameter (index, this);
        addParameter (parameter); // the framework processor owns it from here
        // This must not take ownership too. The framework base is destroyed after the members, so
        // the parameters outlive parameterManager.
        parameterManager->addParameter (parameter);
    }
}

// A call made before the constructor reaches its logger line creates one here, so the stream never
// gets null. The constructor's own assignment later replaces that early logger.
TVKLogStream TVKProcessorManagers::log()
{
    if (logger == nullptr)
        logger = std::make_unique<TVKLogger> (this);

    return TVKLogStream (logger.get());
}

// Static because it runs for the base class initialiser, before the members exist. Bus order
// matters: isLayoutSupported reads the main input at index 0 and the sidechain at the last input.
juce::AudioProcessor::BusesProperties TVKProcessorManagers::makeBusesProperties()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withInput ("Sidechain", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

const juce::String TVKProcessorManagers::getName() const
{
    return TVKPluginIdentity::productName;
}
double TVKProcessorManagers::getTailLengthSeconds() const
{
    return 0.0;
}
bool TVKProcessorManagers::acceptsMidi() const
{
    return true;
}
bool TVKProcessorManagers::producesMidi() const
{
    return false;
}
bool TVKProcessorManagers::hasEditor() const
{
    return true;
}
// Some hosts cope badly with zero programs, so one unchangeable program is reported.
int TVKProcessorManagers::getNumPrograms()
{
    return 1;
}
int TVKProcessorManagers::getCurrentProgram()
{
    return 0;
}
void TVKProcessorManagers::setCurrentProgram (int) {}
const juce::String TVKProcessorManagers::getProgramName (int)
{
    return "None";
}
void TVKProcessorManagers::changeProgramName (int, const juce::String&) {}

juce::VST3ClientExtensions* TVKProcessorManagers::getVST3ClientExtensions()
{
    return this;
}

bool TVKProcessorManagers::isLayoutSupported (const BusesLayout& layout, int numOwnInputBuses)
{
    const auto disabled = juce::AudioChannelSet::disabled();
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    // A layout without input buses counts as disabled and is refused just below, since the main
    // input must be mono or stereo.
    const auto mainInput = layout.inputBuses.isEmpty() ? disabled : layout.inputBuses.getReference (0);
    if (mainInput != mono && mainInput != stereo)
        return false;

    const auto mainOutput = layout.outputBuses.isEmpty() ? disabled : layout.outputBuses.getReference (0);
    if (mainOutput != stereo)
        return false;

    // With two own input buses the sidechain index is 1. A host layout listing just one input
    // fails the range check (1 is not below 1), so the sidechain counts as disabled and the layout
    // can still pass. With one own bus the index is 0, and the main input is simply tested again.
    const auto sidechainIndex = numOwnInputBuses - 1;
    const auto sidechain = juce::isPositiveAndBelow (sidechainIndex, layout.inputBuses.size())
                               ? layout.inputBuses.getReference (sidechainIndex)
                               : disabled;

    return sidechain == disabled || sidechain == mono || sidechain == stereo;
}

bool TVKProcessorManagers::isBusesLayoutSupported (const BusesLayout& layout) const
{
    return isLayoutSupported (layout, getBusCount (true));
}

juce::String TVKProcessorManagers::getParameterID (int index)
{
    return TVKParameterIDs::getHostParameterId (*this, index, wrapperType);
}

juce::AudioProcessor* TVKProcessorManagers::getAudioProcessor()
{
    return this;
}
TVKProcessingSettings* TVKProcessorManagers::getProcessingSettings()
{
    return processingSettings.get();
}

TVKActionableIssueManager* TVKProcessorManagers::getActionableIssueManager()
{
    return issueManager.get();
}
TVKGlobalInfo* TVKProcessorManagers::getGlobalInfo()
{
    return globalInfo.get();
}
TVKMessageManagerInterface* TVKProcessorManagers::getMessageManager()
{
    return messageManager.get();
}
TVKParameterManager* TVKProcessorManagers::getParameterManager()
{
    return parameterManager.get();
}
TVKSessionInfo* TVKProcessorManagers::getSessionInfo()
{
    return sessionInfo.get();
}
TVKThreadPoolManager* TVKProcessorManagers::getThreadPoolManager()
{
    return threadPoolManager.get();
}
juce::AudioFormatManager* TVKProcessorManagers::getAudioFormatManager()
{
    return audioFormatManager.get();
}
TVKLogger* TVKProcessorManagers::getLogger()
{
    return logger.get();
}
TVKAudioGraphManagerInterface* TVKProcessorManagers::getAudioGraphManager()
{
    return audioGraphManager.get();
}

// The same object as getAudioGraphManager returns, seen through a different interface; neither
// getter hands over ownership.
TVKGraphFace* TVKProcessorManagers::getGraphFace()
{
    return audioGraphManager.get();
}

TVKModulationManager* TVKProcessorManagers::getModulationManager()
{
    return modulationManager.get();
}
TVKPresetManagerInterface* TVKProcessorManagers::getPresetManager()
{
    return presetManager.get();
}
TVKRequestManager* TVKProcessorManagers::getRequestManager()
{
    return requestManager.get();
}
TVKAnalyticsManager* TVKProcessorManagers::getAnalyticsManager()
{
    return analyticsManager.get();
}
