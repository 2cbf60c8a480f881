#include "ui/controls/knobs/TVKKnobContainer.h"

#include <algorithm>
#include <array>

#include "constants/TVKMessageNames.h"
#include "constants/TVKNodeNames.h"
#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "graph/modulation/TVKModulationManager.h"
#include "graph/modulation/TVKModulationMatrixState.h"
#include "graph/modulation/TVKModulatorQuickViewState.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "parameters/TVKParameterManager.h"
#include "services/TVKAnalyticsManager.h"
#include "ui/controls/knobs/TVKKnobStyleFactory.h"
#include "ui/controls/knobs/TVKRotaryModulationRings.h"
#include "ui/controls/knobs/TVKSliderModulationLines.h"
#include "ui/controls/labels/TVKParameterLabel.h"
#include "ui/controls/labels/TVKPropertyLabel.h"
#include "ui/controls/menus/TVKParameterContextMenu.h"
#include "ui/controls/modulation/TVKModulationAssignmentDropdown.h"
#include "ui/controls/modulation/TVKModulationSlider.h"
#include "ui/kit/TVKCachedComponentImage.h"
#include "ui/kit/TVKEditorInterface.h"
#include "ui/kit/TVKPointer.h"

namespace
{
constexpr int numModulators = TVKModulationSnapshot::numModulators;
constexpr int macroTextCase = 4;
constexpr int previewDisplayMode = 3;
const juce::String modulationSourceDescription { "modulation source" };
const juce::Identifier macroNameProperty { "MacroName" };
const juce::String modulationSliderID { "ModSlider" };

// Parameter label display modes.
constexpr int nameMode = 0;
constexpr int valueMode = 1;
constexpr int modulationMode = 2;

// Label geometry: the default line sits 20 px above the bottom, 16 high; a
// style's own top gives a 14 px line.
constexpr int defaultLabelRise = 20;
constexpr int defaultLabelHeight = 16;
constexpr int styledLabelHeight = 14;

// The backplate reaches this far beyond the modulation slider and arrow.
constexpr int backplateMargin = 4;
constexpr float backplateStroke = 8.0f;

// A pointer over the component that counts: a mouse, or a touch still down.
bool isLivePointerOver (const juce::Component& component)
{
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.getComponentUnderMouse() == &component && (source.isDragging() || ! source.isTouch()))
            return true;

    return false;
}

// Any component's top-left in the enclosing editor (unscaled) with its size
// times the editor's scale; empty without an editor.
juce::Rectangle<float> scaledAreaInEditor (const juce::Component& component)
{
    const auto enclosing = TVKEditorInterface::findEnclosing (component);

    if (enclosing.editor == nullptr)
        return {};

    const auto topLeft = enclosing.component->getLocalPoint (&component, juce::Point<float>());
    const auto scale = (float) enclosing.editor->getEditorScaleFactor();
    return { topLeft.x, topLeft.y, (float) component.getWidth() * scale, (float) component.getHeight() * scale };
}

struct VerticalGrowth
{
    int style, up, taller;
};

// How much taller the matrix's highlight of a thin slider is than the slider.
constexpr VerticalGrowth areaGrowth[] { { 9, 2, 4 }, { 12, 4, 8 }, { 13, 5, 10 }, { 14, 2, 4 }, { 15, 5, 10 } };

struct HorizontalInset
{
    int style, inset, narrower;
};

// The part of the knob rectangle that the matrix highlights as the knob.
constexpr HorizontalInset knobInsets[] { { 0, 10, 20 }, { 3, 24, 48 }, { 9, 6, 12 }, { 13, 22, 44 }, { 15, 22, 44 } };

bool isModulationSourceDescription (const juce::var& description)
{
    return description.isArray() && description.size() >= 2 && description[0].toString() == modulationSourceDescription;
}
} // namespace

TVKKnobContainer::TVKKnobContainer (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse),
      TVKParameterControlBase (processorToUse), TVKModulationHighlightState::Listener (processorToUse),
      knob (processorToUse, this)
{
    addMouseListener (&mouseWatcher, true);

    for (const auto* name : { &TVKMessageNames::PRESET_LOAD_FINISHED, &TVKMessageNames::BEGIN_CUSTOM_MOD_CHANGES,
                              &TVKMessageNames::CUSTOM_MOD_CHANGED, &TVKMessageNames::END_CUSTOM_MOD_CHANGES })
        subscribe (*name);

    isLockable = true;
    addAndMakeVisible (knob);
    knob.toBack();

    parameterLabel = std::make_unique<TVKParameterLabel> (processorToUse);
    propertyLabel = std::make_unique<TVKPropertyLabel> (processorToUse);

    for (juce::Label* label : labels())
    {
        label->setEditable (true, false, false);
        label->setJustificationType (juce::Justification::centred);
        label->setWantsKeyboardFocus (false);
        TVKCachedComponentImage::setBuffered (*label, true);
        addChildComponent (*label);
    }

    modulationSlider = std::make_unique<TVKModulationSlider> (processorToUse, this);
    modulationSlider->onViewInModMatrix = [this] { selectParameterInMatrix(); };
    addChildComponent (*modulationSlider);
    modulationDropdown = std::make_unique<TVKModulationAssignmentDropdown> (processorToUse);
    modulationDropdown->onViewInModMatrix = [this] { selectParameterInMatrix(); };
    addChildComponent (*modulationDropdown);

    setStyle (defaultStyle);
    setWantsKeyboardFocus (false);

    if (knob.layerGroup != nullptr)
        for (juce::Label* label : labels())
            label->setColour (juce::Label::textColourId, knob.layerGroup->getLabelColour());

    if (auto* graph = processorToUse->getGraphFace())
        graph->addGraphListener (this);

    setCallVBlankCallback (true);
}

// The children go before the knob, the knob before the bases; the watcher is
// taken off first so that no event reaches a half-destroyed container.
TVKKnobContainer::~TVKKnobContainer()
{
    if (auto* graph = processor->getGraphFace())
        graph->removeGraphListener (this);

    removeMouseListener (&mouseWatcher);
    modulationSlider->removeListener (this);
    modulationDropdown.reset();
    modulationSlider.reset();
    parameterLabel.reset();
    propertyLabel.reset();
}

void TVKKnobContainer::setStyle (int newStyle)
{
    style = newStyle;
    createKnobLayerGroup (knob, newStyle);
    auto* group = knob.layerGroup.get();

    if (group == nullptr)
        return;

    if (group->hasFixedSize())
        setSize (group->getFixedBounds().getWidth(), group->getFixedBounds().getHeight());

    parameterLabel->setVisible (group->showsParameterLabel() && macroIndex < 0);
    propertyLabel->setVisible (group->showsParameterLabel() && macroIndex >= 0);

    if (newStyle == dryWetStyle || newStyle == miniXYDryWetStyle)
    {
        parameterLabel->setFixedText ("Wet");

        if (parameterLabel->getFont() != group->getLabelFont())
        {
            parameterLabel->setFont (group->getLabelFont());
            parameterLabel->repaint();
        }

        if (newStyle == miniXYDryWetStyle)
            parameterLabel->setColour (juce::Label::textColourId, group->getLabelAccentColour());
    }
    else
    {
        parameterLabel->setFixedText ({});
    }

    showModulatorOnLayers();

    if (isListening)
        parameterModulatorConnectionChanged();

    resized();
}

void TVKKnobContainer::setMacroNodeID (int nodeID)
{
    const auto modulator = TVKModulation::modulatorForNode (nodeID);
    macroIndex = modulator;

    if (modulator < 0)
        return;

    propertyLabel->setTextCase (macroTextCase);
    propertyLabel->detachFromValueTrees();
    propertyLabel->attachToValueTree (nodeID, macroNameProperty);
    parameterLabel->setVisible (false);
    propertyLabel->setVisible (knob.layerGroup != nullptr && knob.layerGroup->showsParameterLabel());
}

void TVKKnobContainer::resized()
{
    auto* group = knob.layerGroup.get();

    if (group == nullptr)
        return;

    const auto before = getBounds();

    for (juce::Label* label : labels())
    {
        if (label->getFont() != group->getLabelFont())
        {
            label->setFont (group->getLabelFont());
            label->repaint();
        }

        if (label->getJustificationType() != group->getLabelJustification())
        {
            label->setJustificationType (group->getLabelJustification());
            label->repaint();
        }
    }

    modulationSlider->setBounds (group->getModulationSliderBounds());
    modulationDropdown->setBounds (group->getModulationDropdownBounds());

    if (group->hasFixedSize())
    {
        // Setting the size lays out again from here; the centre stays the one
        // the owner gave.
        setSize (group->getFixedBounds().getWidth(), group->getFixedBounds().getHeight());
        setCentrePosition (before.getX() + before.getWidth() / 2, before.getY() + before.getHeight() / 2);
    }

    knob.setBounds (group->getKnobBounds());
    layOutLabels();
}

void TVKKnobContainer::layOutLabels()
{
    auto* group = knob.layerGroup.get();
    const auto w = getWidth();
    const auto h = getHeight();
    const auto labelWidth = group->getLabelWidthProportion() * (float) w;
    const auto truncatedWidth = (int) labelWidth;
    const auto labelY = group->getLabelY();
    auto top = labelY != 0 ? labelY : h - defaultLabelRise;
    auto height = labelY != 0 ? styledLabelHeight : defaultLabelHeight;
    auto left = 0;

    if (group->getLabelPlacement() == 1)
    {
        const auto knobBounds = group->getKnobBounds();
        left = knobBounds.getX() + knobBounds.getWidth() / 2 - truncatedWidth / 2;
    }
    else if (group->getLabelPlacement() == 0)
    {
        left = w / 2 - truncatedWidth / 2;
    }

    auto width = truncatedWidth;

    // The design's own label places of the mini knobs and the dry/wet sliders.
    switch (style)
    {
        case 4:
        case 5:
            top += 4;
            height -= 3;
            break;
        case 13:
            left = w - 59;
            top = 2;
            width = 35;
            height = h - 6;
            break;
        case 15:
            left = w - 42;
            top = 0;
            width = 40;
            height = h;
            break;
        case 17:
            left = 168;
            top = 13;
            width = 36;
            height = 16;
            break;
        default:
            break;
    }

    const juce::Rectangle<int> area (left, top, width, height);
    parameterLabel->setBounds (area);
    propertyLabel->setBounds (area);
}

void TVKKnobContainer::paint (juce::Graphics& g)
{
    if (modulationBackplateColour.getAlpha() == 0)
        return;

    g.setColour (modulationBackplateColour);

    if (modulationSlider->isVisible())
        g.fillRect (modulationSlider->getBounds().expanded (backplateMargin));

    if (modulationDropdown->isVisible() && ! modulationDropdown->arrowPath.isEmpty())
    {
        auto outline = modulationDropdown->arrowPath;
        outline.applyTransform (juce::AffineTransform::translation (modulationDropdown->getPosition().toFloat()));
        g.fillPath (outline);
        g.strokePath (
            outline, juce::PathStrokeType (backplateStroke, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

std::array<juce::Label*, 2> TVKKnobContainer::labels() const
{
    return { parameterLabel.get(), propertyLabel.get() };
}

bool TVKKnobContainer::isMacroPart (const juce::Component* source) const
{
    return macroIndex >= 0 && (dynamic_cast<const TVKParameterKnob*> (source) != nullptr ||
                               dynamic_cast<const TVKParameterLabel*> (source) != nullptr ||
                               dynamic_cast<const TVKPropertyLabel*> (source) != nullptr);
}

void TVKKnobContainer::containerMouseEnter (const juce::MouseEvent& event)
{
    joinFrameClock();

    if (! isEnabled())
        return;

    const auto* source = event.originalComponent;

    if (source == modulationSlider.get())
        parameterLabel->setDisplayMode (modulationMode, modulationSlider->shownModulator, 1.0f);
    else if (isMouseOver (true) && ! parameterLabel->isBeingEdited())
        parameterLabel->setDisplayMode (valueMode, -1, 1.0f);

    if (isMacroPart (source))
    {
        (void) processor->getModulationManager()->highlightState->setHighlightedModulator (macroIndex);
        processor->getMessageManager()->postMessage (TVKMessageNames::BEGIN_CUSTOM_MOD_CHANGES, macroIndex,
                                                     knob.getValue(), previewDisplayMode, juce::var());
    }
}

void TVKKnobContainer::containerMouseExit (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    const auto* source = event.originalComponent;

    if (source == modulationSlider.get())
        parameterLabel->setDisplayMode (nameMode, -1, 1.0f);
    else if (! isMouseOver (true) && ! parameterLabel->isBeingEdited() && ! isLivePointerOver (knob))
        parameterLabel->setDisplayMode (nameMode, -1, 1.0f);

    if (isMacroPart (source))
    {
        (void) processor->getModulationManager()->highlightState->unhighlightModulator (macroIndex);
        processor->getMessageManager()->postMessage (TVKMessageNames::END_CUSTOM_MOD_CHANGES);
    }
}

void TVKKnobContainer::containerMouseDown (const juce::MouseEvent& event)
{
    const auto* source = event.originalComponent;
    auto* manager = processor->getModulationManager();
    const auto macroPart = isMacroPart (source);

    if (macroPart)
    {
        manager->highlightState->setSelectedModulator (macroIndex);
        processor->getAnalyticsManager()->countEvent (macroEditEvent);
    }

    if (! isEnabled())
        return;

    if (event.mods.isRightButtonDown() && ! event.mods.isAltDown())
    {
        // The modulation slider has a menu of its own.
        if (isListening && (source == nullptr || source->getComponentID() != modulationSliderID))
        {
            TVKParameterContextMenu menu (*this, true);
            menu.selectInMatrix = [safeThis = juce::Component::SafePointer<TVKKnobContainer> (this)]
            {
                if (safeThis == nullptr)
                    return;

                if (safeThis->macroIndex >= 0)
                    safeThis->selectMacroInMatrix();
                else
                    safeThis->selectParameterInMatrix();
            };
            menu.showAndPerform (this, event.getEventRelativeTo (this));
            repaint();
        }

        return;
    }

    if (! manager->matrixViewAvailable)
        return;

    auto& matrix = *manager->matrixState;
    auto* bus = processor->getMessageManager();

    if (event.mods.isCtrlDown())
    {
        if (macroPart)
        {
            if (matrix.selectedModulator == macroIndex)
            {
                bus->postMessage (TVKMessageNames::CLOSE_MOD_MATRIX);
                return;
            }

            selectMacroInMatrix();
            bus->postMessage (TVKMessageNames::OPEN_MOD_MATRIX);
            return;
        }

        if (! isListening || ! parameter->getSpec().isModulatable)
            return;

        if (matrix.selectedParameter == parameterIndex)
        {
            bus->postMessage (TVKMessageNames::CLOSE_MOD_MATRIX);
            return;
        }

        selectParameterInMatrix();
        bus->postMessage (TVKMessageNames::OPEN_MOD_MATRIX);
        return;
    }

    // An open matrix follows the macro clicked.
    if (macroPart && (matrix.selectedModulator >= 0 || matrix.globalMatrixSelected))
        selectMacroInMatrix();
}

void TVKKnobContainer::containerMouseDoubleClick (const juce::MouseEvent& event)
{
    const auto& mods = event.mods;

    if (! isListening || event.originalComponent != &knob || mods.isShiftDown() || mods.isCtrlDown() ||
        mods.isAltDown() || mods.isRightButtonDown())
        return;

    setPlainValueFromControl (parameter->getCurrentMapping().defaultValue);
    showParameterValue();
}

bool TVKKnobContainer::isModulated()
{
    // Asked once per topology: connection notices and graph rebuilds forget the answer.
    if (modulatedAnswerFor == parameter)
        return modulatedAnswer;

    const auto& spec = parameter->getSpec();
    auto* graph = processor->getGraphFace();
    modulatedAnswer = false;

    for (int m = 0; m < numModulators && spec.isModulatable && ! modulatedAnswer; ++m)
        modulatedAnswer = graph->isInputConnected (spec.nodeID, spec.firstModulationChannel + m);

    modulatedAnswerFor = parameter;
    return modulatedAnswer;
}

void TVKKnobContainer::audioGraphRebuilt()
{
    joinFrameClock();

    modulatedAnswerFor = nullptr;
}

void TVKKnobContainer::leaveFrameClockWhenQuiet()
{
    // The caption follows the pointer and a preview; a modulation that was
    // just taken off settles on the audio thread, with no notice.
    const auto settled = ! isListening || ! parameter->getSpec().isModulatable ||
                         processor->getParameterManager()->getModulatedValue (parameterIndex) == parameter->getValue();

    if (parameterLabel->displayMode != nameMode || modulationPreviewActive || isMouseOverOrDragging (true) || ! settled)
    {
        quietFrames = 0;
        return;
    }

    if (++quietFrames >= quietFramesBeforeLeaving)
        setCallVBlankCallback (false);
}

void TVKKnobContainer::joinFrameClock()
{
    quietFrames = 0;
    setCallVBlankCallback (true);
}

void TVKKnobContainer::startAnimating()
{
    if (modulationAnimating)
        return;

    TVKCachedComponentImage::setBuffered (*this, false);

    // What moves is the modulation alone: a knob kept as a picture keeps its
    // other layers as pictures meanwhile.
    if (knob.layerGroup != nullptr && knob.layerGroup->isBufferedToImage())
        knob.layerGroup->setStillLayersBuffered (true);

    modulationAnimating = true;
}

void TVKKnobContainer::restoreImageCache()
{
    const auto buffered = knob.layerGroup != nullptr && knob.layerGroup->isBufferedToImage();

    if (buffered)
        knob.layerGroup->setStillLayersBuffered (false);

    TVKCachedComponentImage::setBuffered (*this, buffered);
    modulationAnimating = false;
}

void TVKKnobContainer::fillSnapshot (TVKModulationSnapshot& snapshot)
{
    auto* manager = processor->getModulationManager();
    auto* graph = processor->getGraphFace();
    const auto& spec = parameter->getSpec();

    snapshot.value = parameter->getValue();
    snapshot.modulatedValue = processor->getParameterManager()->getModulatedValue (parameterIndex);
    snapshot.connectedModulators.clear();

    // The manager's own connection test walks the graph's whole connection
    // list; the node's input links tell first which inputs are worth asking.
    for (int m = 0; m < numModulators; ++m)
        if (graph->isInputConnected (spec.nodeID, spec.firstModulationChannel + m) &&
            manager->isModulatorConnected (parameterIndex, m))
            snapshot.connectedModulators.push_back (m);

    std::fill (snapshot.amounts.begin(), snapshot.amounts.end(), 0.0f);
    std::fill (snapshot.liveValues.begin(), snapshot.liveValues.end(), 0.0f);
    std::fill (snapshot.depthRanges.begin(), snapshot.depthRanges.end(), 0.0f);
    std::fill (snapshot.depthSources.begin(), snapshot.depthSources.end(), 0.0f);

    auto* node = graph->getNodeFace (spec.nodeID);
    int row = -1;

    if (node != nullptr)
    {
        const auto& rows = node->getRowParameters();
        const auto found = std::find (rows.begin(), rows.end(), parameter);
        row = found != rows.end() ? (int) (found - rows.begin()) : -1;
    }

    for (const auto m : snapshot.connectedModulators)
    {
        const auto slot = (size_t) m;
        snapshot.amounts[slot] = manager->getModulationAmount (parameterIndex, m);
        snapshot.liveValues[slot] = row >= 0 ? node->getSlotAmount (row, m) : 0.0f;
        auto depthSource = -1;

        const auto depthChannel = spec.firstModulationChannel + numModulators + m;

        if (graph->isInputConnected (spec.nodeID, depthChannel))
            depthSource = TVKModulation::modulatorForNode (graph->getInputSourceNode (spec.nodeID, depthChannel));

        snapshot.depthSources[slot] = (float) depthSource;
        snapshot.depthRanges[slot] = manager->getDepthModulationRange (parameterIndex, m);
    }
}

void TVKKnobContainer::vBlankCallback()
{
    if (! isShowingOnDisplay() || ! isEnabled())
        return;

    // No exit may come for a pointer that left during a drop or faster than
    // the window's events: the value caption follows the pointer itself.
    if (parameterLabel->displayMode == valueMode && ! parameterLabel->isBeingEdited() &&
        ! juce::Desktop::getInstance().getMainMouseSource().isDragging() && ! TVKPointer::isOver (*this))
        parameterLabel->setDisplayMode (nameMode, -1, 1.0f);

    // A parameter that no modulator reaches only moves with its own value,
    // which repaints the knob anyway.
    if (! isListening || ! parameter->getSpec().isModulatable)
    {
        if (modulationAnimating)
            restoreImageCache();

        leaveFrameClockWhenQuiet();
        return;
    }

    if (isModulated())
    {
        startAnimating();
    }
    else
    {
        if (knob.modulationSnapshot.modulatedValue ==
            processor->getParameterManager()->getModulatedValue (parameterIndex))
        {
            if (modulationAnimating)
                restoreImageCache();

            leaveFrameClockWhenQuiet();
            return;
        }

        startAnimating();
    }

    quietFrames = 0;

    fillSnapshot (freshSnapshot);

    if (freshSnapshot != knob.modulationSnapshot)
    {
        std::swap (knob.modulationSnapshot, freshSnapshot);

        if (knob.layerGroup != nullptr)
            knob.layerGroup->repaintModulationLayer();

        // It draws the amounts, which the snapshot holds.
        modulationSlider->repaint();
    }

    if (! modulationPreviewActive && isMouseOverOrDragging (true) && ! isLivePointerOver (*modulationSlider) &&
        ! modulationDropdown->isMouseOver() && ! parameterLabel->isBeingEdited() &&
        (isMouseButtonDownAnywhere() || TVKPointer::isOver (*this)))
        parameterLabel->setDisplayMode (valueMode, -1, 1.0f);
}

void TVKKnobContainer::parameterValueChanged (float, float)
{
    joinFrameClock();

    repaint();

    if (isMouseOverOrDragging (true))
    {
        if (isLivePointerOver (*modulationSlider) || isLivePointerOver (*modulationDropdown) ||
            parameterLabel->isBeingEdited())
            parameterLabel->setDisplayMode (nameMode, -1, 1.0f);
    }

    if (! isMouseOver (true))
        parameterLabel->setDisplayMode (nameMode, -1, 1.0f);

    if (macroIndex >= 0)
        processor->getMessageManager()->postMessage (TVKMessageNames::CUSTOM_MOD_CHANGED, macroIndex, knob.getValue(),
                                                     previewDisplayMode, juce::var());
}

void TVKKnobContainer::parameterTextChanged()
{
    joinFrameClock();

    knob.setParameter (parameterIndex);
    parameterLabel->setParameter (parameterIndex);
    modulationDropdown->parameterIndex = parameterIndex;
    parameterModulatorConnectionChanged();
    parameterLabel->setDisplayMode (nameMode, -1, 1.0f);
}

void TVKKnobContainer::parameterModulatorConnectionChanged()
{
    joinFrameClock();

    modulatedAnswerFor = nullptr;

    if (! isListening)
        return;

    auto* manager = processor->getModulationManager();
    const auto shown = manager->highlightState->getShownModulatorForParameter (parameterIndex);
    const auto count = manager->getNumConnectedModulators (parameterIndex);

    // A container bound to another parameter rebinds even when the shown
    // modulator and the count happen to match the old parameter's.
    if (shown == modulationSlider->shownModulator && count == shownModulatorCount &&
        (shown == -1 || modulationSlider->parameterIndex == parameterIndex))
        return;

    shownModulatorCount = count;
    modulationSlider->detachFromValueTrees();
    modulationSlider->shownModulator = shown;

    if (shown != -1)
    {
        modulationSlider->addListener (this);
        modulationSlider->parameterIndex = parameterIndex;
        modulationSlider->attachToValueTree (
            parameter->getSpec().nodeID,
            parameter->getModulationPropertyID ((int) TVKModulationPropertyKind::amount, shown));
        modulationSlider->setVisible (true);
    }
    else
    {
        modulationSlider->setVisible (false);
    }

    modulationDropdown->setVisible (count > 1);
    showModulatorOnLayers();
}

void TVKKnobContainer::showModulatorOnLayers()
{
    auto* group = knob.layerGroup.get();

    if (group == nullptr)
        return;

    for (int i = 0; i < group->getNumLayers(); ++i)
    {
        auto* layer = group->getLayer (i);

        if (auto* rings = dynamic_cast<TVKRotaryModulationRings*> (layer))
        {
            // The slider goes before the knob and its rings.
            juce::Component::SafePointer<TVKModulationSlider> slider (modulationSlider.get());
            rings->shownModulator = [slider] { return slider != nullptr ? slider->shownModulator : -1; };
        }
        else if (auto* lines = dynamic_cast<TVKSliderModulationLines*> (layer))
        {
            lines->shownModulator = modulationSlider->shownModulator;
        }
    }

    group->repaintModulationLayer();
}

void TVKKnobContainer::modulationHighlightChanged()
{
    parameterModulatorConnectionChanged();
}

void TVKKnobContainer::handleMessage (const TVKMessage* message)
{
    joinFrameClock();

    if (message == nullptr)
        return;

    const auto& name = message->name;

    if (name == TVKMessageNames::PRESET_LOAD_FINISHED)
    {
        parameterModulatorConnectionChanged();
        return;
    }

    if (name == TVKMessageNames::BEGIN_CUSTOM_MOD_CHANGES || name == TVKMessageNames::CUSTOM_MOD_CHANGED)
    {
        const auto m = (int) message->arg1;
        const auto& target = message->arg4;

        if (modulationSlider->isVisible() && modulationSlider->shownModulator == m &&
            (target.isVoid() || (int) target == parameterIndex))
        {
            parameterLabel->setDisplayMode ((int) message->arg3, m, (float) (double) message->arg2);
            modulationPreviewActive = true;
        }

        return;
    }

    if (name == TVKMessageNames::END_CUSTOM_MOD_CHANGES && modulationPreviewActive)
    {
        modulationPreviewActive = false;
        parameterLabel->setDisplayMode (nameMode, -1, 1.0f);
    }
}

bool TVKKnobContainer::isInterestedInDragSource (const SourceDetails& details)
{
    // The manager would accept a parameter no modulator can reach; the
    // connection would then do nothing.
    if (! isListening || ! parameter->getSpec().isModulatable || ! isModulationSourceDescription (details.description))
        return false;

    const auto m = (int) details.description[1];
    return TVKModulation::isModulator (m) && processor->getModulationManager()->canConnect (parameterIndex, m);
}

void TVKKnobContainer::itemDropped (const SourceDetails& details)
{
    if (! isListening || ! isModulationSourceDescription (details.description))
        return;

    const auto m = (int) details.description[1];
    auto* manager = processor->getModulationManager();
    manager->connectModulator (parameterIndex, m, true);
    manager->quickViewState->showModulatorAfterConnect (parameterIndex, m);
    const auto mods = juce::ModifierKeys::currentModifiers;

    if (mods.isShiftDown() && mods.isAltDown() && ! mods.isRightButtonDown())
        manager->setModulationBipolar (parameterIndex, m, true);
}

void TVKKnobContainer::sliderValueChanged (juce::Slider*)
{
    joinFrameClock();

    parameterLabel->setDisplayMode (modulationMode, modulationSlider->shownModulator, 1.0f);
}

void TVKKnobContainer::sliderDragStarted (juce::Slider*)
{
    joinFrameClock();

    parameterLabel->setDisplayMode (modulationMode, modulationSlider->shownModulator, 1.0f);
}

void TVKKnobContainer::sliderDragEnded (juce::Slider*)
{
    modulationPreviewActive = false;
}

void TVKKnobContainer::selectParameterInMatrix()
{
    const auto inEditor = getScaledAreaInEditor();
    auto area = inEditor;
    juce::Rectangle<float> knobArea;

    for (const auto& growth : areaGrowth)
        if (growth.style == style)
            area = area.withY (area.getY() - (float) growth.up)
                       .withHeight (juce::jmax (0.0f, area.getHeight() + (float) growth.taller));

    if (TVKEditorInterface::findEnclosing (*this).editor != nullptr)
    {
        knobArea = knob.getBounds().toFloat() + inEditor.getPosition();

        for (const auto& inset : knobInsets)
            if (inset.style == style)
                knobArea = knobArea.withX (knobArea.getX() + (float) inset.inset)
                               .withWidth (juce::jmax (0.0f, knobArea.getWidth() - (float) inset.narrower));
    }

    processor->getModulationManager()->matrixState->setSelectedParameter (parameterIndex, area, knobArea);
}

void TVKKnobContainer::selectMacroInMatrix()
{
    juce::Path shape;

    if (highlightAnchor != nullptr)
        shape.addRectangle (scaledAreaInEditor (*highlightAnchor));

    processor->getModulationManager()->matrixState->setSelectedModulator (macroIndex, getScaledAreaInEditor(), shape);
}
