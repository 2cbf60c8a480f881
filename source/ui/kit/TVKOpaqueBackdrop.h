#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKDrawingUtilities.h"

/** What the window shows beneath a component that animates over a still
    background, kept as a picture at the window's pixels so that the
    component can be opaque: a frame that repaints only the component then
    paints none of its ancestors, which otherwise paint every layer beneath
    it first (the page's fill, the row's background, the panel's boxes).

    The owner calls paint first in its own paint, and asks for its own
    repaints through repaint. The picture is made again after the owner moves,
    is resized or changes parents, when the window's pixels change (scale or
    fraction), and for any paint that reaches beyond what the owner asked to
    repaint: that paint was asked for by something else, which may have
    changed beneath the owner. A change beneath that repaints only within an
    area the owner itself asked to repaint in the same frame is seen at the
    next paint that reaches beyond it.

    The owner is opaque only where the picture lands on whole window pixels,
    every pixel of it is opaque (an opaque page beneath) and neither the
    owner nor a parent is faded (a disabled control's alpha); otherwise, or
    in a context that does not tell where it lands, the window paints what
    lies beneath as for any component.

    Threads: message thread only. */
class TVKOpaqueBackdrop final : private juce::ComponentListener
{
public:
    explicit TVKOpaqueBackdrop (juce::Component& owner);
    ~TVKOpaqueBackdrop() override;

    /** Paints what lies beneath the owner where the window left it out; to be
        called before the owner draws anything. */
    void paint (juce::Graphics& g);

    /** The owner's own repaints: the owner's repaint, noted as asked for. */
    void repaint();
    void repaint (juce::Rectangle<int> area);

    /** Whether the picture is up to date and the owner may be opaque over it. */
    [[nodiscard]] bool isKept() const noexcept { return current && keepsOpaque; }

private:
    void componentMovedOrResized (juce::Component&, bool, bool) override { current = false; }
    void componentParentHierarchyChanged (juce::Component&) override { current = false; }
    /** Made anew for `device`; kept when every pixel of it is opaque. */
    void make (const TVKDevicePixels& device);

    juce::Component& owner;
    juce::Image picture;
    TVKDevicePixels pixels;
    /** Made for the owner's place and pixels as they are. */
    bool current = false;
    bool keepsOpaque = false;
    /** What the owner asked to repaint since its last paint. */
    juce::Rectangle<int> asked;

    JUCE_DECLARE_NON_COPYABLE (TVKOpaqueBackdrop)
};
