#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "constants/TVKMessageNames.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKShadowRenderer.h"

/** Base of the overlays laid over the whole main view (the notices, the
    guided tour): a dimmed backdrop, a rounded panel with a drop shadow at the
    rectangle a subclass chooses, and hiding on TVKMessageNames::HIDE_ALL_FLOATING_PANELS.

    Created hidden and without a size; it takes every click over its area
    (nothing happens on the backdrop). Subclasses paint through paintPanel.

    Threads: message thread only. */
class TVKFloatingPanelBase : public TVKComponent
{
public:
    explicit TVKFloatingPanelBase (TVKProcessorInterface* processorToUse);
    ~TVKFloatingPanelBase() override;

    virtual float getCornerSize() { return defaultCornerSize; }
    /** The panel in the component's coordinates; empty: the backdrop alone. */
    virtual juce::Rectangle<int> getPanelBounds() { return {}; }

    /** Rebuilds the panel's path and renders its shadow afresh at the next paint. */
    void resized() override;
    void handleMessage (const TVKMessage* message) override;

    const juce::Path& getPanelPath() const noexcept { return panelPath; }
    TVKShadowRenderer& getPanelShadow() noexcept { return panelShadow; }

    static constexpr float defaultCornerSize = 8.0f;
    static constexpr int panelShadowType = 21;
    static constexpr juce::uint32 backdropColour = 0x801C1F24;

protected:
    /** The backdrop over the whole component, then the panel's shadow and body. */
    void paintPanel (juce::Graphics& g);

private:
    juce::Path panelPath;
    TVKShadowRenderer panelShadow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKFloatingPanelBase)
};
