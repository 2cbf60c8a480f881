#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKValueTreeControlBase.h"

/** One band of a spectrum widget: a value kept in one property of a value
    tree (written as a double), converted to and from 0..1 by the band's own
    range. Every value it writes is snapped to the range first, so a range
    with an interval only ever stores multiples of it.

    The widget that owns the band reads the value when it paints; onChange
    tells it that the property changed.

    Threads: message thread only. */
class TVKSpectrumWidgetBand final : public TVKValueTreeControlBase
{
public:
    explicit TVKSpectrumWidgetBand (TVKProcessorInterface* processorToUse);
    ~TVKSpectrumWidgetBand() override;

    void propertyChangedOnMessageThread (const juce::Identifier&) override
    {
        if (onChange != nullptr)
            onChange();
    }

    /** Writes the plain value that `value01` stands for, snapped. */
    void setNormalisedValue (float value01);
    /** The stored value, snapped, as 0..1. */
    [[nodiscard]] float getNormalisedValue();
    /** Writes `plainValue`, snapped. */
    void setValue (float plainValue);
    void resetToDefault() { setValue (defaultValue); }

    /** Place across the widget, 0 (left edge) to 1 (right edge); ascending
        from band to band. */
    float position = 0.0f;
    /** In the range's units. */
    float defaultValue = 0.0f;
    juce::NormalisableRange<float> range { 0.0f, 1.0f };
    /** The band's strip in the widget, set by the widget's layout. */
    juce::Rectangle<float> bounds;
    /** Called on the message thread when the property changes. */
    std::function<void()> onChange;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKSpectrumWidgetBand)
};
