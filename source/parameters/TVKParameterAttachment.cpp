/*
 * Carries a control's edits to its parameter and the parameter's changes back to the control.
 * Edits end in setValue, which records the value as shown before the parameter is told; a
 * notification ends in valueChanged, which calls the control only when the parameter differs from
 * that record. While a gesture is open, changes are only noted, and endGesture delivers the
 * parameter's final value if the control does not show it.
 */
#include "parameters/TVKParameterAttachment.h"

#include <cmath>

#include "parameters/TVKParameter.h"

// The attachment's place in the parameter's listener list; it also names the
// listener that the parameter skips when the attachment sets a value.
class TVKParameterAttachment::ParameterListener final : public TVKParameter::Listener
{
public:
    explicit ParameterListener (TVKParameterAttachment& ownerToUse) : owner (ownerToUse) {}

    void valueChanged (const juce::String& parameterID) override
    {
        if (isOwnParameter (parameterID))
            owner.valueChanged();
    }

    void mappingChanged (const juce::String& parameterID) override
    {
        // The callback is optional, and calling an empty std::function throws, so it is tested
        // before the call.
        if (isOwnParameter (parameterID) && owner.onMappingChanged)
            owner.onMappingChanged();
    }

    void modulatorConnectionChanged (const juce::String& parameterID, int modulatorIndex) override
    {
        if (isOwnParameter (parameterID) && owner.onModulatorConnectionChanged)
            owner.onModulatorConnectionChanged (modulatorIndex);
    }

    void lockStateChanged (const juce::String& parameterID) override
    {
        if (isOwnParameter (parameterID) && owner.onLockStateChanged)
            owner.onLockStateChanged();
    }

private:
    bool isOwnParameter (const juce::String& parameterID) const
    {
        return parameterID == owner.parameter.getParameterID();
    }

    TVKParameterAttachment& owner;
};

TVKParameterAttachment::TVKParameterAttachment (TVKParameter& parameterToAttach, ValueCallback onValueChangedToUse)
    : onValueChanged (std::move (onValueChangedToUse)), parameter (parameterToAttach),
      listener (std::make_unique<ParameterListener> (*this))
{
    JUCE_ASSERT_MESSAGE_THREAD
    parameter.addListener (listener.get());
}

TVKParameterAttachment::~TVKParameterAttachment()
{
    // The parameter holds a raw pointer to the listener, so it is removed here, before the member
    // that owns it is destroyed.
    JUCE_ASSERT_MESSAGE_THREAD
    parameter.removeListener (listener.get());

    if (gestureInProgress)
        parameter.endChangeGesture();
}

void TVKParameterAttachment::sendInitialUpdate()
{
    deliverValue();
}

void TVKParameterAttachment::setValueAsCompleteGesture (float normalisedValue)
{
    // Compared after limiting, so 1.3 sent to a parameter already at 1.0 opens no empty gesture.
    if (! std::isfinite (normalisedValue) || parameter.getValue() == juce::jlimit (0.0f, 1.0f, normalisedValue))
        return;

    // Inside an open drag (a wheel turn while dragging) it is one more value of the drag.
    if (gestureInProgress)
    {
        setValue (normalisedValue);
        return;
    }

    beginGesture();
    setValue (normalisedValue);
    endGesture();
}

void TVKParameterAttachment::setPlainValueAsCompleteGesture (float plainValue)
{
    // Tested before the conversion, since limiting inside a mapping could turn an infinite input
    // into a valid end value.
    if (std::isfinite (plainValue))
        setValueAsCompleteGesture (parameter.convertToNormalised (plainValue));
}

void TVKParameterAttachment::setValueWithoutGesture (float normalisedValue)
{
    setValue (normalisedValue);
}

void TVKParameterAttachment::beginGesture()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (gestureInProgress)
    {
        jassertfalse; // one gesture at a time
        return;
    }

    gestureInProgress = true;
    // Cleared for each gesture, so a change noted in an earlier drag cannot cause a delivery after
    // this one.
    valueArrivedDuringGesture = false;
    parameter.beginChangeGesture();
}

void TVKParameterAttachment::setValueAsPartOfGesture (float normalisedValue)
{
    jassert (gestureInProgress); // the host records values inside a gesture
    setValue (normalisedValue);
}

void TVKParameterAttachment::endGesture()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! gestureInProgress)
        return;

    // Cleared before the parameter is told, so a change reported during that call is delivered by
    // valueChanged instead of merely noted.
    gestureInProgress = false;
    parameter.endChangeGesture();

    // Another source moved the value during the drag: the control shows where
    // the parameter ended, not where the drag left it.
    if (valueArrivedDuringGesture && ! isShown())
        deliverValue();
}

void TVKParameterAttachment::setValue (float normalisedValue)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! std::isfinite (normalisedValue))
        return;

    const auto value = juce::jlimit (0.0f, 1.0f, normalisedValue);
    // Recorded even when the parameter already holds the value, because the control shows its own
    // edit either way.
    shownValue = value;

    if (parameter.getValue() == value)
    {
        // The plain value is read again because a new mapping may have changed it under the same
        // normalised value.
        shownPlainValue = parameter.getPlainValue();
        return;
    }

    // The parameter tells its other listeners at once, skipping this one.
    parameter.setValueIgnoringListener (value, listener.get());
    // Must precede the message below: a notification coming back from it is dropped only if both
    // shown values already match the parameter.
    shownPlainValue = parameter.getPlainValue();
    parameter.sendValueChangedMessageToListeners (value);
}

void TVKParameterAttachment::valueChanged()
{
    if (gestureInProgress)
        valueArrivedDuringGesture = true;
    else if (! isShown())
        deliverValue();
}

bool TVKParameterAttachment::isShown() const noexcept
{
    // Exact comparison is intended, as both sides are copies of the same floats. The initial
    // not-a-number values equal nothing, so the first change is delivered.
    return parameter.getValue() == shownValue && parameter.getPlainValue() == shownPlainValue;
}

void TVKParameterAttachment::deliverValue()
{
    // Recorded before the callback, so a notification raised while the control updates itself
    // finds the value already shown.
    shownValue = parameter.getValue();
    shownPlainValue = parameter.getPlainValue();

    if (onValueChanged)
        onValueChanged (parameter.getValue(), parameter.getPlainValue());
}
