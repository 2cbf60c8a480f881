#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "interface/TVKProcessorInterface.h"
#include "ui/kit/TVKShadowRenderer.h"

/** The shadow of one component, drawn by a sibling that follows it: it lives
    in the target's parent directly behind the target, its bounds are the
    target's grown by `margin` on every side, and it paints the target's
    rectangle (or a custom path) with one shadow preset. It takes no mouse
    clicks and is hidden until its owner shows it.

    The cache of its renderer is kept across resizes: a component that needs
    an exact shadow after a resize sets a custom path in its resized().

    Threads: message thread only. */
class TVKComponentShadow final : public juce::Component, private juce::ComponentListener, public TVKProcessorAccess
{
public:
    explicit TVKComponentShadow (TVKProcessorInterface* processorInterface);
    ~TVKComponentShadow() override;

    /** Follows `target` from now on: bounds, parent, z-order and visibility at
        once, and later whenever they change. The same target again does
        nothing; a new one replaces the old. */
    void setTargetComponent (juce::Component* target);

    /** Shadows this shape (target coordinates) instead of the target's
        rectangle; an identical path keeps the cached image. */
    void setShadowPath (juce::Path path);

    /** Shows or hides the shadow; either way it is hidden from then on while
        the target or an ancestor is disabled. */
    void setShadowVisible (bool show);
    /** Shows or hides the shadow, and says whether it hides while the target
        or an ancestor is disabled. */
    void setShadowVisible (bool show, bool hideWhileTargetDisabled);
    void setShadowType (int type);
    /** Parts of the parent (its coordinates) that siblings in front paint
        opaquely: the shadow skips them, since nothing of it shows there. */
    void setCoveredArea (juce::RectangleList<int> area);

    juce::Component* getTargetComponent() const noexcept { return target.getComponent(); }
    bool isShadowShown() const noexcept { return shown; }
    bool isHiddenWhenDisabled() const noexcept { return hideWhenDisabled; }
    int getShadowType() const noexcept { return shadowType; }
    const juce::RectangleList<int>& getCoveredArea() const noexcept { return coveredArea; }
    TVKShadowRenderer& getRenderer() noexcept { return *renderer; }

    void paint (juce::Graphics& g) override;

    /** Pixels by which the shadow's bounds exceed the target's on every side. */
    static constexpr int margin = 20;

private:
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void componentVisibilityChanged (juce::Component& component) override;
    void componentParentHierarchyChanged (juce::Component& component) override;
    void componentEnablementChanged (juce::Component& component) override;

    // Not owned; a safe pointer so that a target that dies first is never touched.
    juce::Component::SafePointer<juce::Component> target;
    std::unique_ptr<TVKShadowRenderer> renderer;
    juce::Path customPath;
    juce::RectangleList<int> coveredArea;
    bool hasCustomPath = false;
    bool shown = false;
    bool hideWhenDisabled = false;
    int shadowType = 10;
};
