#include "ui/kit/TVKComponent.h"

#include "services/TVKGlobalInfo.h"
#include "ui/kit/TVKEditorInterface.h"
#include "ui/kit/TVKFrameClock.h"

TVKComponent::TVKComponent (TVKProcessorInterface* processorToUse)
    : TVKProcessorAccess (processorToUse), TVKMessageListener (processorToUse),
      shadow (std::make_unique<TVKComponentShadow> (processorToUse))
{
    shadow->setTargetComponent (this);
}

TVKComponent::~TVKComponent()
{
    // In this order: no refresh may reach a half-destroyed component, and the
    // shadow leaves the parent before this component does.
    frameHook.reset();
    shadow.reset();
}

void TVKComponent::setCallVBlankCallback (bool shouldCall)
{
    if (shouldCall == callVBlankCallback)
        return;

    if (shouldCall)
        frameHook = std::make_unique<TVKFrameHook> (
            *this, [this] (double nowMs) { handleDisplayRefresh (nowMs); },
            [this] (double nowMs) { return isHookDue (nowMs); }, true);
    else
        frameHook.reset();

    callVBlankCallback = shouldCall;
}

bool TVKComponent::isShowingOnDisplay() const
{
    return frameHook != nullptr ? frameHook->isOwnerShowing() : isShowing();
}

bool TVKComponent::isHookDue (double nowMs)
{
    // Read at every refresh, so a change of the setting applies at once.
    const auto interval = processor->getGlobalInfo()->getMsPerFrame();

    // On an editor's clock, also on the refreshes that clock keeps as frames:
    // hooks that began on different refreshes still paint together.
    // A refresh stamped before the last run (another time base) is due too.
    return (nowMs < lastVBlankTimeMs || nowMs - lastVBlankTimeMs > interval - vBlankToleranceMs) &&
           (frameHook == nullptr || frameHook->isFrameDue (interval, vBlankToleranceMs));
}

void TVKComponent::handleDisplayRefresh (double nowMs)
{
    if (isHookDue (nowMs))
    {
        // Stamped first: a hook may delete its own component.
        lastVBlankTimeMs = nowMs;
        vBlankCallback();
    }
}

void TVKComponent::enablementChanged()
{
    // setAlpha repaints only when the framework's transparency byte changes.
    setAlpha (isEnabled() ? 1.0f : disabledAlpha);
}

juce::Rectangle<float> TVKComponent::getScaledAreaInEditor() const
{
    const auto enclosing = TVKEditorInterface::findEnclosing (*this);

    if (enclosing.editor == nullptr)
        return {};

    // The editor's area of this component's size, seen from this component:
    // its origin is minus this component's position in the editor.
    auto area = getLocalArea (enclosing.component, juce::Rectangle<float> (0.0f, 0.0f, static_cast<float> (getWidth()),
                                                                           static_cast<float> (getHeight())));
    const auto scale = static_cast<float> (enclosing.editor->getEditorScaleFactor());
    return { -area.getX(), -area.getY(), area.getWidth() * scale, area.getHeight() * scale };
}
