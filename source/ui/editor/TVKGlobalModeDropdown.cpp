/*
 * Draws the mode box and turns menu choices into a property write plus a bus message. A mouse
 * press opens one of two asynchronous menus, whose callbacks end in performModeMenuResult or
 * performLockMenuResult. Property changes, finished preset loads and lock choices all lead to
 * refreshText, which rebuilds the text from the stored value and the lock. paint draws that cached
 * text and reads neither of them itself.
 */
#include "ui/editor/TVKGlobalModeDropdown.h"

#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "services/TVKSessionInfo.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKHelpText.h"

namespace
{
const juce::Identifier globalSynthMode { "GlobalSynthMode" };

// A 9 x 5 triangle pointing down.
constexpr char chevronSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"5\" viewBox=\"0 0 9 5\">"
                              "<path d=\"M0 0H9L4.5 5Z\" fill=\"#E4E4EB\"/></svg>";

constexpr int minMode = 0;
constexpr int maxMode = 3;
} // namespace

TVKGlobalModeDropdown::TVKGlobalModeDropdown (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse), TVKValueTreeControlBase (processorToUse)
{
    // Each id is the mode value plus one, because a popup menu reports 0 when it is dismissed:
    // MIDI Track has id 4 and stores 3. performModeMenuResult relies on that offset, so a new mode
    // needs both numbers and a higher maxMode. Separators carry 4, which is no mode.
    items.add ({ 1, 0, "Pitch Track", false });
    items.add ({ 4, 3, "MIDI Track", false });
    items.add ({ 0, 4, {}, true });
    items.add ({ 2, 1, "MIDI Instrument", false });
    items.add ({ 0, 4, {}, true });
    items.add ({ 3, 2, "External", false });

    setRepaintsOnMouseActivity (true);
    attachToValueTree (nodeId, globalSynthMode);
    setTooltip (TVKHelpText::globalMode);

    // The size leaves out the literal's terminating null.
    icon = TVKSVGIcon (chevronSvg, sizeof (chevronSvg) - 1);
    icon.setColour (textColour, true);

    subscribe (TVKMessageNames::PRESET_LOAD_FINISHED);
    // Comes after the attachment, through which the property is read.
    refreshText();
}

TVKGlobalModeDropdown::~TVKGlobalModeDropdown() = default;

// Without a session the property counts as unlocked.
bool TVKGlobalModeDropdown::isLocked()
{
    auto* session = TVKComponent::processor->getSessionInfo();
    return session != nullptr && session->isPropertyLocked (nodeId, globalSynthMode);
}

void TVKGlobalModeDropdown::refreshText()
{
    // The clamp serves the text only: a stored 7 shows as MIDI Track and stays 7 in the tree.
    const auto value = juce::jlimit (minMode, maxMode, static_cast<int> (getPropertyValue()));
    juce::String text;

    for (const auto& item : items)
        if (! item.isSeparator && item.value == value)
        {
            text = item.text;
            break;
        }

    if (isLocked())
        text = "[" + text + "]";

    if (text != shownText)
    {
        shownText = text;
        repaint();
    }
}

void TVKGlobalModeDropdown::propertyChangedOnMessageThread (const juce::Identifier& property)
{
    if (property == globalSynthMode)
        refreshText();
}

void TVKGlobalModeDropdown::handleMessage (const TVKMessage*)
{
    // The message name needs no check, since refreshing twice is harmless: it repaints only when
    // the text differs.
    refreshText();
}

juce::PopupMenu TVKGlobalModeDropdown::createModeMenu()
{
    const auto current = static_cast<int> (getPropertyValue());
    juce::PopupMenu menu;

    for (const auto& item : items)
    {
        if (item.isSeparator)
            menu.addSeparator();
        else
            menu.addItem (item.itemId, item.text, true, current == item.value);
    }

    return menu;
}

void TVKGlobalModeDropdown::performModeMenuResult (int result)
{
    // Ids 1 to 4 are choices. Picking External (id 3) while 0 is stored writes 2 and then posts
    // the message; picking the mode already stored does neither, so listeners hear of real changes
    // only.
    if (result >= 1 && result <= maxMode + 1 && result - 1 != static_cast<int> (getPropertyValue()))
    {
        setPropertyValue (result - 1);
        TVKComponent::processor->getMessageManager()->postMessage (TVKMessageNames::CARRIER_MODE_CHANGED);
    }

    // Also reached when the menu was dismissed, so the outline is drawn afresh for the mouse
    // position after it closes.
    repaint();
}

juce::PopupMenu TVKGlobalModeDropdown::createLockMenu()
{
    juce::PopupMenu menu;
    menu.addItem (lockItemId, isLocked() ? "Unlock" : "Lock");
    return menu;
}

void TVKGlobalModeDropdown::performLockMenuResult (int result)
{
    if (result != lockItemId)
        return;

    // The lock is read again: another control may have changed it while the menu was open.
    if (auto* session = TVKComponent::processor->getSessionInfo())
        session->setPropertyLocked (nodeId, globalSynthMode, ! isLocked());

    refreshText();
}

void TVKGlobalModeDropdown::mouseDown (const juce::MouseEvent& e)
{
    repaint();
    // The menus outlive this call and the editor may be deleted while one is open. The safe
    // pointer is then null and the callback does nothing.
    juce::Component::SafePointer<TVKGlobalModeDropdown> safeThis (this);
    const auto options = juce::PopupMenu::Options().withTargetComponent (this);

    if (e.mods.isRightButtonDown())
    {
        createLockMenu().showMenuAsync (options.withMinimumWidth (getWidth() - 1),
                                        [safeThis] (int result)
                                        {
                                            if (safeThis != nullptr)
                                                safeThis->performLockMenuResult (result);
                                        });
        return;
    }

    createModeMenu().showMenuAsync (options.withMinimumWidth (getWidth()),
                                    [safeThis] (int result)
                                    {
                                        if (safeThis != nullptr)
                                            safeThis->performModeMenuResult (result);
                                    });
}

void TVKGlobalModeDropdown::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    // The half-pixel inset puts the one-pixel line on whole pixels at scale 1; jmax keeps a
    // component without size from giving a negative width or height.
    const juce::Rectangle<float> outline (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f));

    if (isMouseOver (true))
        g.setGradientFill (juce::ColourGradient::vertical (outlineHoverTopColour, 0.0f, outlineColour, h));
    else
        g.setColour (outlineColour);

    g.drawRoundedRectangle (outline, cornerSize, 1.0f);

    g.setFont (TVKFonts::inter12());
    g.setColour (captionColour);
    g.drawText ("Mode", juce::Rectangle<float> (10.0f, 0.0f, 48.0f, h), juce::Justification::centredLeft, true);

    g.setColour (textColour);
    // At the main view's width of 186 the text ends at 164, left of the 9 pixel wide chevron,
    // which starts at 168.5. The chevron's centre is a fixed x, so another width needs another
    // iconCentreX.
    g.drawText (shownText, juce::Rectangle<float> (22.0f, 0.0f, juce::jmax (0.0f, w - 44.0f), h),
                juce::Justification::centredRight, true);

    icon.ensureLoaded();

    if (auto* drawable = icon.getDrawable())
    {
        const auto size = drawable->getDrawableBounds();
        drawable->drawWithin (g, size.withCentre ({ iconCentreX, h * 0.5f }), juce::RectanglePlacement::centred, 1.0f);
    }
}
