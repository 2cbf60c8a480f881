#pragma once

#include <functional>
#include <limits>
#include <memory>

#include <juce_core/juce_core.h>

class TVKParameter;

/** Binds one editor control to one host parameter, so that no control writes
    its own gesture code. The control reports the user's edits through the
    gesture calls, which reach the host as the parameter's begin, notify-host
    and end calls; the parameter's changes reach the control through
    onValueChanged and the other callbacks.

    Echo guard: the control that moved a value is not called back with it.
    Its own edits skip it when the parameter tells its listeners, a value it
    already shows (a host handing the edit back) does not reach it, and while
    its gesture runs no value reaches it at all; a value that another source
    set meanwhile is delivered when the gesture ends.

    Threads: construction, the gesture calls, sendInitialUpdate and
    destruction on the message thread. Every callback runs on the message
    thread, also for a change the host makes on another thread, which
    TVKParameter hands over to the message thread.

    Holds the parameter by reference: the parameter must outlive it. */
class TVKParameterAttachment final
{
public:
    /** (normalised value 0..1, plain value in the current mapping) */
    using ValueCallback = std::function<void (float normalisedValue, float plainValue)>;

    TVKParameterAttachment (TVKParameter& parameterToAttach, ValueCallback onValueChangedToUse);

    /** Ends a gesture that is still open, so the host never keeps a begin
        without its end. */
    ~TVKParameterAttachment();

    /** Calls onValueChanged with the present value, for the control to show it
        at once; call it when the control is set up. */
    void sendInitialUpdate();

    /** One edit as a whole gesture (a click, a menu choice, a typed value):
        begin, value, end; while a drag is open, one more value of the drag.
        Nothing reaches the host when the value is the one the parameter holds. */
    void setValueAsCompleteGesture (float normalisedValue);

    /** As setValueAsCompleteGesture, with a value in the current mapping's units. */
    void setPlainValueAsCompleteGesture (float plainValue);

    /** A value told to the host without a gesture of its own, as some edits
        are (a typed value, a reset, a value carried along by another
        control's drag); while a drag is open, one more value of the drag. */
    void setValueWithoutGesture (float normalisedValue);

    /** A drag: one begin, values, one end. A second begin while a gesture is
        open and an end without one are ignored. */
    void beginGesture();
    void setValueAsPartOfGesture (float normalisedValue);
    void endGesture();

    [[nodiscard]] bool isGestureInProgress() const noexcept { return gestureInProgress; }
    [[nodiscard]] TVKParameter& getParameter() const noexcept { return parameter; }

    /** The value callback given to the constructor. */
    ValueCallback onValueChanged;

    /** The parameter's other notifications, each optional. */
    std::function<void()> onMappingChanged;
    std::function<void (int modulatorIndex)> onModulatorConnectionChanged;
    std::function<void()> onLockStateChanged;

private:
    class ParameterListener;

    void setValue (float normalisedValue);
    void valueChanged();
    void deliverValue();

    TVKParameter& parameter;
    std::unique_ptr<ParameterListener> listener;
    bool gestureInProgress = false;
    bool valueArrivedDuringGesture = false;
    // The value the control shows, normalised and plain: the last it set or
    // was given (not a number before the first). Both count: a new mapping
    // can move the plain value under the same normalised one.
    float shownValue = std::numeric_limits<float>::quiet_NaN();
    float shownPlainValue = std::numeric_limits<float>::quiet_NaN();

    [[nodiscard]] bool isShown() const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKParameterAttachment)
};
