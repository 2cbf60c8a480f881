#pragma once

#include <memory>

#include "interface/TVKProcessorInterface.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterAttachment.h"

/** Binds a control to one host parameter by catalogue index through one
    TVKParameterAttachment, which the base owns. The parameter's notifications
    reach the parameter... hooks; the control's edits go out through the
    gesture calls below, so every control has the same begin / set / end and
    the same echo guard: a value the control set itself is not handed back to
    it, and while its gesture runs a value from elsewhere waits for the end.

    Threads: message thread (the parameter delivers its callbacks there). */
class TVKParameterControlBase
{
public:
    explicit TVKParameterControlBase (TVKProcessorInterface* processorInterface);
    virtual ~TVKParameterControlBase();

    /** Moves the binding to the parameter of catalogue index `index` and shows
        its text and value at once. */
    virtual void setParameter (int index);

    virtual void parameterValueChanged (float normalisedValue, float plainValue) = 0;
    virtual void parameterTextChanged() {}
    virtual void parameterMappingChanged() {}
    virtual void parameterModulatorConnectionChanged() {}
    virtual void parameterLockStateChanged() {}

    /** The control's edits of its parameter; each does nothing while unbound,
        and none reaches the host when the value is the one held. A drag is
        beginGesture, setValueFromControl, endGesture; a click or a menu choice
        is a whole gesture (setValueAsCompleteGesture). setValueFromControl
        outside a drag is told to the host without a gesture, as typed values
        and resets of some controls are. */
    void beginGesture();
    void setValueFromControl (float normalisedValue);
    void setPlainValueFromControl (float plainValue);
    void endGesture();
    void setValueAsCompleteGesture (float normalisedValue);
    void setPlainValueAsCompleteGesture (float plainValue);
    [[nodiscard]] bool isGestureInProgress() const noexcept;

    /** Shows what the parameter holds now, for a control whose own edit may
        leave it showing something else (a snapped value, a panel that follows
        it). */
    void showParameterValue();

    int parameterIndex = -1;
    bool isListening = false;
    bool isLockable = false;
    /** Not owned; the processor owns its parameters. */
    TVKParameter* parameter = nullptr;
    TVKProcessorInterface* parameterProcessor;

private:
    std::unique_ptr<TVKParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE (TVKParameterControlBase)
};
