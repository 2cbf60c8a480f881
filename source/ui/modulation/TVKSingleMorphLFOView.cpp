/*
 * Builds the controls of one LFO node and ties them to it: knobs go to the node's parameter rows,
 * while mode boxes, snap, phase and fade attach to properties of its state. The waveform display
 * pulls shape, random amount and level through a callback, whereas the drag handlers of the two
 * sliders push preview values into it. The node is looked up by number on every use, so each path
 * handles a null node. The constructor sets up item lists, ranges and handlers first and attaches
 * to the node afterwards.
 */
#include "ui/modulation/TVKSingleMorphLFOView.h"

#include <cmath>

#include "constants/TVKMessageNames.h"
#include "dsp/TVKTempoSync.h"
#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "nodes/readouts/TVKModulationSourceReadout.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "parameters/TVKTextToValue.h"
#include "ui/controls/knobs/TVKKnobStyleLayouts.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKHelpText.h"

namespace
{
// Indices passed to getRowParameter, so their values must match the node's own row order. They
// don't follow the screen: resized() places the knobs from left to right as rate, randomize,
// level, shape, which is rows 0, 2, 3, 1.
enum Rows
{
    rateRow = 0,
    shapeRow = 1,
    randomizeRow = 2,
    levelRow = 3
};

// The rate mode's chevron.
constexpr char chevronSvg[] =
    R"(<svg width="11" height="6" viewBox="0 0 11 6" fill="none" xmlns="http://www.w3.org/2000/svg"><path d="m10.3281.75-4.50941 4.5-4.49057-4.5" stroke="#b3a4ff" stroke-width="0.75"/></svg>)";

// The view's mark: one sine cycle over a baseline.
constexpr char lfoIconSvg[] =
    R"(<svg width="22" height="14" viewBox="0 0 22 14" fill="none" xmlns="http://www.w3.org/2000/svg"><path d="M1 7C3.5 -1 8.5 -1 11 7C13.5 15 18.5 15 21 7" stroke="white" stroke-width="1.5" stroke-linecap="round"/></svg>)";

// Goes from the node's row to the parameter's catalogue index, which is what the knob takes. A
// missing node or row leaves the knob unbound and the rest of the view still builds.
void bindKnob (TVKKnobContainer& knob, TVKNodeFace* node, int row)
{
    if (node == nullptr)
        return;

    if (auto* parameter = node->getRowParameter (row))
        knob.setParameter (parameter->getCatalogueIndex());
}

// Accepts a null node so that callers can pass the result of getNode() straight in and test once,
// on the parameter.
TVKParameter* parameterOf (TVKNodeFace* node, int row)
{
    return node != nullptr ? node->getRowParameter (row) : nullptr;
}
} // namespace

// The icon's length is sizeof minus one because the array also holds the string's terminating
// null, which isn't part of the SVG text.
TVKSingleMorphLFOView::TVKSingleMorphLFOView (TVKProcessorInterface* processorToUse, int nodeID)
    : TVKComponent (processorToUse), rateModeDropdown (processorToUse), triggerDropdown (processorToUse),
      rateKnob (processorToUse), shapeKnob (processorToUse), snapButton (processorToUse),
      randomizeKnob (processorToUse), levelKnob (processorToUse), display (processorToUse),
      phaseSlider (processorToUse), fadeSlider (processorToUse), icon (lfoIconSvg, sizeof (lfoIconSvg) - 1),
      nodeNumber (nodeID)
{
    for (auto* knob : { &rateKnob, &shapeKnob, &randomizeKnob, &levelKnob })
        knob->setStyle (TVKKnobStyles::rotaryGear);

    rateKnob.knob.setTooltip (TVKHelpText::lfoRate);
    addAndMakeVisible (rateKnob);
    shapeKnob.knob.setTooltip (TVKHelpText::lfoShape);
    addAndMakeVisible (shapeKnob);

    // Ids start at 1 because a ComboBox uses 0 for "nothing selected". The separator takes no id,
    // so "Sync" follows "Hz" as 2.
    auto& rateBox = *rateModeDropdown.comboBox;
    rateBox.addItem ("Hz", 1);
    rateBox.addSeparator();
    rateBox.addItem ("Sync", 2);
    rateBox.addItem ("Normal", 3);
    rateBox.addItem ("Triplet", 4);
    rateBox.addItem ("Dotted", 5);
    rateModeDropdown.setStyle (TVKDropdownStyles::flatTextWithLabel);
    // Justification, font and arrow are changed on the chosen style first; applyStyle() comes
    // after all three so that it works from the finished style.
    rateModeDropdown.style->justification = juce::Justification (36);
    rateModeDropdown.style->font = TVKFonts::inter10();
    rateModeDropdown.style->takeDownArrowData ({ chevronSvg, sizeof (chevronSvg) - 1 });
    rateModeDropdown.applyStyle();
    rateBox.setTooltip (TVKHelpText::rateMode);
    addAndMakeVisible (rateModeDropdown);

    auto& triggerBox = *triggerDropdown.comboBox;
    triggerDropdown.setStyle (TVKDropdownStyles::darkMini);
    // "Free" must keep the id freeTriggerItem (1): both the display's free-running test and
    // updateFadeLabel() compare the selected id with it.
    triggerBox.addItem ("Free", 1);
    triggerBox.addItem ("Trigger", 2);
    triggerBox.addItem ("One-Shot", 3);
    triggerBox.onChange = [this] { updateFadeLabel(); };
    triggerBox.setTooltip (TVKHelpText::triggerMode);
    addAndMakeVisible (triggerDropdown);

    snapButton.setStyle (TVKButtonStyles::textOne);
    snapButton.setButtonText ("Snap");
    snapButton.setTooltip (TVKHelpText::shapeSnap);
    addAndMakeVisible (snapButton);

    randomizeKnob.knob.setTooltip (TVKHelpText::lfoRandomize);
    addAndMakeVisible (randomizeKnob);

    display.setCallVBlankCallback (true);
    // Asks the box at the moment of the call, so a change of trigger mode needs no extra step to
    // reach the display.
    display.isFreeRunning = [this] { return triggerDropdown.comboBox->getSelectedId() == freeTriggerItem; };
    addAndMakeVisible (display);

    levelKnob.knob.setTooltip (TVKHelpText::modulatorLevel);
    addAndMakeVisible (levelKnob);

    // An interval of 0 makes the slider continuous. The stored value stays in 0 to 1 and the
    // converters alone deal in degrees.
    phaseSlider.slider.setRange (0.0, 1.0, 0.0);
    phaseSlider.useDefaultTypeface();
    {
        const TVKTextToValue_Degrees degrees ({ 0.0, 1.0 });
        // The converter is captured by copy because both lambdas outlive this block.
        phaseSlider.setTextConverters ([degrees] (float value, bool withUnit) { return degrees (value, withUnit); },
                                       [degrees] (const juce::String& text) { return degrees (text); });
    }
    phaseSlider.readoutLookAndFeel.caption = "Phase";
    phaseSlider.readoutLookAndFeel.captionColour = captionColour;
    phaseSlider.slider.setTooltip (TVKHelpText::lfoPhase);
    phaseSlider.defaultValue = 0.0f;
    phaseSlider.resetEnabled = true;
    phaseSlider.slider.onValueChange = [this]
    {
        display.phasePreview = static_cast<float> (phaseSlider.slider.getValue());
        display.repaint();
    };
    // The current value is stored before the preview is switched on, so the drag's first drawing
    // already has the right phase even if the value hasn't changed yet.
    phaseSlider.slider.onDragStart = [this]
    {
        display.phasePreview = static_cast<float> (phaseSlider.slider.getValue());
        display.previewActive = true;
        display.repaint();
    };
    phaseSlider.slider.onDragEnd = [this]
    {
        display.phasePreview = static_cast<float> (phaseSlider.slider.getValue());
        display.previewActive = false;
        display.repaint();
    };
    addAndMakeVisible (phaseSlider);

    fadeSlider.useDefaultTypeface();
    // Whole steps from 0 to 62 give 63 positions with 31 in the middle, as many below it as above.
    // That middle is also the default value.
    fadeSlider.slider.setRange (0.0, 62.0, 1.0);
    {
        const TVKTextToValue_SyncRateBipolarInverted fades ({ 0.0, 62.0, 1.0 });
        fadeSlider.setTextConverters ([fades] (float value, bool withUnit) { return fades (value, withUnit); },
                                      [fades] (const juce::String& text) { return fades (text); });
    }
    fadeSlider.readoutLookAndFeel.caption = "Fade In";
    fadeSlider.readoutLookAndFeel.captionColour = captionColour;
    fadeSlider.slider.setTooltip (TVKHelpText::fade);
    fadeSlider.defaultValue = static_cast<float> (fadeMiddle);
    fadeSlider.resetEnabled = true;
    // Both calls are needed: the preview's length depends on the value, and the caption changes
    // when the value crosses the middle.
    fadeSlider.slider.onValueChange = [this]
    {
        refreshFadePreview();
        updateFadeLabel();
    };
    // refreshFadePreview() asks for a repaint before the flag is set. That works because repaint()
    // only marks the area; painting happens later on this same thread.
    fadeSlider.slider.onDragStart = [this]
    {
        refreshFadePreview();
        display.previewActive = true;
    };
    fadeSlider.slider.onDragEnd = [this]
    {
        refreshFadePreview();
        display.previewActive = false;
    };
    addAndMakeVisible (fadeSlider);

    icon.setColour (captionColour, true);

    subscribe (TVKMessageNames::PRESET_LOAD_FINISHED);
    updateFadeLabel();

    auto* node = getNode();

    if (auto* readouts = processor->getReadoutProvider())
        display.setReadout (readouts->getReadout<TVKModulationSourceReadout> (nodeID));

    // Looks the node up on each call instead of capturing a pointer, so it reads present values
    // and holds nothing that could dangle. With no node, or for a missing row, the defaults of
    // Settings stay.
    display.settingsSource = [this]
    {
        TVKWaveformDisplay::Settings settings;

        if (auto* n = getNode())
        {
            if (auto* p = parameterOf (n, shapeRow))
                settings.shape = p->getPlainValue();

            if (auto* p = parameterOf (n, randomizeRow))
                settings.randomAmount = p->getPlainValue();

            if (auto* p = parameterOf (n, levelRow))
                settings.level = p->getPlainValue();

            // A missing property counts as mapping 0, which means a continuous shape; any mapping
            // above 0 means a discrete one.
            settings.discreteShape = static_cast<int> (n->getState().getProperty (shapeMappingProperty, 0)) > 0;
        }

        return settings;
    };

    bindKnob (rateKnob, node, rateRow);

    // Switching between Hz and sync converts the rate rather than keeping the number.
    if (auto* rate = parameterOf (node, rateRow))
        rate->setConvertValueOnMappingChange (true);

    bindKnob (shapeKnob, node, shapeRow);

    // Without a node these controls stay unattached but usable as plain widgets.
    if (node != nullptr)
    {
        rateBox.attachToValueTree (nodeID, rateMappingProperty);
        snapButton.attachToValueTree (nodeID, shapeMappingProperty);
    }

    bindKnob (randomizeKnob, node, randomizeRow);

    if (node != nullptr)
    {
        phaseSlider.attachToValueTree (nodeID, phaseProperty);
        fadeSlider.attachToValueTree (nodeID, fadeProperty);
    }

    bindKnob (levelKnob, node, levelRow);

    if (node != nullptr)
        triggerBox.attachToValueTree (nodeID, triggerProperty);

    // Runs again because the trigger box and the fade slider are attached by now. The call before
    // attaching saw only their initial values, and this one doesn't depend on attaching to fire
    // their change handlers.
    updateFadeLabel();
    setComponentID ("LFO");
    setName ("LFO");
}

TVKSingleMorphLFOView::~TVKSingleMorphLFOView() = default;

// Returns null when there is no graph face or the graph gives none for this number. Use the result
// at once rather than storing it.
TVKNodeFace* TVKSingleMorphLFOView::getNode() const
{
    auto* graph = processor->getGraphFace();
    return graph != nullptr ? graph->getNodeFace (nodeNumber) : nullptr;
}

// Reads both controls, so it has to run after a change to either one: the trigger box, the fade
// slider and a finished preset load all call it.
void TVKSingleMorphLFOView::updateFadeLabel()
{
    fadeSlider.setEnabled (triggerDropdown.comboBox->getSelectedId() != freeTriggerItem);
    // Rounds first, so the slider's double is compared as a whole step: 31 reads "Fade In", 30
    // reads "Fade Out".
    const auto fadeIn = juce::roundToInt (fadeSlider.slider.getValue()) >= fadeMiddle;
    fadeSlider.readoutLookAndFeel.caption = fadeIn ? "Fade In" : "Fade Out";
    fadeSlider.readoutLookAndFeel.captionColour = captionColour;
    fadeSlider.repaint();
}

// Divides the fade's length by the length of one LFO cycle. A fade of 2 s over a period of 0.5 s
// gives 4 cycles; the fade's sign carries through to the result.
float TVKSingleMorphLFOView::computeFadeCycles() const
{
    auto* rate = parameterOf (getNode(), rateRow);

    if (rate == nullptr)
        return 0.0f;

    // The tempo and rate the node runs at, as the audio thread last published them.
    auto* readouts = processor->getReadoutProvider();

    if (readouts == nullptr)
        return 0.0f;

    const auto& engine = readouts->getEngineReadout();
    const auto bpm = static_cast<double> (engine.effectiveBpm.get());
    const auto period =
        syncValueToSeconds (static_cast<double> (rate->getPlainValue()), rate->getCurrentMapping().kind, bpm);
    const auto graphRate = engine.graphSampleRate.get();
    // A graph rate that isn't positive is replaced by 1, which keeps the division below defined.
    const auto sampleRate = graphRate > 0.0 ? graphRate : 1.0;
    const auto fade =
        syncDivisionToSecondsBipolar (sampleRate, juce::roundToInt (fadeSlider.slider.getValue()), bpm) / sampleRate;

    // The reciprocal is tested as well because a period can be nonzero and yet so small that 1 /
    // period overflows to infinity.
    if (! std::isfinite (period) || period == 0.0 || ! std::isfinite (1.0 / period) || 1.0 / period == 0.0 ||
        ! std::isfinite (fade) || fade == 0.0)
        return 0.0f;

    return static_cast<float> (fade / period);
}

void TVKSingleMorphLFOView::refreshFadePreview()
{
    display.fadeCycles = computeFadeCycles();
    display.repaint();
}

void TVKSingleMorphLFOView::paint (juce::Graphics& g)
{
    background.draw (g);
    // Drawn at its natural size (its view box), centred.
    icon.drawWithin (g, juce::Rectangle<float> (22.0f, 14.0f).withCentre ({ 946.0f, 11.0f }));
}

// Positions are fixed pixels; only the knobs use the height, to sit centred. With a height of 140
// and a knob 100 high, the top is 70 - 50 = 20.
void TVKSingleMorphLFOView::resized()
{
    background.setArea (getLocalBounds().toFloat());

    rateModeDropdown.setBounds (26, 4, 90, 15);
    triggerDropdown.setBounds (229, 9, 87, 17);
    snapButton.setBounds (423, 4, 89, 15);

    const auto h = getHeight();

    for (const auto& [knob, x] : { std::pair<TVKKnobContainer*, int> { &rateKnob, 16 },
                                   std::pair<TVKKnobContainer*, int> { &randomizeKnob, 152 },
                                   std::pair<TVKKnobContainer*, int> { &levelKnob, 282 },
                                   std::pair<TVKKnobContainer*, int> { &shapeKnob, 413 } })
        knob->setTopLeftPosition (x, h / 2 - knob->getHeight() / 2);

    display.setBounds (544, 1, 448, 119);
    phaseSlider.setBounds (551, 126, 185, 12);
    fadeSlider.setBounds (757, 126, 236, 12);
}

// A loaded preset can bring another trigger mode and fade value, so the fade's caption and enabled
// state are worked out again.
void TVKSingleMorphLFOView::handleMessage (const TVKMessage* message)
{
    if (message != nullptr && message->name == TVKMessageNames::PRESET_LOAD_FINISHED)
        updateFadeLabel();
}
