/*
 * Shows one entry of the list box's rows and lets the user edit it. bindToRow copies the entry
 * into connection and ties the controls to node-state properties if it is valid, or else leaves
 * them holding plain values. A menu choice runs through showMenu, applyMenuResult and
 * applyConnection, which passes the old connection and the new ends to the modulation manager,
 * stores the result in the same entry and has the row refreshed. updateControlStates derives
 * enabling, plate and shadow from connection and the bypass toggle, so it must run after either
 * changes.
 */
#include "ui/modulation/matrix/TVKModMatrixRow.h"

#include "constants/TVKNodeNames.h"
#include "graph/interface/TVKGraphFace.h"
#include "graph/modulation/TVKModulatorQuickViewState.h"
#include "parameters/TVKParameterManager.h"
#include "parameters/TVKParameterSpec.h"
#include "ui/kit/TVKCachedComponentImage.h"
#include "ui/kit/TVKColours.h"
#include "ui/modulation/matrix/TVKModMatrixIcons.h"
#include "ui/modulation/matrix/TVKModMatrixListBox.h"

namespace
{
void setColours (TVKButton& button, juce::Colour off, juce::Colour offHover, juce::Colour on, juce::Colour onHover)
{
    auto* style = button.getStyle();
    style->colourOff = off;
    style->colourOffHover = offHover;
    style->colourOn = on;
    style->colourOnHover = onHover;
}

std::unique_ptr<TVKButton> makeTextButton (TVKProcessorInterface* processorToUse)
{
    auto button = std::make_unique<TVKButton> (processorToUse);
    button->setStyle (TVKButtonStyles::textOne);
    // A click opens a menu, so the button must not keep a toggled state; its on and off colours
    // are the same as well.
    button->setClickingTogglesState (false);
    setColours (*button, TVKColours::grey2, TVKColours::grey4, TVKColours::grey2, TVKColours::grey4);
    button->setButtonText ("---");
    return button;
}

// Counts as zero whatever is no larger in size than the smallest normal float, about 1.18e-38: 0
// and denormals pass, 0.001 and -0.5 do not.
bool isSmallerThanNormal (float value)
{
    return std::abs (value) <= std::numeric_limits<float>::min();
}
} // namespace

//==============================================================================
TVKModMatrixRow::Backplate::Backplate (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    TVKCachedComponentImage::setBuffered (*this, true);
    setInterceptsMouseClicks (false, false);
    shadow->setShadowType (20);
    // setLit returns early on an equal state, so this first image has to match the value lit
    // starts with.
    image = getPlateImage (true);
}

// The two plates are shared by the rows through JUCE's image cache, one key for each. When the
// cache no longer holds a plate it returns an invalid image, and the plate is drawn again.
juce::Image TVKModMatrixRow::Backplate::getPlateImage (bool shouldBeLit)
{
    // Keys of their own for the two plates of every row.
    const juce::int64 key = shouldBeLit ? 0x4d4d52504c4954LL : 0x4d4d5250554e4cLL;
    auto plate = juce::ImageCache::getFromHashCode (key);
    if (plate.isValid())
        return plate;

    plate = juce::Image (juce::Image::ARGB, imageWidth, imageHeight, true);
    juce::Graphics g (plate);
    // The 2-pixel outline is centred on the edge of this area, so half of it falls outside; the
    // 1-pixel margin keeps that half from being cut off.
    const auto area = plate.getBounds().toFloat().reduced (1.0f);
    constexpr float corner = 18.0f;
    const auto top = shouldBeLit ? juce::Colour (0xFF3A424E) : juce::Colour (0xFF2C3139);
    const auto bottom = shouldBeLit ? juce::Colour (0xFF2E353F) : juce::Colour (0xFF24282E);
    g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, static_cast<float> (imageHeight), false));
    g.fillRoundedRectangle (area, corner);
    g.setColour (shouldBeLit ? TVKColours::grey6 : TVKColours::grey8);
    g.drawRoundedRectangle (area, corner, 2.0f);
    juce::ImageCache::addImageToCache (plate, key);
    return plate;
}

void TVKModMatrixRow::Backplate::showShadow (bool show)
{
    // updateControlStates calls this on each refresh, so an unchanged state returns before it
    // costs a repaint.
    if (shadow->isShadowShown() == show)
        return;

    shadow->setShadowVisible (show);
    shadow->repaint();
}

bool TVKModMatrixRow::Backplate::isShadowShown() const
{
    return shadow->isShadowShown();
}

void TVKModMatrixRow::Backplate::setLit (bool shouldBeLit)
{
    if (lit == shouldBeLit)
        return;

    lit = shouldBeLit;
    image = getPlateImage (lit);
    repaint();
}

void TVKModMatrixRow::Backplate::paint (juce::Graphics& g)
{
    g.drawImage (image, getLocalBounds().toFloat());
}

void TVKModMatrixRow::Backplate::resized()
{
    juce::Path outline;
    // Radius 9 is in component units, while the plate's 18 is in image pixels and is scaled by
    // paint. The two outlines agree as long as the image is twice the component's size.
    outline.addRoundedRectangle (getLocalBounds().toFloat(), 9.0f);
    shadow->setShadowPath (outline);
}

//==============================================================================
TVKModMatrixRow::TVKModMatrixRow (TVKProcessorInterface* processorToUse, TVKModMatrixListBox& owner)
    : TVKComponent (processorToUse), TVKModulationManager::Listener (processorToUse),
      TVKModulationHighlightState::Listener (processorToUse), ownerListBox (owner)
{
    backplate = std::make_unique<Backplate> (processorToUse);

    bypassButton = std::make_unique<TVKButton> (processorToUse);
    bypassButton->setStyle (TVKButtonStyles::flatSvg);
    bypassButton->getStyle()->icon =
        TVKSVGIcon (TVKModMatrixIcons::bypass, TVKModMatrixIcons::sizeOf (TVKModMatrixIcons::bypass));
    bypassButton->onIconAngle = bypassOnAngle;
    setColours (*bypassButton, TVKColours::violet2, TVKColours::violet1, TVKColours::grey5, TVKColours::grey7);

    sourceButton = makeTextButton (processorToUse);

    bipolarButton = std::make_unique<TVKButton> (processorToUse);
    bipolarButton->setStyle (TVKButtonStyles::flatDualSvg);
    bipolarButton->getStyle()->icon =
        TVKSVGIcon (TVKModMatrixIcons::unipolar, TVKModMatrixIcons::sizeOf (TVKModMatrixIcons::unipolar));
    bipolarButton->getStyle()->secondIcon =
        TVKSVGIcon (TVKModMatrixIcons::bipolar, TVKModMatrixIcons::sizeOf (TVKModMatrixIcons::bipolar));
    setColours (*bipolarButton, TVKColours::grey2, TVKColours::grey4, TVKColours::grey2, TVKColours::grey4);

    skewWidget = std::make_unique<TVKModMatrixSkewWidget> (processorToUse);
    destinationButton = makeTextButton (processorToUse);
    amountSlider = std::make_unique<TVKModMatrixPropertySlider> (processorToUse);
    depthSourceButton = makeTextButton (processorToUse);
    depthRangeSlider = std::make_unique<TVKModMatrixPropertySlider> (processorToUse);

    // The order is also the stacking order: the backplate comes first and so lies behind the
    // controls.
    for (juce::Component* child : std::initializer_list<juce::Component*> {
             backplate.get(), bypassButton.get(), bipolarButton.get(), skewWidget.get(), sourceButton.get(),
             destinationButton.get(), depthSourceButton.get(), amountSlider.get(), depthRangeSlider.get() })
        addAndMakeVisible (child);

    // An incomplete row has no connection to report, so it just refreshes itself. For a valid one
    // the message names the parameter and modulator, the pair that connectionBypassChanged
    // compares.
    bypassButton->onClick = [this]
    {
        if (connection.valid)
            processor->getModulationManager()->sendConnectionBypassChangedMessage (connection.parameter,
                                                                                   connection.modulator);
        updateControlStates();
    };
    bipolarButton->onExternalChange = [this] { updateBipolarDisplay(); };
    bipolarButton->onClick = [this]
    {
        // The condition holds only while the button watches no tree. Then its toggle state is the
        // sole record of the mode and the click must refresh the display itself; a bound button
        // does so through onExternalChange.
        if (! bipolarButton->watchedTreeIds.isEmpty() == false)
            updateBipolarDisplay();
    };
    sourceButton->onClick = [this] { showMenu (Chooser::source); };
    destinationButton->onClick = [this] { showMenu (Chooser::destination); };
    depthSourceButton->onClick = [this] { showMenu (Chooser::depthSource); };

    updateControlStates();
}

TVKModMatrixRow::~TVKModMatrixRow()
{
    // Released in the reverse order of creation, while the rest of the row is still whole. The
    // button callbacks capture this, so the controls should not outlive the members those
    // callbacks use.
    depthRangeSlider.reset();
    depthSourceButton.reset();
    amountSlider.reset();
    destinationButton.reset();
    skewWidget.reset();
    bipolarButton.reset();
    sourceButton.reset();
    bypassButton.reset();
    backplate.reset();
}

void TVKModMatrixRow::resized()
{
    const auto b = backplateBounds;
    // Puts the 32-high text buttons one pixel above the middle: a height of 44 gives an offset of
    // 5, so they span 5 to 37 around 21.
    const auto textY = b.getY() + b.getHeight() / 2 - 17;
    backplate->setBounds (b);
    bypassButton->setBounds (b.getX() + 5, 10, 24, 24);
    sourceButton->setBounds (b.getX() + 34, textY, 98, 32);
    bipolarButton->setBounds (b.getX() + 132, 4, 33, 36);
    skewWidget->setBounds (b.getX() + 173, 4, 33, 36);
    destinationButton->setBounds (b.getX() + 217, textY, 154, 32);
    // The sliders keep the size they gave themselves, 136 by 30, and their x is in row
    // coordinates. Moving backplateBounds shifts the buttons but not the sliders, so these
    // positions must be changed along with it.
    amountSlider->setTopLeftPosition (392, 12);
    depthSourceButton->setBounds (b.getX() + 520, textY, 105, 32);
    depthRangeSlider->setTopLeftPosition (645, 12);
}

juce::String TVKModMatrixRow::sourceText (int modulator)
{
    return TVKModulation::isModulator (modulator)
               ? TVKConstants::getNodeDisplayName (TVKModulation::nodeForModulator (modulator))
               : juce::String ("---");
}

juce::String TVKModMatrixRow::getDestinationText (int parameter)
{
    if (parameter < 0)
        return "---";

    const auto name = getParameterSpec (parameter).name;
    // Cuts the name at the last "Macro", in whatever case, so "Drive Macro 2" becomes "Drive "
    // with its trailing space. Without a match the index is -1 and the whole name is used.
    const auto at = name.lastIndexOfIgnoreCase ("Macro");
    return at >= 0 ? name.substring (0, at) : name;
}

void TVKModMatrixRow::setButtonText (TVKButton& button, const juce::String& text)
{
    if (button.getButtonText() == text)
        return;

    button.setButtonText (text);
    button.repaint();
}

// Points the row at an entry and brings each control in line with it. It may run again and again
// on the same component as the list reuses it, so nothing from the previous entry may linger in
// the bindings or the indices.
void TVKModMatrixRow::bindToRow (int rowNumber)
{
    rowIndex = rowNumber;
    // A row number outside the list leaves the previous connection in place; rowIndex still takes
    // the new number, which is why applyConnection checks it again.
    if (juce::isPositiveAndBelow (rowNumber, static_cast<int> (ownerListBox.rows.size())))
        connection = ownerListBox.rows[static_cast<size_t> (rowNumber)];

    // Detaching comes before any value is set. The setValue calls below notify, and a slider still
    // bound to the previous connection would write this entry's amount into that connection's
    // property.
    bypassButton->detachFromValueTrees();
    amountSlider->detachFromValueTrees();
    bipolarButton->detachFromValueTrees();
    skewWidget->detachFromValueTrees();
    depthRangeSlider->detachFromValueTrees();

    // The units are set before the values, so the labels are formatted for the new destination.
    updateSliderConverters();

    if (! connection.valid)
    {
        bypassButton->setToggleState (connection.bypassed, juce::sendNotificationSync);
        bipolarButton->setToggleState (connection.bipolar, juce::sendNotificationSync);
        // An unbound widget keeps its skew in localSkew; the curve is rebuilt only when that
        // number changes.
        if (skewWidget->localSkew != connection.remapSkew)
        {
            skewWidget->localSkew = connection.remapSkew;
            skewWidget->updateCurve (connection.remapSkew);
        }
        amountSlider->setValue (connection.amount, juce::sendNotificationSync);
        depthRangeSlider->setValue (connection.depthRange, juce::sendNotificationAsync);
    }
    else if (auto* parameter = processor->getParameterManager()->getParameter (connection.parameter))
    {
        const auto node = parameter->getSpec().nodeID;
        const auto m = connection.modulator;
        // All five properties live on the destination parameter's node and are keyed by kind and
        // source modulator. That includes the depth range, which is looked up with the source m
        // and not with the depth modulator.
        const auto id = [parameter, m] (TVKModulationPropertyKind kind)
        { return parameter->getModulationPropertyID (static_cast<int> (kind), m); };

        bypassButton->attachToValueTree (node, id (TVKModulationPropertyKind::bypass));
        amountSlider->attachToValueTree (node, id (TVKModulationPropertyKind::amount));
        bipolarButton->attachToValueTree (node, id (TVKModulationPropertyKind::bipolar));
        skewWidget->attachToValueTree (node, id (TVKModulationPropertyKind::remapSkew));
        depthRangeSlider->attachToValueTree (node, id (TVKModulationPropertyKind::depthRange));
        updateBipolarDisplay();
    }

    amountSlider->modulatorIndex = connection.modulator;
    amountSlider->parameterIndex = connection.parameter;
    // The depth slider previews the modulator that drives the depth, not the row's source. With
    // none chosen the index is -1, which turns its preview off.
    depthRangeSlider->modulatorIndex = connection.depthModulator;
    depthRangeSlider->parameterIndex = connection.parameter;

    setButtonText (*sourceButton, sourceText (connection.modulator));
    setButtonText (*depthSourceButton, sourceText (connection.depthModulator));
    setButtonText (*destinationButton, getDestinationText (connection.parameter));

    // Comes last because it reads the toggle states and the connection set above.
    updateControlStates();
}

void TVKModMatrixRow::connectionBypassChanged (int parameter, int modulator)
{
    if (parameter == connection.parameter && modulator == connection.modulator)
        updateControlStates();
}

// Both sliders use the destination's current mapping, since amount and depth range are distances
// on that same parameter. Without a destination, or with a mapping that cannot be shown in its own
// unit, they fall back to percent.
void TVKModMatrixRow::updateSliderConverters()
{
    auto* parameter =
        connection.parameter >= 0 ? processor->getParameterManager()->getParameter (connection.parameter) : nullptr;
    for (auto* slider : { amountSlider.get(), depthRangeSlider.get() })
    {
        if (parameter == nullptr)
        {
            slider->setDefaultConverter();
            continue;
        }

        const auto mapping = parameter->getCurrentMappingIndex();
        const auto& mappings = parameter->getSpec().mappings;
        if (TVKModMatrixPropertySlider::isConverterSupported (mapping, mappings))
            slider->setConverterFromMapping (mapping, mappings);
        else
            slider->setDefaultConverter();
    }
}

// Sets a common state for all children first and then corrects the exceptions, so the order of the
// blocks matters. Example: an unbypassed row with source 3 and no destination gets a lit plate
// without a shadow, and its choosers, polarity button and skew widget are enabled, while the
// bypass button and both sliders are not.
void TVKModMatrixRow::updateControlStates()
{
    const auto bypassed = bypassButton->getToggleState();
    const auto active = connection.valid && ! bypassed;
    const auto hasModulator = connection.modulator >= 0;
    const auto hasParameter = connection.parameter >= 0;
    const auto hasDepth = connection.depthModulator >= 0;

    backplate->showShadow (active);
    backplate->setLit (! bypassed && hasModulator);

    for (auto* child : getChildren())
        child->setEnabled (active);

    // An incomplete row keeps its choosers open even when bypassed, or it could not be completed.
    // A bypassed valid connection keeps only its bypass button.
    const auto choosersEnabled = ! connection.valid || ! bypassed;
    sourceButton->setEnabled (choosersEnabled);
    destinationButton->setEnabled (choosersEnabled);
    depthSourceButton->setEnabled (choosersEnabled);
    bypassButton->setEnabled (connection.valid);

    // Lets an incomplete row be prepared in advance: polarity and skew need a source, the amount
    // needs a destination. The depth range also needs a valid connection.
    if (! bypassed)
    {
        bipolarButton->setEnabled (hasModulator);
        skewWidget->setEnabled (hasModulator);
        amountSlider->setEnabled (hasParameter);
        depthRangeSlider->setEnabled (hasDepth && connection.valid);
    }

    // The amount's unit comes from the destination, so without one the number would mean nothing
    // and is hidden.
    amountSlider->valueLabel.setVisible (hasParameter);
    depthRangeSlider->valueLabel.setVisible (hasDepth);

    updateBipolarDisplay();
    repaint();
}

// Passes the polarity on to the amount slider's fill and the skew curve. While a tree is watched
// the property decides; otherwise the button's toggle state does. Each target is redrawn only when
// its mode differs.
void TVKModMatrixRow::updateBipolarDisplay()
{
    const auto bipolar = bipolarButton->watchedTreeIds.isEmpty() == false
                             ? static_cast<bool> (bipolarButton->getPropertyValue())
                             : bipolarButton->getToggleState();

    if (amountSlider->layer.bipolarDisplay != bipolar)
    {
        amountSlider->layer.bipolarDisplay = bipolar;
        amountSlider->layer.repaint();
    }

    if (skewWidget->isBipolar != bipolar)
    {
        skewWidget->isBipolar = bipolar;
        skewWidget->updateCurve (skewWidget->getSkew());
    }
}

// Gives the current value behind a chooser, with a negative number standing for no choice.
int TVKModMatrixRow::valueOf (Chooser chooser) const
{
    switch (chooser)
    {
        case Chooser::source:
            return connection.modulator;
        case Chooser::destination:
            return connection.parameter;
        case Chooser::depthSource:
            return connection.depthModulator;
    }
    return -1;
}

// Decides which menu items can be picked, given the other two ends of the row. The item for no
// choice stays available, so an end can be cleared.
bool TVKModMatrixRow::isItemEnabled (Chooser chooser, int id)
{
    if (id == TVKModMatrixListBox::noChoiceId)
        return true;

    const auto value = id - TVKModMatrixListBox::idOffset;
    auto* manager = processor->getModulationManager();
    const auto p = connection.parameter;

    switch (chooser)
    {
        case Chooser::source:
            // One modulator cannot be both the source and the depth source of a row; the
            // depthSource case has the mirrored test.
            if (value == connection.depthModulator)
                return false;
            return p < 0 || manager->canConnect (p, value);

        case Chooser::destination:
            // Rules out parameters on the depth modulator's own node, which would let that
            // modulator act on itself.
            if (connection.depthModulator >= 0 &&
                getParameterSpec (value).nodeID == TVKModulation::nodeForModulator (connection.depthModulator))
                return false;
            return connection.modulator < 0 || manager->canConnect (value, connection.modulator);

        case Chooser::depthSource:
        {
            if (value == connection.modulator)
                return false;
            // Without a destination there is no node or input channel to test, so the remaining
            // modulators are all open.
            if (p < 0)
                return true;

            const auto spec = getParameterSpec (p);
            if (spec.nodeID == TVKModulation::nodeForModulator (value))
                return false;
            if (! spec.isModulatable)
                return true;

            // Each modulator has its own input channel in the depth block, counted from 0, so
            // value 3 tests the fourth channel. If that input is already connected, the item is
            // disabled.
            return ! processor->getGraphFace()->isInputConnected (
                spec.nodeID, spec.firstModulationChannel + TVKModulation::depthChannelOffset + value);
        }
    }
    return true;
}

juce::PopupMenu TVKModMatrixRow::prepareMenu (Chooser chooser)
{
    // This takes a copy of the shared menu. Ticks and disabled items depend on the row and
    // chooser, and set on the shared menu they would show up in other rows. Source and depth
    // source start from the same menu.
    auto menu = chooser == Chooser::destination ? ownerListBox.destinationMenu->menu : ownerListBox.sourceMenu->menu;
    const auto value = valueOf (chooser);
    const auto ticked = value < 0 ? TVKModMatrixListBox::noChoiceId : value + TVKModMatrixListBox::idOffset;
    TVKModMatrixListBox::prepareModMatrixMenu (
        menu, ticked, [this, chooser] (int id) { return isItemEnabled (chooser, id); }, "---");
    return menu;
}

void TVKModMatrixRow::showMenu (Chooser chooser)
{
    auto* button = chooser == Chooser::source        ? sourceButton.get()
                   : chooser == Chooser::destination ? destinationButton.get()
                                                     : depthSourceButton.get();
    const auto value = valueOf (chooser);
    const auto ticked = value < 0 ? TVKModMatrixListBox::noChoiceId : value + TVKModMatrixListBox::idOffset;
    // Remembers the ends as they were when the menu opened. The callback compares only the three
    // indices, so a changed amount does not discard the choice, but a row now showing another
    // connection does.
    const auto shown = connection;

    prepareMenu (chooser).showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (button).withItemThatMustBeVisible (ticked),
        [safeThis = juce::Component::SafePointer<TVKModMatrixRow> (this), chooser, shown] (int result)
        {
            // The list may have rebound or deleted the row meanwhile.
            if (safeThis == nullptr || safeThis->connection.modulator != shown.modulator ||
                safeThis->connection.parameter != shown.parameter ||
                safeThis->connection.depthModulator != shown.depthModulator)
                return;

            safeThis->applyMenuResult (chooser, result);
        });
}

void TVKModMatrixRow::applyMenuResult (Chooser chooser, int result)
{
    // JUCE reports 0 when a menu is dismissed without a choice.
    if (result == 0)
        return;

    // The item for no choice has no case of its own, so its id must lie below idOffset to arrive
    // as a negative index.
    const auto chosen = result - TVKModMatrixListBox::idOffset;
    switch (chooser)
    {
        case Chooser::source:
            applyConnection (chosen, connection.parameter, connection.depthModulator);
            break;
        case Chooser::destination:
            applyConnection (connection.modulator, chosen, connection.depthModulator);
            break;
        case Chooser::depthSource:
            applyConnection (connection.modulator, connection.parameter, chosen);
            break;
    }
}

// Takes the complete new set of ends, a negative index meaning none, and moves the row's
// connection there with its settings. Choosing no source or destination leaves the row incomplete.
void TVKModMatrixRow::applyConnection (int newModulator, int newParameter, int newDepthSource)
{
    auto* manager = processor->getModulationManager();

    TVKModulationConnection old;
    if (connection.valid)
    {
        // connection is a copy made at binding, and edits since then went to the properties, so
        // the manager is asked for its present state. The copy serves only if the manager no
        // longer has the connection.
        old = manager->getConnection (connection.parameter, connection.modulator);
        if (! old.valid)
            old = connection;
    }
    else
    {
        // In an incomplete row the controls hold the settings and no property does, so they are
        // collected here. Without this, an amount set before the last end was chosen would be
        // lost.
        connection.bypassed = bypassButton->getToggleState();
        connection.bipolar = bipolarButton->getToggleState();
        connection.remapSkew = skewWidget->getSkew();
        connection.amount = static_cast<float> (amountSlider->getValue());
        connection.depthRange = static_cast<float> (depthRangeSlider->getValue());
        old = connection;
    }

    // Choosing the ticked item again changes nothing. This return comes before updatesSuppressed
    // is raised.
    if (old.modulator == newModulator && old.parameter == newParameter && old.depthModulator == newDepthSource)
        return;

    // Source 3 with destination -1 is not complete. Once both are there, an untouched amount of 0
    // is replaced by amountForNewConnection, while one already set to 0.25 stays.
    const auto complete = newModulator >= 0 && newParameter >= 0;

    // A row filled in without an amount of its own starts at the usual one.
    if (! old.valid && complete && newDepthSource < 0 && ! old.hasDepthModulation && isSmallerThanNormal (old.amount))
        old.amount = amountForNewConnection;

    // Raised until the row has been refreshed, because rows still holds the old entry during the
    // move. A return added in between would have to lower it again.
    ownerListBox.updatesSuppressed = true;
    const auto made = manager->moveConnection (old, newModulator, newParameter, newDepthSource);

    if (juce::isPositiveAndBelow (rowIndex, static_cast<int> (ownerListBox.rows.size())))
    {
        // The result goes into the same slot, so the row keeps its place, and it must be stored
        // before refreshRows runs.
        ownerListBox.rows[static_cast<size_t> (rowIndex)] = made;
        ownerListBox.refreshRows();
    }

    // A row past the end of a shortened list would be deleted by its rebinding.
    auto& owner = ownerListBox;
    // The count is read again because the refresh may have changed it. From here on the code uses
    // only locals and arguments, not members of the row.
    if (juce::isPositiveAndBelow (rowIndex, owner.getNumRows()))
        owner.refreshComponentForRow (rowIndex, false, this);
    owner.updatesSuppressed = false;

    // A half-chosen row has no modulator and parameter pair to show, so the quick view is told
    // only once both ends are set.
    if (complete)
        manager->quickViewState->showModulatorAfterConnect (newParameter, newModulator);
}
