#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"

/** A small bar meter of the processor's CPU load, for developers. Every
    editor has one, but it is active only while the developer feature
    PROCESSOR_PROFILING is on: then it switches the processor's load
    measuring on, reads the load once a frame and paints a bar with a
    percentage, and a click lists the audio settings. Otherwise it paints
    nothing, ignores clicks and has no per-frame hook. Any message it hears
    (it subscribes to PROCESSOR_PROFILING_CHANGED) re-reads the setting.

    Threads: message thread only; the load itself is measured on the audio
    thread and read through the processor interface. */
class TVKCPUMeter final : public TVKComponent
{
public:
    explicit TVKCPUMeter (TVKProcessorInterface* processorToUse);
    /** Always switches measuring off: no meter, no measuring. */
    ~TVKCPUMeter() override;

    void setEnabledFromSettings();

    void handleMessage (const TVKMessage* message) override;
    void vBlankCallback() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    /** The information menu: sample rate, block size and latency as three
        disabled items (ids 1 to 3). */
    juce::PopupMenu createInfoMenu() const;

    /** The bar's colour for a shown load. */
    static juce::Colour barColourFor (float load);
    /** The percentage text for a shown load, halves rounded up. */
    static juce::String loadText (float load);

    bool isProfiling() const noexcept { return profilingOn; }
    float getShownLoad() const noexcept { return cpuLoad; }

    /** Smaller changes of the load than this repaint nothing. */
    static constexpr float repaintThreshold = 0.01f;
    static constexpr float cornerSize = 4.0f;

    static inline const juce::Colour backgroundColour { TVKColours::grey9 };
    static inline const juce::Colour barColour { TVKColours::violet2 };
    static inline const juce::Colour overloadColour { TVKColours::red1 };
    static inline const juce::Colour hoverColour { 0x1AE4E4EB };
    static inline const juce::Colour textColour { TVKColours::grey2 };

private:
    bool profilingOn = false;
    float cpuLoad = 0.0f;
    float lastDrawnLoad = 0.0f;
};
