/*
 * Connects the inherited scale controls to the state tree of the pitch detection node and adds the
 * tuning readout. A chosen scale is written as notes plus type into that tree, and the name is
 * then worked out from the notes found there. Messages refresh the name and the enabled states,
 * while a listener on the session's tree keeps the lock button current. Without a node the panel
 * still draws, but choices of scale and lock are not stored.
 */
#include "ui/resynthesis/TVKScaleControlsPanel.h"

#include "constants/TVKMessageNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "nodes/readouts/TVKVoiceChainReadout.h"
#include "nodes/readouts/TVKVoiceChainSettings.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKTextToValue.h"
#include "services/TVKSessionInfo.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKHelpText.h"

namespace
{
const juce::Identifier scaleRootProperty { "ScaleRoot" };
const juce::Identifier scaleTypeProperty { "ScaleType" };

constexpr float dotColumnInset = 8.0f;
constexpr float dotSpacing = 8.0f;
constexpr float dotSize = 2.0f;
constexpr float separatorY = 108.0f;
const juce::Rectangle<float> tuningCaption { 40.0f, 118.0f, 50.0f, 16.0f };
} // namespace

namespace TVKKeyboardPanelPainting
{
// The half-pixel inset puts the one-pixel outline on pixel centres, so it is sharp and stays
// inside the bounds.
void fillPanel (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    g.setColour (TVKScaleControlsPanel::panelColour);
    g.fillRoundedRectangle (bounds.reduced (0.5f), panelCornerSize);
    g.setColour (TVKScaleControlsPanel::separatorColour);
    g.drawRoundedRectangle (bounds.reduced (0.5f), panelCornerSize, 1.0f);
}
} // namespace TVKKeyboardPanelPainting

TVKScaleControlsPanel::TVKScaleControlsPanel (TVKProcessorInterface* processorToUse)
    : TVKScaleControlsComponentBase (processorToUse)
{
    if (auto* graph = processorToUse->getGraphFace())
        pitchDetectionNode = graph->getNodeFace (nodeId);

    rootDropdown->comboBox->attachToValueTree (nodeId, scaleRootProperty);
    updateLockButton();
    attachToValueTree (nodeId, scaleTypeProperty);
    updateLockButton();

    rootDropdown->comboBox->setTooltip (TVKHelpText::scaleRoot);
    scaleTypeButton->setTooltip (TVKHelpText::scaleType);
    lockButton->setTooltip (TVKHelpText::presetLocking);

    referenceReadout = std::make_unique<TVKValueReadoutSlider> (processorToUse);
    referenceReadout->useDefaultTypeface();
    referenceReadout->setParameter (referenceParameterIndex);
    referenceReadout->slider.setTooltip (TVKHelpText::referenceFrequency);

    // The readout's parameter is looked up after setParameter() and may be null. The converter is
    // captured by value because both lambdas outlive this block.
    if (auto* parameter = referenceReadout->parameter)
    {
        const TVKTextToValue_PitchReferenceHzToSemitone converter (parameter->getCurrentMapping().range);
        referenceReadout->setTextConverters ([converter] (float value, bool withUnit)
                                             { return converter (value, withUnit); },
                                             [converter] (const juce::String& text) { return converter (text); });
    }

    referenceReadout->drawBackground = true;
    addAndMakeVisible (*referenceReadout);

    // updateEnabledStates() reads the node without a check of its own, so its callers test the
    // pointer first.
    if (pitchDetectionNode != nullptr)
        updateEnabledStates();

    subscribe (TVKMessageNames::CARRIER_MODE_CHANGED);
    subscribe (TVKMessageNames::PRESET_LOAD_FINISHED);
    subscribe (TVKMessageNames::SCALE_CHANGED);

    if (auto* session = processorToUse->getSessionInfo())
    {
        // JUCE registers a listener with the particular ValueTree object, not with the data it
        // shares. The tree is therefore kept as a member; a local copy would take the registration
        // with it at the end of this block.
        sessionTree = session->getValueTree();
        sessionTree.addListener (&lockWatcher);
    }
}

// The listener is removed before the members are destroyed, since lockWatcher goes before
// sessionTree. If there was no session the tree is an empty one and the call does nothing.
TVKScaleControlsPanel::~TVKScaleControlsPanel()
{
    sessionTree.removeListener (&lockWatcher);
}

// A listener on a tree also hears changes in its descendants, so the type, the prefix followed by
// the node's number, is what picks out this node's entry.
void TVKScaleControlsPanel::LockWatcher::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    // Only the node's lock entries matter, not the session's other keys.
    if (tree.getType().toString() == TVKSessionInfo::lockedPropertiesPrefix + juce::String (nodeId))
        owner.updateLockButtonSafely();
}

// ValueTree listeners run on whichever thread made the change, while the button belongs to the
// message thread. A change from elsewhere is passed on asynchronously, and the panel may be gone
// by the time it arrives.
void TVKScaleControlsPanel::updateLockButtonSafely()
{
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        updateLockButton();
        return;
    }

    juce::Component::SafePointer<TVKScaleControlsPanel> safeThis (this);
    juce::MessageManager::callAsync (
        [safeThis]
        {
            if (safeThis != nullptr)
                safeThis->updateLockButton();
        });
}

// Root and scale follow the tracking modes, while the tuning readout is off only in the external
// mode. The lock stays usable in all modes.
void TVKScaleControlsPanel::updateEnabledStates()
{
    const auto mode = TVKVoiceChainSettings::readGlobalMode (pitchDetectionNode->getState());
    const auto retunes = TVKVoiceChainReadout::isTrackingMode (mode);
    rootDropdown->setEnabled (retunes);
    scaleTypeButton->setEnabled (retunes);
    referenceReadout->setEnabled (mode != TVKVoiceChainReadout::external);
    lockButton->setEnabled (true);
}

// All three subscribed messages get the same full refresh, so the message itself is not read.
// Choosing the present scale again may leave "ScaleType" unchanged and cause no property callback;
// SCALE_CHANGED still brings the name up to date here.
void TVKScaleControlsPanel::handleMessage (const TVKMessage*)
{
    refreshScaleName();

    if (pitchDetectionNode != nullptr)
        updateEnabledStates();
}

void TVKScaleControlsPanel::applyScale (int index)
{
    if (pitchDetectionNode == nullptr)
        return;

    const auto notes = getPattern (index);
    auto state = pitchDetectionNode->getState();
    const auto& names = TVKConstants::PitchDetectionKeys::noteActive;

    // The local state is a handle to the node's own data, so these writes reach the node. The null
    // argument means that they can't be undone.
    for (size_t k = 0; k < notes.size(); ++k)
        state.setProperty (names[k], notes[k], nullptr);

    state.setProperty (scaleTypeProperty, index, nullptr);
}

void TVKScaleControlsPanel::applyLockState (bool locked)
{
    if (pitchDetectionNode == nullptr)
        return;

    pitchDetectionNode->setKeptSettingsLocked (locked);
}

// With a node the index is ignored, which is how an edited note makes the name show its star.
// Without one the base class returns the plain pattern and no star appears.
TVKScaleControlsComponentBase::NoteMask TVKScaleControlsPanel::getNoteMask (int index) const
{
    if (pitchDetectionNode == nullptr)
        return TVKScaleControlsComponentBase::getNoteMask (index);

    const auto settings = TVKVoiceChainSettings::readScale (pitchDetectionNode->getState());
    return settings.noteActive;
}

void TVKScaleControlsPanel::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    if (bounds.isEmpty())
        return;

    TVKKeyboardPanelPainting::fillPanel (g, bounds);

    // Two columns of dots along the sides.
    g.setColour (dotColour);

    // Rows start at 14 and stop before the last 10 pixels. A height of 100 gives ten rows, the
    // last at 86.
    for (auto y = 14.0f; y + dotSize < bounds.getHeight() - 10.0f; y += dotSpacing)
    {
        g.fillEllipse (dotColumnInset, y, dotSize, dotSize);
        g.fillEllipse (bounds.getWidth() - dotColumnInset - dotSize, y, dotSize, dotSize);
    }

    g.setColour (separatorColour);
    g.fillRect (juce::Rectangle<float> (20.0f, separatorY, bounds.getWidth() - 40.0f, 1.0f));

    g.setColour (captionColour);
    g.setFont (TVKFonts::inter10());
    g.drawText ("Tuning", tuningCaption, juce::Justification::centredRight, true);
}

// Fixed positions that go with the painted parts: the scale button ends at 98, the separator lies
// at 108 and the readout starts at 118, level with the caption. The caption's text ends at 90,
// three pixels left of the readout.
void TVKScaleControlsPanel::resized()
{
    rootDropdown->setBounds (70, 26, 68, 42);
    scaleTypeButton->setBounds (58, 74, 92, 24);
    lockButton->setBounds (146, 14, 22, 22);
    referenceReadout->setBounds (93, 118, 65, 16);
}
