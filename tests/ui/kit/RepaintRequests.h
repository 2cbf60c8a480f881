#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvia::test
{
// Counts the repaints a component asks for. A component with a cached image
// hands each repaint to the image first, so the count is known the moment the
// component asks: no window, no wait for a paint that a loaded machine or the
// window's own first paints would make late or extra. Paints draw the
// component alone (its children are not drawn through it).
class RepaintRequests final : public juce::CachedComponentImage
{
public:
    // Installs a counter on the component, which owns it from then on.
    static RepaintRequests& install (juce::Component& component)
    {
        auto* requests = new RepaintRequests (component);
        component.setCachedComponentImage (requests);
        return *requests;
    }

    void paint (juce::Graphics& g) override { owner.paint (g); }
    bool invalidateAll() override { return ++count > 0; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++count > 0; }
    void releaseResources() override {}

    int count = 0;

private:
    explicit RepaintRequests (juce::Component& c) : owner (c) {}

    juce::Component& owner;
};
} // namespace orvia::test
