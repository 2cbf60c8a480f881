/*
 * Draws one rack row and keeps it in step with the slot group it points to. Construction, graph
 * rebuilds and clicks on the switch all end in updateFromGroup, which reads the group's active
 * node, replaces the mini panel when needed and sets the switch and the dropdown's name. Painting
 * works from two cached images, the row background and the icon with its glow, each made for one
 * pixel scale and phase. resized and paint renew them when the size, scale or phase changes, so
 * other paints just copy. The glow cache also depends on the icon, so a new icon has to be
 * followed by renderIconGlow.
 */
#include "ui/effects/TVKMiniEffectGroupPanel.h"

#include <cmath>

#include "graph/interface/TVKNodeFace.h"
#include "graph/interface/TVKProcessorGroupFace.h"
#include "ui/effects/TVKEffectIcons.h"
#include "ui/effects/TVKMiniEffectDropdown.h"
#include "ui/effects/TVKMiniEffectPanelBase.h"
#include "ui/effects/TVKMiniEffectPanelFactory.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKButtonStyleBase.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKDrawingUtilities.h"
#include "ui/kit/TVKHelpText.h"
#include "ui/kit/TVKStackBlur.h"

namespace
{
constexpr float iconArea = 20000.0f;

// The stack blur runs per 8-bit channel, so each of the four is taken out,
// blurred and put back.
void blurAllChannels (juce::Image& image, int radius)
{
    // The image must have four bytes per pixel, as the ARGB glow image does. The order of the
    // channels does not matter, since all four get the same radius; blurring colour and alpha
    // alike also keeps premultiplied pixels consistent.
    const auto w = image.getWidth();
    const auto h = image.getHeight();
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

    for (int channel = 0; channel < 4; ++channel)
    {
        // A plane may pad its rows, so pixels are reached through getPixelPointer and not by
        // counting bytes. The inner scope ends the write access before the blur works on the
        // plane.
        juce::Image plane (juce::Image::SingleChannel, w, h, false);
        {
            juce::Image::BitmapData out (plane, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    *out.getPixelPointer (x, y) = pixels.getPixelPointer (x, y)[channel];
        }

        TVKStackBlur::blurSingleChannel (plane, radius);
        const juce::Image::BitmapData in (plane, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels.getPixelPointer (x, y)[channel] = *in.getPixelPointer (x, y);
    }
}
} // namespace

TVKMiniEffectGroupPanel::TVKMiniEffectGroupPanel (TVKProcessorInterface* processorToUse,
                                                  TVKDraggableSlotContainer& owner, TVKProcessorGroupFace* groupToShow)
    : TVKDraggableSlot (processorToUse, owner), group (groupToShow)
{
    // The bounds and the scaled image are still unset here: resized supplies the bounds, and the
    // first paint does the scaling once it knows the window's pixel scale.
    const auto background = TVKEffectIcons::slotRowBackground();
    rowBackground.data = background.data;
    rowBackground.dataSize = background.size;

    effectDropdown = std::make_unique<TVKMiniEffectDropdown> (processor, this);
    effectDropdown->setTooltip (TVKHelpText::effectDropdown);
    addAndMakeVisible (*effectDropdown);

    onOffButton = std::make_unique<TVKButton> (processor);
    onOffButton->setTooltip (TVKHelpText::effectBypass);
    onOffButton->setStyle (TVKButtonStyles::flatSvg);

    if (auto* style = onOffButton->getStyle())
    {
        const auto svg = TVKEffectIcons::power();
        style->icon = TVKSVGIcon (svg.data, svg.size);
        style->colourOff = TVKColours::grey5;
        style->colourOffHover = TVKColours::grey4;
        style->colourOn = TVKColours::violet2;
        style->colourOnHover = TVKColours::violet1;
    }

    onOffButton->onIconAngle = 0.0f;
    onOffButton->offIconAngle = juce::MathConstants<float>::halfPi;
    // A click must not flip the button by itself: its state mirrors the group and is set in
    // updateFromGroup.
    onOffButton->setClickingTogglesState (false);
    // The slot re-routes while the output is faded out, not after the fade-in.
    onOffButton->fadeOnClick = true;
    onOffButton->onClickWhileFaded = [this] { toggleSlotBypass(); };
    addAndMakeVisible (*onOffButton);

    // From here on a rebuild can call updateFromGroup, which uses the switch and the dropdown
    // without a null test, so both are created first.
    if (auto* graph = processor->getGraphFace())
        graph->addGraphListener (this);

    updateFromGroup();

    // setToggleState does not call buttonStateChanged when the state stays false.
    if (auto* style = onOffButton->getStyle())
        style->icon.rotation = onOffButton->getToggleState() ? onOffButton->onIconAngle : onOffButton->offIconAngle;

    // paint picks the colour of the dots from isHandleHovered(), so a change of hover has to bring
    // a repaint.
    repaintOnHandleHover = true;
}

TVKMiniEffectGroupPanel::~TVKMiniEffectGroupPanel()
{
    // The graph holds a plain pointer to this row; left registered, it would call a deleted object
    // at the next rebuild.
    if (auto* graph = processor->getGraphFace())
        graph->removeGraphListener (this);
}

void TVKMiniEffectGroupPanel::audioGraphRebuilt()
{
    updateFromGroup();
}

void TVKMiniEffectGroupPanel::toggleSlotBypass()
{
    if (group == nullptr)
        return;

    // The group is changed first and the switch is then set from it, so the button shows what the
    // group reports rather than what was clicked.
    group->setBypassed (! group->isBypassed());
    updateFromGroup();
}

void TVKMiniEffectGroupPanel::updateFromGroup()
{
    if (group == nullptr)
        return;

    // Without an active node both kind and id are -1. A new row also starts with shownNodeId -1,
    // so an empty group asks for no panel and the name becomes "Unknown".
    auto* active = group->getActiveNodeFace();
    const auto kind = active != nullptr ? active->getNodeKind() : -1;
    const auto activeId = active != nullptr ? active->getNodeId() : -1;
    auto* graph = processor->getGraphFace();

    // The id comparison decides just while there is no panel. It keeps a kind without a panel from
    // being tried again at each update: once shownNodeId equals the active id, the factory is left
    // alone until the id changes.
    bool needsNewPanel = shownNodeId != activeId;

    if (effectPanel != nullptr)
    {
        // With a panel, the test is whether its own node still exists and has the active node's
        // kind. If the panel shows node 12 and node 15 of the same kind becomes active while 12 is
        // still in the graph, the panel stays on 12.
        auto* shown = graph != nullptr ? graph->getNodeFace (effectPanel->nodeID) : nullptr;
        needsNewPanel = shown == nullptr || shown->getNodeKind() != kind;
    }

    if (needsNewPanel)
    {
        shownNodeId = activeId;
        effectPanel = createMiniEffectPanel (kind, processor);

        if (effectPanel != nullptr)
        {
            // The order matters: audioGraphRebuilt and connectToNode both find the node through
            // nodeID. Being added last puts the panel above the switch and the dropdown.
            effectPanel->nodeID = activeId;
            effectPanel->audioGraphRebuilt();
            effectPanel->connectToNode();
            addAndMakeVisible (*effectPanel);
        }

        const auto svg = TVKEffectIcons::effectIcon (kind);
        effectIcon = TVKSVGIcon (svg.data, svg.size);
        effectIcon.setColour (juce::Colour (iconColour), true);

        // A new panel has empty bounds and the row's size has not changed, so the layout is run by
        // hand.
        resized();
        renderIconGlow();
        repaint();
    }
    else if (effectPanel != nullptr)
    {
        // Keeps getShownNodeId on the node the kept panel is bound to, which may differ from the
        // active one.
        shownNodeId = effectPanel->nodeID;
    }

    // Runs at every update, also when the panel was kept. The switch is on when the slot is not
    // bypassed.
    onOffButton->setToggleState (! group->isBypassed(), juce::dontSendNotification);

    const auto name = effectPanel != nullptr ? effectPanel->getEffectName() : juce::String ("Unknown");

    if (effectDropdown->getButtonText() != name)
    {
        effectDropdown->setButtonText (name);
        effectDropdown->repaint();
    }
}

void TVKMiniEffectGroupPanel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (w <= 0 || h <= 0)
        return;

    onOffButton->setBounds (1, 1, 24, 24);
    effectDropdown->setBounds (32, 1, 94, 24);

    // The panel lies over the whole row; it takes no clicks itself, so the
    // switch, the dropdown and the handle under it still get theirs.
    if (effectPanel != nullptr)
        effectPanel->setBounds (0, 0, w, h);

    iconCentre = { 79.0f, 49.5f };

    const auto area = getLocalBounds().toFloat();

    // Without a scaled image there is nothing to renew yet; paint makes the first one.
    if (rowBackground.bounds != area)
    {
        rowBackground.bounds = area;

        if (rowBackground.scaledImage.isValid())
            rowBackground.rescale();
    }

    renderIconGlow();
}

void TVKMiniEffectGroupPanel::drawIcon (juce::Graphics& g)
{
    // Works in row coordinates; renderIconGlow sets the transform to cache pixels beforehand.
    const auto area = juce::Rectangle<float> (iconArea, iconArea).withCentre (iconCentre);
    effectIcon.drawAtScale (g, area, juce::Justification::horizontallyCentred, 1.0f);
}

void TVKMiniEffectGroupPanel::renderIconGlow()
{
    // The icon is drawn, blurred, and drawn again sharply on top, so the one image holds both glow
    // and icon. glowScale and glowPhase must be up to date before the call.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    // At the window's pixels: between whole scales, at the fraction of a
    // pixel the row lands on, so that a paint copies it unresampled.
    const TVKDevicePixels pixels { glowScale, glowPhase };
    // At scale 2 a row 994 wide gives an image 1988 wide.
    const auto size = pixels.isWhole() ? juce::Point<int> (juce::roundToInt ((float) getWidth() * glowScale),
                                                           juce::roundToInt ((float) getHeight() * glowScale))
                                       : pixels.cacheSize ((float) getWidth(), (float) getHeight());
    glowImage = juce::Image (juce::Image::ARGB, std::max (1, size.x), std::max (1, size.y), true);

    {
        juce::Graphics g (glowImage);
        g.addTransform (pixels.toCache());
        drawIcon (g);
    }

    // The blur grows with the scale so that the glow looks equally wide on each display: scale 1
    // gives 4, scale 1.5 gives 6. Anything under 3 becomes 2, so scale 0.25, which gives 1, is
    // raised to 2.
    auto radius = std::min (juce::roundToInt (4.0f * glowScale), TVKStackBlur::maximumRadius);

    if (radius < 3)
        radius = 2;

    glowBlurRadius = radius;
    blurAllChannels (glowImage, radius);

    {
        juce::Graphics g (glowImage);
        g.addTransform (pixels.toCache());
        drawIcon (g);
    }

    // Where the glow has ink: a paint blends only those pixels, not the
    // clear rest of the row.
    glowInk = {};
    // Collects the smallest rectangle around all pixels that are not fully clear. Ink at (100, 40)
    // and (103, 42) gives x 100, y 40, width 4, height 3. An icon that drew nothing leaves it
    // empty, and paint then skips the glow.
    const juce::Image::BitmapData data (glowImage, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            if (data.getPixelColour (x, y).getAlpha() != 0)
                glowInk = glowInk.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : glowInk.getUnion ({ x, y, 1, 1 });
}

void TVKMiniEffectGroupPanel::paint (juce::Graphics& g)
{
    // Without a panel the row stays blank, drag dots included.
    if (effectPanel == nullptr)
        return;

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Where the row lands in the window's pixels; at the scale alone when the
    // context does not tell.
    const TVKDevicePixels pixels { scale, TVKDevicePixels::of (g).value_or (TVKDevicePixels {}).phase };

    // Happens for instance when the window moves to a display with another scale. Both fields are
    // stored first because renderIconGlow reads them.
    if (! pixels.matches ({ glowScale, glowPhase }))
    {
        glowScale = scale;
        glowPhase = pixels.phase;
        renderIconGlow();
    }

    if (! pixels.matches ({ rowBackground.pixelScale, rowBackground.pixelPhase }) ||
        ! rowBackground.scaledImage.isValid())
    {
        rowBackground.pixelScale = scale;
        rowBackground.pixelPhase = pixels.phase;
        rowBackground.rescale();
    }

    // Copied onto the window's pixels where they were made for them; at a
    // whole scale that is the stretch to the bounds.
    if (const auto& image = rowBackground.scaledImage;
        image.isValid() && rowBackground.bounds.getWidth() > 0.0f && rowBackground.bounds.getHeight() > 0.0f)
        drawImageWithinClip (g, image,
                             pixels.isWhole()
                                 ? juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                                       .getTransformToFit (image.getBounds().toFloat(), rowBackground.bounds)
                                 : pixels.fromCache().translated (rowBackground.bounds.getPosition()));

    // The cropped image starts at its own origin, so it is first moved back to its place in the
    // cache and then mapped to the row. At scale 2, ink starting at (100, 40) lands at (50, 20).
    if (glowImage.isValid() && effectIcon.getSvgText().isNotEmpty() && ! glowInk.isEmpty())
        drawImageWithinClip (
            g, glowImage.getClippedImage (glowInk),
            juce::AffineTransform::translation (glowInk.getPosition().toFloat())
                .followedBy (pixels.isWhole()
                                 ? juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                                       .getTransformToFit (glowImage.getBounds().toFloat(), getLocalBounds().toFloat())
                                 : pixels.fromCache()));

    if (getIsCopyTarget())
    {
        g.setColour (juce::Colour (copyTargetColour));
        g.drawRoundedRectangle (0.5f, 0.5f, std::max (0.0f, (float) getWidth() - 1.0f),
                                std::max (0.0f, (float) getHeight() - 1.0f), 8.5f, 1.0f);
    }

    // The handle's dots are paths: drawn only when a paint reaches them, not
    // for each frame of a display in the row.
    if (! g.clipRegionIntersects ({ 8, 38, 9, 32 }))
        return;

    // The handle comes last because the clip test above leaves the method; drawing added below it
    // would be missed by paints that do not touch the handle.
    g.setColour (juce::Colour (isHandleHovered() ? handleHoverColour : handleColour));

    // The last dots start at y 39 + 5 * 5 = 64 and end at 66, the right column ends at x 16. All
    // lie within the tested area, x 8 to 17 and y 38 to 70, which has to move along with them.
    for (const auto x : { 9.0f, 14.0f })
        for (int row = 0; row < 6; ++row)
            g.fillEllipse (x, 39.0f + 5.0f * (float) row, 2.0f, 2.0f);
}

void TVKMiniEffectGroupPanel::paintOverChildren (juce::Graphics& g)
{
    // The panel's flag covers the slot's and the whole rack's bypass, so either one shades the
    // row.
    if (effectPanel == nullptr || ! effectPanel->isBypassed)
        return;

    // Starts right of the switch and the dropdown, which end at x 25 and 126, so both stay
    // unshaded. On a row 994 wide it ends at 134 + 859 = 993, one pixel before the edge. Just the
    // two right corners are rounded.
    juce::Path shade;
    shade.addRoundedRectangle ((float) shadeLeft, 1.0f, (float) (getWidth() - 135), (float) (getHeight() - 2), 7.0f,
                               7.0f, false, true, false, true);
    g.setColour (juce::Colour (shadeColour).withAlpha ((juce::uint8) 0x80));
    g.fillPath (shade);
}

bool TVKMiniEffectGroupPanel::isInDragHandle (juce::Point<float> position) const
{
    // The whole strip under the switch counts, not just the dots. The right and bottom limits are
    // exclusive: (24.9, 25) is inside, (25, 30) is not.
    return position.x >= 0.0f && position.x < 25.0f && position.y >= 25.0f && position.y < (float) getHeight();
}
