#pragma once

#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <utility>

#include <juce_audio_processors/juce_audio_processors.h>

#include "interface/TVKProcessorInterface.h"
#include "messaging/TVKSafeListenerList.h"
#include "parameters/TVKParameterSpec.h"

/** One host parameter, built from the catalogue record of its index.

    The value exists normalised (0..1, the host's value) and plain (in the
    units of the current mapping); every conversion goes through the current
    mapping's range. The binding node reads a plain value that follows a linear
    ramp, on the normalised scale, toward the last value set.

    Threads:
    - setValue and setValueIgnoringListener: any thread (the host's automation
      thread, the message thread). The new value and ramp target are handed to
      the audio thread through atomics; no lock is taken.
    - getNextSmoothedPlainValue, advanceRamp and jumpRampToValue: the audio
      thread; setRampLength and resetRamp: where the node prepares (not while
      its block runs).
    - setPlainValue, setPlainValueNotifyingHost, setCurrentMappingSkipModel and
      the listener and convert-flag calls: the message thread.
    - Listener callbacks always run on the message thread. A value change from
      another thread with no listener to skip (the host's automation on the
      audio thread) only raises a flag, which a message-thread timer shared by
      all parameters turns into one notification; other notifications from
      another thread are posted. */
class TVKParameter final : public juce::AudioProcessorParameterWithID, public TVKProcessorAccess
{
public:
    /** Held by plain pointer: a listener removes itself before it is
        destroyed. Every callback carries the parameter's identifier. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void valueChanged (const juce::String& parameterID) = 0;
        virtual void mappingChanged (const juce::String&) {}
        virtual void modulatorConnectionChanged (const juce::String&, int) {}
        virtual void lockStateChanged (const juce::String&) {}
    };

    /** Built from getParameterSpec of the index. */
    TVKParameter (int catalogueIndex, TVKProcessorInterface* processorInterface);

    /** Built from a given record (takes it over). */
    TVKParameter (int catalogueIndex, TVKParameterSpec specToUse, TVKProcessorInterface* processorInterface);

    ~TVKParameter() override;

    //==============================================================================
    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    /** Text that is not valid UTF-8 is refused: the answer is the present value. */
    float getValueForText (const juce::String& text) const override;

    /** Sets the value without telling the host; tells every listener but the
        excluded one. A value that is not finite is ignored. */
    void setValueIgnoringListener (float newValue, Listener* listenerToExclude);

    /** A stored state's value: the normalised value with the exact plain
        value the state holds (limited to the mapping's range), so a state
        restored and saved again gives the same numbers. Tells every listener,
        not the host. */
    void setValueFromState (float newValue, float storedPlainValue);

    void setPlainValue (float newPlainValue);
    void setPlainValueNotifyingHost (float newPlainValue);

    /** Selects a mapping (clamped into range) and, when asked, converts the
        value so its musical time stays the same. */
    void setCurrentMappingSkipModel (int mappingIndex);

    //==============================================================================
    /** Advances the ramp by the samples and returns the plain value there. */
    float getNextSmoothedPlainValue (int numSamples) noexcept;

    /** Advances the ramp by the samples and returns the normalised position. */
    float advanceRamp (int numSamples) noexcept;

    /** Ramp position = target = the normalised value, nothing left to ramp. */
    void jumpRampToValue() noexcept;

    /** A length below 1 makes every value change a jump. */
    void setRampLength (int lengthInSamples) noexcept;
    void resetRamp() noexcept { jumpRampToValue(); }

    [[nodiscard]] int getRampLength() const noexcept { return rampLength.load (std::memory_order_relaxed); }
    [[nodiscard]] float getRampCurrent() const noexcept { return rampCurrent; }
    [[nodiscard]] float getRampTarget() const noexcept { return rampTarget; }
    [[nodiscard]] int getRampSamplesLeft() const noexcept { return rampSamplesLeft; }

    //==============================================================================
    [[nodiscard]] int getCatalogueIndex() const noexcept { return catalogueIndex; }
    [[nodiscard]] const TVKParameterSpec& getSpec() const noexcept { return spec; }

    /** For the binding node, which fills the modulation slot keys. */
    [[nodiscard]] TVKParameterSpec& getSpecForBinding() noexcept { return spec; }

    [[nodiscard]] int getCurrentMappingIndex() const noexcept
    {
        return currentMapping.load (std::memory_order_acquire);
    }
    [[nodiscard]] const TVKParameterMapping& getCurrentMapping() const noexcept;
    [[nodiscard]] float getPlainValue() const noexcept { return plainValue.load (std::memory_order_acquire); }

    /** Plain value of a normalised one in the current mapping, snapped. */
    [[nodiscard]] float convertToPlain (float normalised) const noexcept;

    /** Normalised value of a plain one in the current mapping. */
    [[nodiscard]] float convertToNormalised (float plain) const noexcept;

    [[nodiscard]] bool needsRefreshing() const noexcept { return needsRefresh.load (std::memory_order_acquire); }
    void clearNeedsRefresh() noexcept { needsRefresh.store (false, std::memory_order_release); }

    /** The audio thread's read of the resync flag: a request set meanwhile on
        the message thread is never lost between the read and the clear. */
    // Read first: most blocks find nothing to take, and a read costs less than an exchange.
    [[nodiscard]] bool takeNeedsRefresh() noexcept
    {
        return needsRefresh.load (std::memory_order_relaxed) &&
               needsRefresh.exchange (false, std::memory_order_acq_rel);
    }

    /** The count of the node row this parameter is bound to: raised after
        every change a pull of the row could see (a value, a ramp target, a
        mapping, a readout refresh), so that the node pulls its rows only when
        one moved. Message thread, while the processor is built. */
    void setChangeCount (std::shared_ptr<std::atomic<std::uint32_t>> count) noexcept
    {
        changeCount = std::move (count);
    }

    void setConvertValueOnMappingChange (bool shouldConvert) noexcept { convertValueOnMappingChange = shouldConvert; }
    [[nodiscard]] bool getConvertValueOnMappingChange() const noexcept { return convertValueOnMappingChange; }

    /** Node-state property of a modulation kind (0..4) and source (0..19). */
    [[nodiscard]] juce::Identifier getModulationPropertyID (int kind, int modulatorIndex) const;

    //==============================================================================
    /** The host-side listeners of the framework stay reachable. */
    using juce::AudioProcessorParameter::addListener;
    using juce::AudioProcessorParameter::removeListener;

    void addListener (Listener* listener);
    void removeListener (Listener* listener);
    /** Message thread: how many of the listeners above (not the framework's) there
        are, so that a control's teardown can be checked. */
    [[nodiscard]] int getNumListeners() const { return listeners.size(); }

    void sendModulatorConnectionChangedMessage (int modulatorIndex);
    void sendLockStateChangedMessage();

    struct LastMapping
    {
        juce::Identifier kind;
        float plainValue = 0.0f;
    };

    [[nodiscard]] const LastMapping& getLastMapping() const noexcept { return lastMapping; }

private:
    class ValueChangeNotifier;

public:
    /** Held by what delivers the listeners' value notifications at ticks of its
        own (an editor's frame clock, at the display's refreshes). While one is
        held the notifier's poll only stands by, every 250 ms, in case the ticks
        stop before their owner lets go; with none held it polls at 30 Hz.
        Message thread. */
    class NotificationDriver
    {
    public:
        NotificationDriver();
        ~NotificationDriver();

        /** The value notifications raised since the last delivery, now. */
        void deliver();

    private:
        std::unique_ptr<juce::SharedResourcePointer<ValueChangeNotifier>> notifier;

        JUCE_DECLARE_NON_COPYABLE (NotificationDriver)
    };

private:
    [[nodiscard]] const TVKParameterMapping& getMapping (int index) const noexcept;
    [[nodiscard]] float toPlain (const TVKParameterMapping& mapping, float normalised) const noexcept;
    [[nodiscard]] float snapInMapping (const TVKParameterMapping& mapping, double plain) const noexcept;
    [[nodiscard]] float getTempoTarget (const juce::Identifier& oldKind, const juce::Identifier& newKind,
                                        float oldPlain, const TVKParameterMapping& newMapping) const;
    void takePendingTarget() noexcept;
    void postTarget (float target, bool jump) noexcept;
    void requestRefresh() noexcept;
    void announceChange() noexcept
    {
        if (changeCount != nullptr)
            changeCount->fetch_add (1, std::memory_order_acq_rel);
    }
    // The callback is made (a std::function, which may allocate) only when
    // someone listens: the host's automation reaches setValue on the audio thread.
    template <typename Call>
    void notify (Listener* listenerToExclude, Call&& call)
    {
        // No listener ever added: nothing to tell, and nothing is posted.
        if (hasListeners.load (std::memory_order_acquire))
            listeners.callExcludingOnMessageThread (listenerToExclude, std::forward<Call> (call), true);
    }
    void deliverPendingValueNotification();

    const int catalogueIndex;
    std::atomic<float> plainValue { 0.0f };
    std::atomic<float> normalisedValue { 0.0f };
    std::atomic<int> currentMapping { 0 };
    TVKParameterSpec spec;
    std::atomic<bool> needsRefresh { true };
    std::shared_ptr<std::atomic<std::uint32_t>> changeCount;
    bool convertValueOnMappingChange = false;

    // Ramp: owned by the audio thread; value changes arrive as a target with a
    // serial number, taken at the next ramp step.
    float rampCurrent = 0.0f;
    float rampTarget = 0.0f;
    int rampSamplesLeft = 0;
    float rampStep = 0.0f;
    std::atomic<int> rampLength { 0 };
    std::atomic<float> pendingTarget { 0.0f };
    std::atomic<unsigned int> pendingSerial { 0 };
    std::atomic<bool> pendingJump { false };
    unsigned int takenSerial = 0;

    // The audio thread's last smoothed conversion. Mappings never change once
    // built, so the same normalised value in the same mapping gives the same
    // plain value: a settled parameter skips the range's curve and snapping.
    float lastSmoothedNormalised = 0.0f;
    float lastSmoothedPlain = 0.0f;
    int lastSmoothedMapping = -1;

    std::atomic<bool> hasListeners { false };
    std::atomic<bool> valueNotificationPending { false };
    std::unique_ptr<juce::SharedResourcePointer<ValueChangeNotifier>> valueChangeNotifier;
    TVKSafeListenerList<Listener> listeners;
    LastMapping lastMapping;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKParameter)
};
