/*
 * Reports usage events as JSON posts and keeps the running counts of a new session. sendEvent adds
 * the common fields to a payload and hands it to the request manager, while the count methods
 * update one session record that is opened at the first counted activity and closed by endSession.
 * Counts that arrive on other threads are sent on to the message thread. Generated audio time
 * takes another path: the audio thread adds it to an atomic total, which a timer empties into the
 * record.
 */
#include "services/TVKAnalyticsManager.h"

#include <cmath>

#include <juce_audio_processors/juce_audio_processors.h>
#include <nlohmann/json.hpp>

#if JUCE_WINDOWS
#include <windows.h>
#endif

#include "base/TVKServiceKeys.h"
#include "constants/TVKMessageNames.h"
#include "interface/TVKPluginIdentity.h"
#include "services/TVKLogger.h"
#include "services/TVKMachineId.h"
#include "services/TVKRequestManager.h"
#include "services/TVKSessionInfo.h"
#include "services/TVKVersions.h"
#include "services/TVKWebAddress.h"

namespace
{
constexpr int payloadLogIndent = 4;
constexpr const char* fallbackRegion = "US";

static_assert (std::atomic<double>::is_always_lock_free, "the audio thread adds to this without a lock");

nlohmann::json makeEmptyContext()
{
    // nlohmann::json reads a list of pairs that start with strings as an object, so this gives two
    // keys with empty text.
    return { { "last_view_opened", "" }, { "last_panel_opened", "" } };
}

juce::Array<juce::AudioProcessorParameter*> getParameters (TVKProcessorInterface* processor)
{
    auto* audioProcessor = processor != nullptr ? processor->getAudioProcessor() : nullptr;
    // An empty array stands in for a missing processor, so watch and leave simply have nothing to
    // loop over.
    return audioProcessor != nullptr ? audioProcessor->getParameters() : juce::Array<juce::AudioProcessorParameter*>();
}

std::string dumpJson (const nlohmann::json& value, int indent = -1)
{
    // The replace handler puts a substitute character in place of invalid UTF-8, where the default
    // would throw. An indent of -1 gives a single line.
    return value.dump (indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

juce::String toJuceString (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}

TVKLogStream logFor (TVKProcessorInterface* processor)
{
    return processor != nullptr ? processor->log() : TVKLogStream (nullptr);
}

// "en_GB.UTF-8@euro" gives "GB".
juce::String regionOfLocale (const juce::String& locale)
{
    // Text without "_" gives an empty region, so "C" and "C.UTF-8" have none. The test below also
    // refuses "es_419", whose region is three digits, and turns "en_gb" into "GB".
    const auto region = locale.fromFirstOccurrenceOf ("_", false, false)
                            .upToFirstOccurrenceOf (".", false, false)
                            .upToFirstOccurrenceOf ("@", false, false);

    return region.length() == 2 && region.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")
               ? region.toUpperCase()
               : juce::String();
}
} // namespace

//==============================================================================
TVKEventRequest::TVKEventRequest (TVKProcessorInterface* processorInterface)
    : TVKRequestBase ("Event Request", processorInterface)
{
    threadPoolType = TVKThreadPoolType::type2;
    kind = 0;
    isPost = true;
    endpoint = TVKWebAddress::getEventsHost (processorInterface) + "/api/v2/events";
    contentType = "application/json";
    updatesConnectionState = false;
}

bool TVKEventRequest::isBackgroundRequest() const
{
    return true;
}

//==============================================================================
class TVKAnalyticsManager::ParameterWatcher final : public juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterWatcher (TVKAnalyticsManager& ownerToUse) : owner (ownerToUse) {}

    // The parameters keep a plain pointer to this listener, so leave has to be called with the
    // same parameters before the watcher is destroyed.
    void watch (const juce::Array<juce::AudioProcessorParameter*>& parameters)
    {
        for (auto* parameter : parameters)
            parameter->addListener (this); // the framework skips a listener already there
    }

    void leave (const juce::Array<juce::AudioProcessorParameter*>& parameters)
    {
        for (auto* parameter : parameters)
            parameter->removeListener (this);
    }

    void parameterValueChanged (int index, float value) override { owner.parameterValueChanged (index, value); }
    void parameterGestureChanged (int index, bool starting) override
    {
        owner.parameterGestureChanged (index, starting);
    }

private:
    TVKAnalyticsManager& owner;
};

TVKAnalyticsManager::TVKAnalyticsManager (TVKProcessorInterface* processorToUse)
    : TVKProcessorAccess (processorToUse), TVKMessageListener (processorToUse),
      parameterWatcher (std::make_unique<ParameterWatcher> (*this)),
      sessionContext (std::make_unique<nlohmann::json> (makeEmptyContext()))
{
    // Creates the shared weak-reference holder now, during construction, so that
    // deferToMessageThread does not have to create it first from another thread.
    masterReference.getSharedPointer (this);
    subscribe (TVKMessageNames::PERFORM_PRESET_LOAD_STATE_VALIDATIONS);
    parameterWatcher->watch (getParameters (processor));
    startTimer (drainIntervalMs);
}

TVKAnalyticsManager::~TVKAnalyticsManager()
{
    // Cleared first: calls still waiting in the message queue then find no manager and do nothing.
    masterReference.clear();
    stopTimer();

    parameterWatcher->leave (getParameters (processor));
    *sessionContext = nullptr;
    // Releases an open record without calling finish; endSession is the path that finishes it.
    funnel.reset();
}

void TVKAnalyticsManager::setClock (TVKAnalyticsClock clockToUse)
{
    clock = std::move (clockToUse);
}

juce::int64 TVKAnalyticsManager::now() const
{
    return clock ? clock() : juce::Time::currentTimeMillis();
}

// Returns true when the call was posted, and the caller must then return at once. The posted call
// enters the same method again on the message thread, where this gives false and the work is done.
bool TVKAnalyticsManager::deferToMessageThread (std::function<void (TVKAnalyticsManager&)> call)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        return false;

    juce::MessageManager::callAsync (
        [manager = juce::WeakReference<TVKAnalyticsManager> (this), deferred = std::move (call)]
        {
            if (auto* liveManager = manager.get())
                deferred (*liveManager);
        });
    return true;
}

juce::String TVKAnalyticsManager::getHostAppName()
{
    const juce::PluginHostType host;

    if (host.type != juce::PluginHostType::UnknownHost)
        return host.getHostDescription();

    // A host the framework does not know is named after its program file: "Host.exe" gives
    // "Unknown - Host".
    return "Unknown - " + juce::File (juce::PluginHostType::getHostPath()).getFileNameWithoutExtension().trim();
}

juce::String TVKAnalyticsManager::getRegionCode()
{
#if JUCE_WINDOWS
    constexpr int bufferLength = 255;
    wchar_t buffer[bufferLength] {};

    // The call returns 0 on failure, otherwise the number of characters written.
    if (::GetLocaleInfoW (LOCALE_USER_DEFAULT, LOCALE_SISO3166CTRYNAME, buffer, bufferLength) > 0)
        return juce::String (buffer);

    return fallbackRegion;
#else
    // The locale variables in the order the C library consults them.
    for (const auto* variable : { "LC_ALL", "LANG" })
    {
        const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});

        if (value.isNotEmpty())
        {
            // The first variable that is set decides, even when it names no region: LC_ALL "C"
            // with LANG "de_DE.UTF-8" gives "US", not "DE".
            const auto region = regionOfLocale (value);
            return region.isNotEmpty() ? region : juce::String (fallbackRegion);
        }
    }

    return fallbackRegion;
#endif
}

void TVKAnalyticsManager::sendEvent (std::string_view eventName, nlohmann::json payload)
{
    // Only an object can carry the common fields; null becomes an empty one.
    if (! payload.is_object())
        payload = nlohmann::json::object();

    auto* audioProcessor = processor != nullptr ? processor->getAudioProcessor() : nullptr;
    const auto wrapperNumber = audioProcessor != nullptr ? static_cast<int> (audioProcessor->wrapperType) : 0;

    // The common fields are written after the caller's, so they replace payload entries with the
    // same keys.
    payload["user_identifier"] = ("unauthenticated_user_" + getMachineId()).toStdString();
    payload["product_identifier"] = juce::String (TVKPluginIdentity::productName).toLowerCase().toStdString();
    payload["product_version"] = TVKPluginIdentity::versionNumber;
    payload["host_app"] = getHostAppName().toStdString();
    payload["operating_system"] = juce::SystemStats::getOperatingSystemName().toStdString();
    payload["cpu_model"] = juce::SystemStats::getCpuModel().toStdString();
    payload["region"] = getRegionCode().toStdString();
    payload["wrapper_type"] = getWrapperTypeName (wrapperNumber).toStdString();

    auto request = std::make_shared<TVKEventRequest> (processor);
    // The name is a view that may end with the caller's text, and the callbacks run later, so they
    // get their own copy.
    const std::string name (eventName);
    const auto payloadText = toJuceString (dumpJson (payload, payloadLogIndent));

    // The callbacks run inside the request's own perform, so a plain pointer
    // to it is enough (a shared one would keep it alive forever).
    auto* self = request.get();
    // The callbacks capture the processor, not this manager, so they can run after the manager has
    // gone but need the processor to be alive.
    auto* owner = processor;
    request->onSuccess = [self, owner, name, payloadText] (const TVKRequestResponse&)
    {
        logFor (owner) << TVKLogLevel::debug << self->getLogPrefix() << "event post success: name=" << name
                       << " body=" << payloadText;
    };
    request->onFailure = [self, owner, name, payloadText] (const TVKRequestResponse&)
    {
        logFor (owner) << TVKLogLevel::error << self->getLogPrefix() << "event post failure: name=" << name
                       << " body=" << payloadText;
    };

    // The payload is nested as an object under "event_json", not as quoted text.
    request->postBody = toJuceString (dumpJson ({ { "event_name", name }, { "event_json", payload } }));

    // Without a processor or a request manager the event is dropped quietly.
    if (processor != nullptr)
        if (auto* requests = processor->getRequestManager())
            (void) requests->addRequest (request);
}

nlohmann::json* TVKAnalyticsManager::getSessionContext()
{
    // The manager keeps ownership. Callers may write through the pointer:
    // applyGeneratedAudioSeconds looks for an "audio_previewing" entry that nothing in this class
    // sets.
    return sessionContext.get();
}

// Does nothing without an open record. While the new-session flag is still set, the next counted
// activity opens another one.
void TVKAnalyticsManager::endSession (std::int32_t exitPoint)
{
    if (funnel == nullptr)
        return;

    // The record goes before it posts, so a re-entrant call finds no session.
    const auto ending = std::move (funnel);
    ending->exitPoint = exitPoint;
    ending->finish();
}

TVKNewSessionFunnel* TVKAnalyticsManager::getNewSessionFunnel()
{
    // An open record is returned without another look at the flag, so clearing the flag prevents a
    // new record but does not end this one.
    if (funnel != nullptr)
        return funnel.get();

    auto* sessionInfo = processor != nullptr ? processor->getSessionInfo() : nullptr;

    if (sessionInfo == nullptr ||
        ! static_cast<bool> (sessionInfo->getValueTree().getProperty (TVKServiceKeys::IS_NEW_SESSION, false)))
        return nullptr;

    funnel = std::make_shared<TVKNewSessionFunnel> (processor, clock);
    funnel->entryPoint = static_cast<std::int32_t> (TVKFunnelEntryPoint::ProductOpened);
    // The entry point and the start time are filled in before start is called, so they are in
    // place when it runs.
    funnel->startTime = now();
    funnel->start();
    return funnel.get();
}

void TVKAnalyticsManager::countEdit (std::int32_t kind)
{
    if (deferToMessageThread ([kind] (TVKAnalyticsManager& manager) { manager.countEdit (kind); }))
        return;

    auto* session = getNewSessionFunnel();

    if (session == nullptr)
        return;

    // Refreshed for every kind, including those the switch does not count; recordViewEvent passes
    // 0 for just that.
    session->lastActivityTime = now();

    switch (kind)
    {
        case 2:
            ++session->searchesTriggered;
            break;
        case 4:
            ++session->presetsSaved;
            break;
        case 5:
            ++session->presetsLoaded;
            break;
        default:
            break;
    }
}

// Its kinds are numbered apart from those of countEdit: 2 is a created modulation here and a
// search there.
void TVKAnalyticsManager::countEvent (std::int32_t kind)
{
    if (deferToMessageThread ([kind] (TVKAnalyticsManager& manager) { manager.countEvent (kind); }))
        return;

    auto* session = getNewSessionFunnel();

    if (session == nullptr)
        return;

    session->lastActivityTime = now();

    switch (kind)
    {
        case 0:
            ++session->parameterEdits;
            break;
        case 1:
            ++session->macroEdits;
            break;
        case 2:
            ++session->modulationsCreated;
            break;
        case 3:
            ++session->depthModulationsCreated;
            break;
        default:
            break;
    }
}

void TVKAnalyticsManager::recordViewEvent (std::string_view eventName, nlohmann::json payload)
{
    // A payload without a name gives a JSON null, which then replaces the last name in the
    // context.
    const auto name = payload.is_object() && payload.contains ("name") ? payload["name"] : nlohmann::json();

    auto& context = *sessionContext;

    // Callers may write the context; it stays an object.
    if (! context.is_object())
        context = makeEmptyContext();

    if (eventName == "view_opened")
        context["last_view_opened"] = name;
    else if (eventName == "panel_opened")
        context["last_panel_opened"] = name;

    // Events with another name leave the context alone but still count as activity.
    countEdit (0);
}

void TVKAnalyticsManager::addGeneratedAudioSeconds (float seconds)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative values;
    // infinity needs the second test.
    if (! (seconds > 0.0f) || ! std::isfinite (seconds))
        return;

    auto pending = pendingAudioSeconds.load (std::memory_order_relaxed);

    // A failed exchange reloads pending, so the sum is made again from the current total. If 0.5
    // is added to 1.5 while the timer takes the 1.5, the retry starts from 0 and stores 0.5, and
    // nothing is counted twice.
    while (! pendingAudioSeconds.compare_exchange_weak (pending, pending + static_cast<double> (seconds),
                                                        std::memory_order_relaxed))
    {
    }
}

void TVKAnalyticsManager::timerCallback()
{
    drainGeneratedAudio();
}

void TVKAnalyticsManager::drainGeneratedAudio()
{
    // Reads and clears in one step; with a separate load and store, seconds added between the two
    // would be lost.
    const auto seconds = pendingAudioSeconds.exchange (0.0, std::memory_order_relaxed);

    if (seconds > 0.0)
        applyGeneratedAudioSeconds (static_cast<float> (seconds));
}

// The whole batch is booked under the state found now, not the state at the time the audio was
// made. Without a session the seconds are discarded.
void TVKAnalyticsManager::applyGeneratedAudioSeconds (float seconds)
{
    auto* session = getNewSessionFunnel();

    if (session == nullptr)
        return;

    session->lastActivityTime = now();
    const auto context = *sessionContext;
    auto* audioProcessor = processor != nullptr ? processor->getAudioProcessor() : nullptr;

    if (audioProcessor == nullptr || audioProcessor->getActiveEditor() == nullptr)
    {
        session->audioGeneratedEditorClosed += seconds;
        return;
    }

    // Callers can write the context freely, so each step is tested: reading a missing key of a
    // const object is not allowed, and get<bool> throws on another type. Anything but a true
    // boolean counts as not previewing.
    const bool previewing = context.is_object() && context.contains ("audio_previewing") &&
                            context["audio_previewing"].is_boolean() && context["audio_previewing"].get<bool>();

    if (previewing)
        session->audioGeneratedPreviewing += seconds;
    else
        session->audioGeneratedEditorOpen += seconds;
}

// Left empty because edits are counted by gesture: a drag that sends hundreds of values is one
// edit, and value changes without a gesture are none.
void TVKAnalyticsManager::parameterValueChanged (int, float) {}

void TVKAnalyticsManager::parameterGestureChanged (int, bool gestureIsStarting)
{
    // Only the start counts, otherwise each gesture would be counted twice.
    if (gestureIsStarting)
        countEvent (0);
}

void TVKAnalyticsManager::handleMessage (const TVKMessage* message)
{
    if (message == nullptr || message->name != TVKMessageNames::PERFORM_PRESET_LOAD_STATE_VALIDATIONS)
        return;

    const bool restoring = static_cast<bool> (message->arg1);

    // The version source is a callable that may be unset; without it there is nothing to compare
    // and the flag stays.
    if (! restoring || ! currentPresetVersion)
        return;

    // Restored state from an older version, as isVersionOlder judges it, shows that the plug-in
    // was used before, so the session is no longer treated as new.
    if (isVersionOlder (currentPresetVersion(), TVKPluginIdentity::versionNumber))
        if (auto* sessionInfo = processor != nullptr ? processor->getSessionInfo() : nullptr)
            clearNewSessionFlag (sessionInfo->getValueTree());
}
