/*
 * Keeps a parameter's value in normalised and plain form and carries every change to two
 * consumers: the audio thread's ramp and the listeners on the message thread. A setter stores both
 * forms, posts a ramp target under a new serial number, and then either calls the listeners or
 * raises a flag for the shared notifier to deliver later. On the audio side advanceRamp takes the
 * newest target at its next step, and the smoothed read converts the position to plain units.
 * Changing the mapping reuses the same path, but ends with a jump so that the ramp does not glide
 * between two scales.
 */
#include "parameters/TVKParameter.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "dsp/TVKDspMath.h"
#include "dsp/TVKTempoSync.h"
#include "dsp/pitch/TVKScale.h"
#include "parameters/TVKTextInput.h"
#include "parameters/TVKTextToValue.h"

namespace
{
constexpr float defaultHostBpm = 120.0f;

// A record with one mapping, so a parameter built from an empty record still
// converts.
TVKParameterSpec withAtLeastOneMapping (TVKParameterSpec spec)
{
    if (spec.mappings.isEmpty())
        spec.mappings.add (
            makeParameterMapping<TVKTextToValue_Generic> (TVKConverterKinds::generic, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f));
    return spec;
}

// The count must be at least 1, which withAtLeastOneMapping ensures. With three mappings, 7
// selects index 2 and -4 selects index 0.
int clampMappingIndex (int index, int count) noexcept
{
    // Compared as unsigned: negative indices select the first mapping.
    if (static_cast<unsigned int> (index) < static_cast<unsigned int> (count))
        return index;

    return index < 0 ? 0 : count - 1;
}

// The kinds whose values getTempoTarget can carry over as a duration or rate. A change to or from
// any other kind keeps the normalised position instead.
bool isTempoKind (const juce::Identifier& kind)
{
    namespace Kinds = TVKConverterKinds;
    return kind == Kinds::hz || kind == Kinds::time || kind == Kinds::syncRate || kind == Kinds::syncRateZeroStart ||
           kind == Kinds::syncRateInverted || kind == Kinds::syncRateWholeInverted ||
           kind == Kinds::syncRateTripletInverted || kind == Kinds::syncRateDottedInverted;
}

std::uint32_t bitsOf (float value) noexcept
{
    std::uint32_t bits = 0;
    // Copying the bytes is the defined way to see a float's representation; reading it through a
    // cast pointer would break the aliasing rules.
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}
} // namespace

//==============================================================================
TVKParameter::TVKParameter (int index, TVKProcessorInterface* processorInterface)
    : TVKParameter (index, getParameterSpec (index), processorInterface)
{
}

// The base class is initialised before the members, so it reads the identifier and name before the
// record is moved into spec.
TVKParameter::TVKParameter (int index, TVKParameterSpec specToUse, TVKProcessorInterface* processorInterface)
    : juce::AudioProcessorParameterWithID (juce::ParameterID (specToUse.parameterID, specToUse.versionHint),
                                           specToUse.name),
      TVKProcessorAccess (processorInterface), catalogueIndex (index),
      spec (withAtLeastOneMapping (std::move (specToUse)))
{
    const auto mappingIndex = clampMappingIndex (spec.defaultMapping, spec.mappings.size());
    const auto& mapping = spec.mappings.getReference (mappingIndex);

    // The index has to be stored first, because convertToNormalised works with the range of the
    // current mapping.
    currentMapping.store (mappingIndex);
    plainValue.store (mapping.defaultValue);
    normalisedValue.store (convertToNormalised (mapping.defaultValue));
}

//==============================================================================
// Turns the flags that other threads raise into notifications on the message
// thread, so that a value change on the audio thread neither allocates nor
// locks. Message thread only.
class TVKParameter::ValueChangeNotifier final : private juce::Timer
{
public:
    static constexpr int pollHz = 30;
    // A driver's ticks deliver; the poll stands by for ticks that stop
    // without the driver going (a window not yet on screen).
    static constexpr int standbyMs = 250;

    ~ValueChangeNotifier() override { stopTimer(); }

    void add (TVKParameter* parameter)
    {
        parameters.addIfNotAlreadyThere (parameter);
        ++changes;

        // A running timer already has the right rate, since each change of the driver count
        // restarts it.
        if (! isTimerRunning())
            restartPoll();
    }

    void remove (TVKParameter* parameter)
    {
        parameters.removeFirstMatchingValue (parameter);
        ++changes;

        if (parameters.isEmpty())
            stopTimer();
    }

    void addDriver()
    {
        // Drivers are counted because several may be held at once; the faster poll returns only
        // when the last one goes.
        ++drivers;
        restartPoll();
    }

    void removeDriver()
    {
        --drivers;
        restartPoll();
    }

    // After a parameter's own flag: the next tick looks through the flags.
    static void flagRaised() noexcept { anyRaised.store (true, std::memory_order_release); }

    void deliver()
    {
        // Most ticks nothing was raised, and the walk over every parameter's
        // flag is what an idle editor would pay for.
        if (! anyRaised.exchange (false, std::memory_order_acq_rel))
            return;

        // A listener may remove parameters; a flag skipped that way waits for the next tick.
        const auto changesBefore = changes;

        for (int i = 0; i < parameters.size(); ++i)
            parameters.getUnchecked (i)->deliverPendingValueNotification();

        // If A's callback removes A from the list A, B, C, then B moves to index 0 while the loop
        // goes on to index 1, and B is passed over. Raising the flag again brings a second walk,
        // in which B's own pending flag is still set.
        if (changes != changesBefore)
            flagRaised();
    }

private:
    void timerCallback() override { deliver(); }

    void restartPoll()
    {
        if (parameters.isEmpty())
            stopTimer();
        else if (drivers > 0)
            startTimer (standbyMs);
        else
            startTimerHz (pollHz);
    }

    juce::Array<TVKParameter*> parameters;
    // Counts additions and removals, and is compared only for being different, so wrapping round
    // does no harm.
    unsigned int changes = 0;
    int drivers = 0;
    // Static, so that the audio thread can raise it without reaching for the shared notifier
    // object.
    static inline std::atomic<bool> anyRaised { false };
};

TVKParameter::NotificationDriver::NotificationDriver()
    : notifier (std::make_unique<juce::SharedResourcePointer<ValueChangeNotifier>>())
{
    (*notifier)->addDriver();
}

TVKParameter::NotificationDriver::~NotificationDriver()
{
    (*notifier)->removeDriver();
}

void TVKParameter::NotificationDriver::deliver()
{
    // A listener may end this driver; the notifier outlives the call.
    const juce::SharedResourcePointer<ValueChangeNotifier> held (*notifier);
    held->deliver();
}

TVKParameter::~TVKParameter()
{
    // The notifier holds plain pointers and calls through them at each delivery, so this one has
    // to leave the list before the object is gone.
    if (valueChangeNotifier != nullptr)
        (*valueChangeNotifier)->remove (this);
}

//==============================================================================
const TVKParameterMapping& TVKParameter::getMapping (int index) const noexcept
{
    // The index is not checked here. The current index comes only from clampMappingIndex, or is
    // the initial 0.
    return spec.mappings.getReference (index);
}

const TVKParameterMapping& TVKParameter::getCurrentMapping() const noexcept
{
    return getMapping (getCurrentMappingIndex());
}

float TVKParameter::snapInMapping (const TVKParameterMapping& mapping, double plain) const noexcept
{
    // A value that is not finite has no nearest legal value, so the start of the range stands in,
    // for positive infinity too.
    if (! std::isfinite (plain))
        plain = mapping.range.start;

    return static_cast<float> (mapping.range.snapToLegalValue (plain));
}

float TVKParameter::toPlain (const TVKParameterMapping& mapping, float normalised) const noexcept
{
    return snapInMapping (mapping, mapping.range.convertFrom0to1 (static_cast<double> (normalised)));
}

float TVKParameter::convertToPlain (float normalised) const noexcept
{
    return toPlain (getCurrentMapping(), normalised);
}

float TVKParameter::convertToNormalised (float plain) const noexcept
{
    const auto& range = getCurrentMapping().range;

    // The curve functions are defined only inside the range.
    const auto limited =
        std::isfinite (plain) ? juce::jlimit (range.start, range.end, static_cast<double> (plain)) : range.start;
    const auto normalised = static_cast<float> (range.convertTo0to1 (limited));
    // A range's curve may still produce a result that is not finite; 0 is stored instead, so the
    // host's value stays a number.
    return std::isfinite (normalised) ? normalised : 0.0f;
}

//==============================================================================
float TVKParameter::getValue() const
{
    return normalisedValue.load (std::memory_order_acquire);
}

void TVKParameter::setValue (float newValue)
{
    setValueIgnoringListener (newValue, nullptr);
}

void TVKParameter::setValueIgnoringListener (float newValue, Listener* listenerToExclude)
{
    if (! std::isfinite (newValue))
        return;

    const auto value = juce::jlimit (0.0f, 1.0f, newValue);
    normalisedValue.store (value, std::memory_order_release);
    plainValue.store (convertToPlain (value), std::memory_order_release);
    // Posted after both values are stored: the serial's release makes them visible to an audio
    // thread that sees the new target.
    postTarget (value, false);

    // Asks for the manager without creating one, as this may run on the audio thread. With no
    // manager, the caller counts as being on another thread.
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    const auto onMessageThread = messageManager != nullptr && messageManager->isThisTheMessageThread();

    // The pending flag cannot say which listener to skip, so a call that excludes one goes through
    // notify whatever the thread.
    if (listenerToExclude == nullptr && ! onMessageThread)
    {
        // Listeners exist only once the notifier polls for them.
        if (hasListeners.load (std::memory_order_acquire))
        {
            // The parameter's own flag goes up first. The other way round, a tick could clear the
            // shared flag, find nothing here, and leave the notification waiting until something
            // else raised it.
            valueNotificationPending.store (true, std::memory_order_release);
            ValueChangeNotifier::flagRaised();
        }
    }
    else
    {
        notify (listenerToExclude, [id = getParameterID()] (Listener& listener) { listener.valueChanged (id); });
    }

    requestRefresh();
}

void TVKParameter::deliverPendingValueNotification()
{
    // Ten changes between two ticks give one callback, which carries only the identifier; the
    // listener reads the latest value itself.
    if (valueNotificationPending.exchange (false, std::memory_order_acq_rel))
        notify (nullptr, [id = getParameterID()] (Listener& listener) { listener.valueChanged (id); });
}

void TVKParameter::setValueFromState (float newValue, float storedPlainValue)
{
    if (! std::isfinite (newValue) || ! std::isfinite (storedPlainValue))
        return;

    // The limits are those of the mapping selected now, so a state's mapping has to be selected
    // before its value is set.
    const auto& range = getCurrentMapping().range;
    const auto value = juce::jlimit (0.0f, 1.0f, newValue);
    normalisedValue.store (value, std::memory_order_release);
    // The stored number is limited but not snapped, and not derived from the normalised value: in
    // a range with steps of 0.5, a stored 3.3 stays 3.3.
    plainValue.store (
        static_cast<float> (juce::jlimit (range.start, range.end, static_cast<double> (storedPlainValue))),
        std::memory_order_release);
    postTarget (value, false);

    notify (nullptr, [id = getParameterID()] (Listener& listener) { listener.valueChanged (id); });
    requestRefresh();
}

void TVKParameter::setPlainValue (float newPlainValue)
{
    setValueIgnoringListener (convertToNormalised (newPlainValue), nullptr);
}

void TVKParameter::setPlainValueNotifyingHost (float newPlainValue)
{
    setPlainValue (newPlainValue);
    sendValueChangedMessageToListeners (getValue());
}

float TVKParameter::getDefaultValue() const
{
    return convertToNormalised (getCurrentMapping().defaultValue);
}

int TVKParameter::getNumSteps() const
{
    const auto& range = getCurrentMapping().range;

    // A range of 0 to 10 in steps of 0.5 has 20 intervals and therefore 21 values.
    if (range.interval > 0.0)
        return static_cast<int> ((range.end - range.start) / range.interval) + 1;

    return INT_MAX;
}

juce::String TVKParameter::getText (float normalised, int) const
{
    const auto& mapping = getCurrentMapping();
    const auto value = std::isfinite (normalised) ? normalised : 0.0f;
    // Left unsnapped, unlike convertToPlain, so the text describes the exact position asked for.
    // The maximum length is not applied.
    const auto plain = static_cast<float> (mapping.range.convertFrom0to1 (static_cast<double> (value)));
    return replaceAccidentalGlyphs (mapping.valueToText (plain, true));
}

float TVKParameter::getValueForText (const juce::String& text) const
{
    // Text that is not UTF-8 is refused: the value stays.
    if (! TVKTextInput::isValidUtf8 (text))
        return getValue();

    const auto& mapping = getCurrentMapping();
    // Snapped before it is normalised, so typed text lands on a legal value; text that parses to a
    // number that is not finite gives the start of the range.
    const auto snapped = snapInMapping (mapping, static_cast<double> (mapping.textToValue (text)));
    return convertToNormalised (snapped);
}

//==============================================================================
float TVKParameter::getTempoTarget (const juce::Identifier& oldKind, const juce::Identifier& newKind, float oldPlain,
                                    const TVKParameterMapping& newMapping) const
{
    namespace Kinds = TVKConverterKinds;

    auto* processorInterface = getProcessorInterface();
    const auto reportedBpm = processorInterface != nullptr ? processorInterface->getHostBpm() : defaultHostBpm;
    // A missing, zero or negative tempo falls back to the default, and so does NaN, which fails
    // the comparison.
    const auto bpm = static_cast<double> (reportedBpm > 0.0f ? reportedBpm : defaultHostBpm);
    const auto old = static_cast<double> (oldPlain);

    if (newKind == Kinds::time)
        return static_cast<float> (syncValueToSeconds (old, oldKind, bpm));

    if (oldKind == Kinds::time)
        return static_cast<float> (secondsToSyncIndex (oldPlain, newKind.toString(), static_cast<float> (bpm)));

    if (newKind == Kinds::hz)
    {
        const auto seconds = syncValueToSeconds (old, oldKind, bpm);
        // Frequency is the reciprocal of duration: a sync value lasting 0.5 s becomes 2 Hz. A zero
        // duration has no frequency and gives the new mapping's start.
        return seconds > 0.0 ? static_cast<float> (1.0 / seconds) : newMapping.start;
    }

    if (oldKind == Kinds::hz)
        return old > 0.0 ? static_cast<float> (secondsToSyncIndex (static_cast<float> (1.0 / old), newKind.toString(),
                                                                   static_cast<float> (bpm)))
                         : newMapping.start;

    // Reached between two sync kinds: the normalised position is kept and read in the new mapping,
    // rather than converted through a duration.
    return toPlain (newMapping, getValue());
}

void TVKParameter::setCurrentMappingSkipModel (int mappingIndex)
{
    const auto index = clampMappingIndex (mappingIndex, spec.mappings.size());
    const auto& newMapping = getMapping (index);

    if (index == getCurrentMappingIndex())
    {
        // Recording the kind, even though nothing changes, gives a later change of mapping
        // something to convert from.
        lastMapping.kind = newMapping.kind;
        return;
    }

    // Read before the switch, because a listener told of the new mapping may set the value.
    const auto oldPlain = getPlainValue();
    currentMapping.store (index, std::memory_order_release);
    // At this point the index is new but the value is not yet converted, so getPlainValue can
    // still give a number in the old mapping's units.
    notify (nullptr, [id = getParameterID()] (Listener& listener) { listener.mappingChanged (id); });

    if (! convertValueOnMappingChange)
    {
        const auto plain = toPlain (newMapping, getValue());
        setPlainValueNotifyingHost (plain);
        lastMapping = { newMapping.kind, plain };
    }
    else if (lastMapping.kind.isNull())
    {
        // With no earlier kind recorded there is nothing to convert from, so the value stays and
        // only the record is filled in.
        lastMapping = { newMapping.kind, snapInMapping (newMapping, static_cast<double> (oldPlain)) };
    }
    else
    {
        // A reference into lastMapping, so the record may be replaced only after the last use of
        // the old kind.
        const auto& oldKind = lastMapping.kind;
        const auto target = isTempoKind (oldKind) && isTempoKind (newMapping.kind)
                                ? getTempoTarget (oldKind, newMapping.kind, oldPlain, newMapping)
                                : toPlain (newMapping, getValue());
        const auto plain = snapInMapping (newMapping, static_cast<double> (target));
        setPlainValueNotifyingHost (plain);
        lastMapping = { newMapping.kind, plain };
    }

    // A normalised position means something else in the new mapping, so gliding there would pass
    // through unrelated values. The jump also ends a ramp the audio thread may already have begun
    // from the ordinary target posted just before.
    postTarget (getValue(), true);
}

//==============================================================================
void TVKParameter::postTarget (float target, bool jump) noexcept
{
    pendingTarget.store (target, std::memory_order_relaxed);

    // Set but never cleared here, so an ordinary change that follows before the audio thread looks
    // does not cancel a jump.
    if (jump)
        pendingJump.store (true, std::memory_order_relaxed);

    // The release pairs with the acquire in takePendingTarget: whoever sees this serial also sees
    // the target and jump flag stored before it.
    pendingSerial.fetch_add (1, std::memory_order_release);
    announceChange();
}

void TVKParameter::requestRefresh() noexcept
{
    // The flag is set before the count rises, so a node that notices the new count also finds the
    // refresh request.
    needsRefresh.store (true, std::memory_order_release);
    announceChange();
}

void TVKParameter::takePendingTarget() noexcept
{
    // Read before the target. A target posted in between may be taken now and seen again at the
    // next step, where the equality test keeps it from restarting the ramp. Several posts between
    // two steps leave only the newest target.
    const auto serial = pendingSerial.load (std::memory_order_acquire);

    if (serial == takenSerial)
        return;

    takenSerial = serial;
    const auto target = pendingTarget.load (std::memory_order_relaxed);

    if (pendingJump.exchange (false, std::memory_order_relaxed))
    {
        rampCurrent = rampTarget = target;
        rampSamplesLeft = 0;
        return;
    }

    // The same target again leaves a running ramp alone.
    if (TVKDspMath::approximatelyEqual (target, rampTarget))
        return;

    const auto length = rampLength.load (std::memory_order_relaxed);

    if (length < 1)
    {
        rampCurrent = rampTarget = target;
        rampSamplesLeft = 0;
        return;
    }

    // Restarts from the present position over a full length.
    rampTarget = target;
    rampSamplesLeft = length;
    // From 0.2 to 0.8 over 300 samples, each sample moves the position by 0.002.
    rampStep = (target - rampCurrent) / static_cast<float> (length);
}

float TVKParameter::advanceRamp (int numSamples) noexcept
{
    takePendingTarget();

    // Continuing that ramp, 100 samples give 0.4 with 200 left. A further call of 200 is not below
    // the remainder, so it returns the target itself and leaves no rounding error from the steps.
    // A settled ramp takes the same way out.
    if (numSamples < rampSamplesLeft)
    {
        rampSamplesLeft -= numSamples;
        rampCurrent += static_cast<float> (numSamples) * rampStep;
        return rampCurrent;
    }

    rampSamplesLeft = 0;
    rampCurrent = rampTarget;
    return rampTarget;
}

float TVKParameter::getNextSmoothedPlainValue (int numSamples) noexcept
{
    const auto normalised = advanceRamp (numSamples);
    // Read once, so the conversion and the remembered index agree, and after the ramp step: the
    // new index is stored before its jump is posted, so a jump taken here never meets the old
    // mapping.
    const auto mapping = getCurrentMappingIndex();

    // Compared as bits, so that a NaN finds its own result and both zeros stay apart.
    if (mapping != lastSmoothedMapping || bitsOf (normalised) != bitsOf (lastSmoothedNormalised))
    {
        lastSmoothedPlain = toPlain (getMapping (mapping), normalised);
        lastSmoothedNormalised = normalised;
        lastSmoothedMapping = mapping;
    }

    return lastSmoothedPlain;
}

void TVKParameter::jumpRampToValue() noexcept
{
    // Marks all earlier posts as taken, so that none starts a ramp afterwards. The serial is read
    // before the value, so a change posted later is still picked up at the next step.
    takenSerial = pendingSerial.load (std::memory_order_acquire);
    pendingJump.store (false, std::memory_order_relaxed);
    rampCurrent = rampTarget = getValue();
    rampSamplesLeft = 0;
}

void TVKParameter::setRampLength (int lengthInSamples) noexcept
{
    // Applies from the next target on; a ramp already running keeps its step and remaining
    // samples.
    rampLength.store (lengthInSamples, std::memory_order_relaxed);
}

//==============================================================================
juce::Identifier TVKParameter::getModulationPropertyID (int kind, int modulatorIndex) const
{
    const auto& slotKeys = spec.modulationSlotKeys;

    if (modulatorIndex >= 0 && static_cast<size_t> (modulatorIndex) < slotKeys.size() && kind >= 0 &&
        kind < TVKConstants::numModulationPropertyKinds)
    {
        // A name filled in for the slot takes precedence; otherwise the key of the kind is joined
        // with the modulator's number, so modulator 3 gives a name ending in 3.
        const auto& slotName = slotKeys[static_cast<size_t> (modulatorIndex)].names[static_cast<size_t> (kind)];

        if (slotName.isNotEmpty())
            return slotName;
    }

    return spec.getModulationKey (kind) + juce::String (modulatorIndex);
}

void TVKParameter::addListener (Listener* listener)
{
    if (listener == nullptr)
        return;

    if (valueChangeNotifier == nullptr)
    {
        valueChangeNotifier = std::make_unique<juce::SharedResourcePointer<ValueChangeNotifier>>();
        (*valueChangeNotifier)->add (this);
    }

    listeners.add (listener);
    // Set last, so a thread that sees it finds the parameter already registered with the notifier.
    hasListeners.store (true, std::memory_order_release);
}

void TVKParameter::removeListener (Listener* listener)
{
    // The flag and the registration stay after the last listener has gone; the destructor ends the
    // registration.
    listeners.remove (listener);
}

void TVKParameter::sendModulatorConnectionChangedMessage (int modulatorIndex)
{
    notify (nullptr, [id = getParameterID(), modulatorIndex] (Listener& listener)
            { listener.modulatorConnectionChanged (id, modulatorIndex); });
    // The audio side is asked to read its settings again as well, which a change of lock state
    // does not need.
    requestRefresh();
}

void TVKParameter::sendLockStateChangedMessage()
{
    notify (nullptr, [id = getParameterID()] (Listener& listener) { listener.lockStateChanged (id); });
}
