/*
 * Routes each menu request through one replaceable function kept in a function-local static. An
 * empty function, its starting state, means the real JUCE menu opens.
 */
#include "ui/views/presets/TVKPresetMenus.h"

namespace
{
void showRealMenu (juce::Component& attachTo, const juce::PopupMenu& menu, std::function<void (int)> onResult)
{
    // withTargetComponent makes the component's bounds the target area, so the one-pixel area at
    // the pointer has to be set after it.
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    const auto options = juce::PopupMenu::Options().withTargetComponent (&attachTo).withTargetScreenArea (
        juce::Rectangle<int> (mouse.x, mouse.y, 1, 1));
    juce::PopupMenu copy (menu);
    copy.showMenuAsync (options,
                        [onResult = std::move (onResult)] (int result)
                        {
                            if (onResult)
                                onResult (result);
                        });
}

TVKPresetMenus::Shower& currentShower()
{
    static TVKPresetMenus::Shower shower;
    return shower;
}
} // namespace

namespace TVKPresetMenus
{
void showAtMouse (juce::Component& attachTo, const juce::PopupMenu& menu, std::function<void (int)> onResult)
{
    // The reference avoids copying the function; its bool test is false while none is installed.
    if (auto& shower = currentShower())
        shower (attachTo, menu, std::move (onResult));
    else
        showRealMenu (attachTo, menu, std::move (onResult));
}

Shower setShower (Shower showerToUse)
{
    return std::exchange (currentShower(), std::move (showerToUse));
}
} // namespace TVKPresetMenus
