/*
 * Keeps a shadow component attached behind a target by listening to it, and draws the target's
 * outline through the shadow renderer. setTargetComponent calls the listener callbacks once by
 * hand to take over the current state; after that the target's own notifications run them. The
 * setters store what to draw, and paint combines it with the target's present size, transform and
 * enablement. Where a setter requests no repaint, its change appears with the next paint that
 * happens for another reason.
 */
#include "ui/kit/TVKComponentShadow.h"

TVKComponentShadow::TVKComponentShadow (TVKProcessorInterface* processorInterface)
    : TVKProcessorAccess (processorInterface), renderer (std::make_unique<TVKShadowRenderer>())
{
    setInterceptsMouseClicks (false, false);
}

TVKComponentShadow::~TVKComponentShadow()
{
    // The pointer is null when the target died first; there is then no listener list to leave.
    if (auto* component = target.getComponent())
    {
        component->removeComponentListener (this);

        if (auto* parent = component->getParentComponent())
            parent->removeChildComponent (this);
    }
}

void TVKComponentShadow::setTargetComponent (juce::Component* newTarget)
{
    if (newTarget == target.getComponent())
        return;

    if (auto* previous = target.getComponent())
        previous->removeComponentListener (this);

    target = newTarget;

    // With no target the shadow keeps its place in the component tree, but paint returns at once.
    if (newTarget == nullptr)
        return;

    newTarget->addComponentListener (this);
    componentMovedOrResized (*newTarget, true, true);
    componentParentHierarchyChanged (*newTarget);
    componentVisibilityChanged (*newTarget);
}

void TVKComponentShadow::setShadowPath (juce::Path path)
{
    // Set before the comparison: an empty first path equals the default customPath, yet it must
    // still replace the rectangle.
    hasCustomPath = true;

    // Path equality: winding rule and every stored value (a NaN never equals).
    if (path == customPath)
        return;

    customPath = std::move (path);
    renderer->cacheValid = false;
}

void TVKComponentShadow::setShadowVisible (bool show)
{
    setShadowVisible (show, true);
}

void TVKComponentShadow::setShadowVisible (bool show, bool hideWhileTargetDisabled)
{
    const auto changed = show != shown || hideWhileTargetDisabled != hideWhenDisabled;
    shown = show;
    hideWhenDisabled = hideWhileTargetDisabled;

    if (changed)
        repaint();
}

void TVKComponentShadow::setShadowType (int type)
{
    if (type == shadowType)
        return;

    shadowType = type;
    repaint();
}

void TVKComponentShadow::setCoveredArea (juce::RectangleList<int> area)
{
    coveredArea = std::move (area);
}

void TVKComponentShadow::paint (juce::Graphics& g)
{
    auto* component = target.getComponent();

    if (component == nullptr)
        return;

    // isEnabled is false while the target or any ancestor is disabled.
    if (hideWhenDisabled && ! component->isEnabled())
        return;

    if (! shown)
        return;

    juce::Graphics::ScopedSaveState saved (g);

    // Covered areas are in the parent's coordinates, so the shadow's position is subtracted: with
    // the shadow at (80, 30), an area at (100, 50) is excluded at (20, 20). This has to precede
    // the target's transform, which would otherwise move the excluded areas too.
    for (const auto& covered : coveredArea)
        g.excludeClipRegion (covered - getPosition());

    if (g.getClipBounds().isEmpty())
        return;

    if (component->isTransformed())
        g.addTransform (component->getTransform());

    renderer->setShadowType (shadowType);
    renderer->xMargin = margin;
    renderer->yMargin = margin;

    juce::Path shape;

    if (hasCustomPath)
        shape = customPath;
    else
        shape.addRectangle (0.0f, 0.0f, static_cast<float> (component->getWidth()),
                            static_cast<float> (component->getHeight()));

    renderer->drawShadow (g, getLocalBounds(), std::move (shape));
}

void TVKComponentShadow::componentMovedOrResized (juce::Component& component, bool, bool)
{
    if (&component != target.getComponent())
        return;

    // A target of 100 x 40 at (50, 60) gives a shadow of 140 x 80 at (30, 40).
    setBounds (component.getX() - margin, component.getY() - margin, juce::jmax (0, component.getWidth() + 2 * margin),
               juce::jmax (0, component.getHeight() + 2 * margin));
}

void TVKComponentShadow::componentVisibilityChanged (juce::Component& component)
{
    if (&component == target.getComponent())
        setVisible (component.isVisible());
}

void TVKComponentShadow::componentParentHierarchyChanged (juce::Component& component)
{
    if (&component != target.getComponent())
        return;

    if (auto* parent = component.getParentComponent())
    {
        // The shadow has to share the target's parent before toBehind can order the two.
        // addChildComponent leaves visibility alone, which componentVisibilityChanged handles.
        parent->addChildComponent (this);
        toBehind (&component);
    }
}

void TVKComponentShadow::componentEnablementChanged (juce::Component&)
{
    repaint();
}
