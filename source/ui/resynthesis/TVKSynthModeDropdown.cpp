/*
 * Shows one picture per mode id and slides from one to the next when the mode property changes.
 * The menu, the arrows and outside writes meet in that property, whose change reaches
 * startModeTransition; stepMode does not touch the pictures itself. The map icons holds one
 * template per id, and queue holds the copies on screen, oldest first, the newest being the
 * current mode. While something moves, the vertical blank callback asks for repaints, and paint
 * works out the positions from the clock, drops pictures that have left and ends the callback.
 */
#include "ui/resynthesis/TVKSynthModeDropdown.h"

#include <algorithm>

#include "constants/TVKConverterAndSessionKeys.h"
#include "constants/TVKMessageNames.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKDropdownBase.h"
#include "ui/kit/TVKDropdownStyles.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKHelpText.h"
#include "ui/resynthesis/TVKCharacterPictures.h"
#include "ui/resynthesis/TVKResynthesisIcons.h"
#include "ui/resynthesis/TVKVocoderFreezeButton.h"

namespace
{
constexpr char leftArrowSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="6" height="11" viewBox="0 0 6 11">)"
                                R"(<path d="M6 0 L0 5.5 L6 11 Z" fill="#D9D9D9"/></svg>)";
constexpr char rightArrowSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="6" height="11" viewBox="0 0 6 11">)"
                                 R"(<path d="M0 0 L6 5.5 L0 11 Z" fill="#D9D9D9"/></svg>)";
// The index in this array is the group number used in modeList, so the two must stay in step.
const juce::StringArray groupNames { "Natural", "Synthetic", "Texture" };

// The size is the length of the SVG text in bytes, not a size in pixels. Toggling on click is off
// because an arrow only triggers a step and holds no state.
std::unique_ptr<TVKButton> makeArrow (TVKProcessorInterface* processor, const char* svg, size_t size)
{
    auto button = std::make_unique<TVKButton> (processor);
    button->setStyle (TVKButtonStyles::flatSvg);
    button->getStyle()->icon = TVKSVGIcon (svg, size);
    button->getStyle()->icon.recolourMode = TVKSVGIcon::fillOnly;
    button->setClickingTogglesState (false);
    return button;
}
} // namespace

// Pairs of group and id. The order decides the menu order, the stepping order and the slide
// direction, and it is not the order of the ids: position 2 holds id 10. Each id must also be a
// valid index into resynthCharacterNames, and none may be 0, which a JUCE popup menu reserves for
// "nothing chosen".
const std::array<TVKSynthModeDropdown::ModeEntry, 15>& TVKSynthModeDropdown::modeList()
{
    static const std::array<ModeEntry, 15> list { { { 0, 1 },
                                                    { 0, 4 },
                                                    { 0, 10 },
                                                    { 0, 9 },
                                                    { 1, 2 },
                                                    { 1, 3 },
                                                    { 1, 6 },
                                                    { 1, 5 },
                                                    { 1, 7 },
                                                    { 1, 8 },
                                                    { 1, 11 },
                                                    { 2, 12 },
                                                    { 2, 13 },
                                                    { 2, 14 },
                                                    { 2, 15 } } };
    return list;
}

// Turns an id into its place in the list, so positionOf (10) gives 2. Callers compare and step by
// these places, since neighbouring ids need not be neighbours in the menu.
int TVKSynthModeDropdown::positionOf (int id)
{
    const auto& list = modeList();

    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id)
            return (int) i;

    return -1;
}

TVKSynthModeDropdown::TVKSynthModeDropdown (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse), TVKValueTreeControlBase (processorToUse)
{
    const auto now = clock();

    // Builds one template per mode. These are copied into the queue later and are not drawn
    // themselves.
    for (const auto& entry : modeList())
    {
        const auto& svg = TVKCharacterPictures::svgFor (entry.id);
        ModeIcon icon;
        icon.mode = entry.id;
        icon.startTime = now;
        icon.icon = TVKSVGIcon (svg.toRawUTF8(), svg.getNumBytesAsUTF8());
        icon.icon.recolourMode = TVKSVGIcon::strokeOnly;
        icon.icon.setColour (TVKColours::violet2, true);
        icons.emplace (entry.id, icon);
    }

    dropdown = std::make_unique<TVKDropdown> (processorToUse);
    dropdown->setStyle (TVKDropdownStyles::flatTextCentered);
    dropdown->style->showArrows = false;
    dropdown->applyStyle();
    dropdown->style->font = TVKFonts::inter12();
    dropdown->applyStyle();

    auto& box = *dropdown->comboBox;
    // The property stores mode ids, the same numbers the menu items carry below, not positions in
    // the list.
    box.valuesAreItemIds = true;
    box.fadeOnSelection = true;

    // The inner loop walks modeList from the start for each group, so items keep that order within
    // their submenu and agree with what the arrows step through.
    for (int group = 0; group < groupNames.size(); ++group)
    {
        juce::PopupMenu menu;

        for (const auto& entry : modeList())
            if (entry.group == group)
                menu.addItem (entry.id, TVKConstants::resynthCharacterNames[entry.id]);

        box.getRootMenu()->addSubMenu (groupNames[group], menu);
    }

    // The combo box and this component both attach to the same property, so a choice in the menu
    // also reaches propertyChangedOnMessageThread and starts the slide.
    box.attachToValueTree (carrierNode, modeProperty);
    addAndMakeVisible (*dropdown);

    leftArrow = makeArrow (processorToUse, leftArrowSvg, TVKResynthesisIcons::sizeOf (leftArrowSvg));
    leftArrow->onClick = [this] { stepMode (false); };
    addAndMakeVisible (*leftArrow);
    rightArrow = makeArrow (processorToUse, rightArrowSvg, TVKResynthesisIcons::sizeOf (rightArrowSvg));
    rightArrow->onClick = [this] { stepMode (true); };
    addAndMakeVisible (*rightArrow);

    // The children cover parts of this component and take the pointer there, so each carries the
    // same text.
    setTooltip (TVKHelpText::resynthCharacter);
    box.setTooltip (getTooltip());
    leftArrow->setTooltip (getTooltip());
    rightArrow->setTooltip (getTooltip());

    // Comes after icons is filled, because a property change looks up its picture there.
    attachToValueTree (carrierNode, modeProperty);
    subscribe (TVKMessageNames::PRESET_LOAD_FINISHED);
}

TVKSynthModeDropdown::~TVKSynthModeDropdown() = default;

int TVKSynthModeDropdown::currentMode()
{
    // An empty value casts to 0, which is no id in the list and equals the initial lastShownMode,
    // so paint starts no transition for it.
    return (int) getPropertyValue();
}

void TVKSynthModeDropdown::stepMode (bool next)
{
    const auto count = (int) modeList().size();
    const auto i = positionOf (currentMode());
    // In C++ the remainder of a negative number is negative, so the backward step adds count
    // before taking it again. With 15 entries, 14 forward gives 15 % 15 = 0, and 0 backward gives
    // (-1 + 15) % 15 = 14. The result is a valid index even when i is -1 for an unknown id.
    const auto position = next ? (i + 1) % count : ((i - 1) % count + count) % count;
    auto* fades = TVKComponent::processor;
    // The write has to stay between these two calls, so that the new mode is set inside the fade;
    // each begin needs its end.
    fades->beginChangeWithFadeOut();
    setPropertyValue (modeList()[(size_t) position].id);
    fades->endChangeAndFadeIn();
}

void TVKSynthModeDropdown::propertyChangedOnMessageThread (const juce::Identifier& property)
{
    if (property == modeProperty)
        startModeTransition();
}

void TVKSynthModeDropdown::startModeTransition()
{
    const auto value = currentMode();
    const auto found = icons.find (value);

    // An id without a picture shows none.
    if (found == icons.end())
    {
        // Recording the id although nothing is shown matters: paint compares it with the current
        // mode when the queue is empty and would otherwise start a transition on each repaint.
        queue.clear();
        lastShownMode = value;
        setCallVBlankCallback (false);
        repaint();
        return;
    }

    // Moving to a later place slides upwards, to an earlier one downwards. Before the first
    // picture lastShownMode is 0, so the old position is -1 and the direction is forward.
    const auto oldPosition = positionOf (lastShownMode);
    const auto newPosition = positionOf (value);
    const auto last = (int) modeList().size() - 1;
    auto forward = newPosition > oldPosition;

    // The ends of the list count as neighbours, so stepping on from place 14 to 0 still looks like
    // a step forward. Choosing the last entry in the menu while the first is shown therefore
    // slides backwards.
    if (oldPosition == 0 && newPosition == last)
        forward = false;
    else if (newPosition == 0 && oldPosition == last)
        forward = true;

    auto& entry = found->second;
    entry.forward = forward;
    // With a picture already present the new one starts one band height away, below when moving
    // forward and above otherwise. With an empty queue it starts at its resting place.
    entry.startPosition =
        queue.empty() ? restPoint : juce::Point<float> { restPoint.x, restY + (forward ? bandHeight : -bandHeight) };
    entry.drawnPosition = entry.startPosition;
    entry.startTime = clock();
    const auto hadIcons = ! queue.empty();
    // The first picture stands at rest from the start: nothing slides.
    entry.animating = hadIcons;

    if (hadIcons)
    {
        // The previous newest picture leaves from where it was last drawn, so a change in the
        // middle of a slide causes no jump. It shares the start time and direction of the new one,
        // so the two keep their distance.
        auto& outgoing = queue.back();
        outgoing.startPosition = outgoing.drawnPosition;
        outgoing.startTime = entry.startTime;
        outgoing.animating = true;
        outgoing.forward = forward;
    }

    // Stores a copy. The glow that paint renders belongs to this copy, so the template stays
    // without one and each queued picture renders its own.
    queue.push_back (entry);
    lastShownMode = value;
    // Needed even when nothing slides, at no lasting cost: the next paint finds nothing animating
    // and turns it off.
    setCallVBlankCallback (true);
    repaint();
}

void TVKSynthModeDropdown::handleMessage (const TVKMessage* message)
{
    if (message == nullptr || message->name != TVKMessageNames::PRESET_LOAD_FINISHED)
        return;

    // Only the newest picture is kept, without waiting for the others to slide out.
    while (queue.size() > 1)
        queue.pop_front();

    // The loaded mode shows at rest: a paint after this must not resume the slide.
    if (! queue.empty())
    {
        auto& newest = queue.back();
        newest.animating = false;
        newest.startPosition = newest.drawnPosition = restPoint;
    }

    repaint();
}

void TVKSynthModeDropdown::paint (juce::Graphics& g)
{
    if (queue.empty())
    {
        // Picks up a mode that was set without a change having been seen here. The picture itself
        // appears with the repaint that startModeTransition requests.
        if (lastShownMode != currentMode())
            startModeTransition();
    }
    else
    {
        // The clip to the band ends with this block, so the overlay below is painted over the full
        // component.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (band);
        const auto now = clock();
        const auto w = getWidth();
        const auto h = getHeight();
        const auto top = (float) band.getY();
        auto anyAnimating = false;
        std::vector<size_t> leaving;

        for (size_t i = 0; i < queue.size(); ++i)
        {
            auto& icon = queue[i];
            const auto newest = i + 1 == queue.size();

            if (! newest && ! icon.animating)
                continue;

            // The glow is rendered once per copy and again only after a size change, since
            // blurring on each frame would be costly.
            if ((icon.glow.getWidth() != w || icon.glow.getHeight() != h) && icon.icon.getDrawable() != nullptr &&
                w > 0 && h > 0)
            {
                icon.glow = juce::Image (juce::Image::ARGB, w, h, true);
                juce::Graphics glowGraphics (icon.glow);
                icon.icon.drawAtScale (glowGraphics, juce::Rectangle<float> (0.0f, 0.0f, (float) w, restY * 2.0f),
                                       juce::Justification::centred, 1.0f);
                stackBlurARGB (icon.glow, glowRadius);
            }
            else if (! icon.glow.isValid())
            {
                // There is no drawable to blur yet; loading it here lets a later paint render the
                // glow.
                icon.icon.ensureLoaded();
            }

            auto y = restY;

            if (icon.animating)
            {
                // The position follows from the time since the start, not from a step per frame,
                // so missed frames do not slow the slide. With a band height of 100 the speed is
                // 1000 pixels per second: 50 ms after starting at 166, a forward picture stands at
                // 116.
                const auto elapsed = (float) (now - icon.startTime) * 0.001f;
                y = icon.forward ? icon.startPosition.y - elapsed * speed : icon.startPosition.y + elapsed * speed;

                // Only the newest picture stops at rest, and it is set to restY exactly because a
                // frame may carry it past. Older ones move on until they are out of the band.
                if (newest && (icon.forward ? y <= restY : y >= restY))
                {
                    icon.animating = false;
                    y = restY;
                }
            }

            anyAnimating = anyAnimating || icon.animating;
            // Kept so that startModeTransition can continue from here if the mode changes during
            // the slide.
            icon.drawnPosition = { restPoint.x, y };

            if (icon.glow.isValid())
                g.drawImage (icon.glow, juce::Rectangle<float> (0.0f, y - restY, (float) w, (float) h));

            // The box is twice restY high and the picture is centred in it, so shifting the box by
            // y - restY puts the picture's centre at y.
            icon.icon.drawAtScale (g, juce::Rectangle<float> (0.0f, y - restY, (float) w, restY * 2.0f),
                                   juce::Justification::centred, 1.0f);

            // Dropped after the pass, so the walk stays valid; the newest always stays.
            if (! newest && queue.size() > 1 &&
                (y < top - bandHeight * 0.5f || y > top + bandHeight + bandHeight * 0.5f))
                leaving.push_back (i);
        }

        // Erases from the highest index down, because each erase shifts the entries behind it and
        // would make later indices wrong.
        for (auto it = leaving.rbegin(); it != leaving.rend(); ++it)
            queue.erase (queue.begin() + (std::ptrdiff_t) *it);

        if (! anyAnimating)
            setCallVBlankCallback (false);
    }

    g.setGradientFill (overlayGradient);
    g.fillPath (overlayPath);
}

void TVKSynthModeDropdown::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    dropdown->setBounds (0, 0, w, barHeight);
    leftArrow->setBounds (4, 53, arrowSize, arrowSize);
    rightArrow->setBounds (w - arrowSize - 4, 53, arrowSize, arrowSize);

    // Capping top at h - 1 keeps the band height from going negative: h = 100 gives 26 and 73, h =
    // 20 gives 19 and 0.
    const auto top = std::min (h - 1, 26);
    band = { 0, top, w, h - top - 1 };
    bandHeight = (float) band.getHeight();
    // Ten band heights per second, so a slide takes a tenth of a second whatever the size.
    speed = 10.0f * bandHeight;
    restPoint = { (float) w * 0.5f, restY };

    // Resets only the templates. Queued copies need no reset for a resting picture, because paint
    // places it at restY.
    for (auto& [mode, icon] : icons)
        icon.startPosition = icon.drawnPosition = restPoint;

    overlayPath.clear();
    overlayPath.addRoundedRectangle (1.0f, 1.0f, (float) std::max (0, w - 2), (float) std::max (0, h - 2), 8.0f);

    // Stops of the shading over the pictures, as fractions of the height. For h = 100 it is clear
    // down to 13, opaque at 26, clear again from 41 to 85, then runs to grey10 at the bottom, so
    // pictures fade out at the band's edges. Each stop takes its colour from the gradient built so
    // far and changes only the alpha.
    const auto p = h > 0 ? (double) top / (double) h : 0.0;
    overlayGradient = juce::ColourGradient::vertical (TVKColours::grey9, 0.0f, TVKColours::grey10, (float) h);
    overlayGradient.addColour (p, overlayGradient.getColourAtPosition (p).withAlpha (1.0f));
    overlayGradient.addColour (p + 0.15, overlayGradient.getColourAtPosition (p + 0.15).withAlpha ((juce::uint8) 0));
    overlayGradient.addColour (0.85, overlayGradient.getColourAtPosition (0.85).withAlpha ((juce::uint8) 0));
    overlayGradient.setColour (0, overlayGradient.getColour (0).withAlpha ((juce::uint8) 0));
    overlayGradient.addColour (p * 0.5, overlayGradient.getColourAtPosition (p * 0.5).withAlpha ((juce::uint8) 0));
}

void TVKSynthModeDropdown::mouseDown (const juce::MouseEvent& e)
{
    // The region between the arrows, 8 pixels clear of each, and below the dropdown. At a width of
    // 200 it runs from x = 36 up to 164; at heights up to 72 it is empty and a press opens
    // nothing.
    const auto area = juce::Rectangle<int>::leftTopRightBottom (leftArrow->getRight() + 8, dropdown->getBottom(),
                                                                rightArrow->getX() - 8, getHeight() - barHeight);

    if (area.contains (e.getPosition()))
        dropdown->comboBox->showPopup();
}
