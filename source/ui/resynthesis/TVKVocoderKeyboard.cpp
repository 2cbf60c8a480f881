/*
 * Lays out one key per pitch class and feeds the keys from the global mode, the scale and the
 * carrier's readout. Messages and a changed root go through bindKeysToScale(), which ties each key
 * to its note property in Pitch Track and to nothing in other modes. refreshKeyStates() then
 * counts the notes that are on, so it has to run after the binding. What moves with the sound,
 * such as lit keys, detected pitch and held MIDI notes, is polled from the readout on every
 * display refresh.
 */
#include "ui/resynthesis/TVKVocoderKeyboard.h"

#include <cmath>

#include "constants/TVKMessageNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "nodes/readouts/TVKCarrierReadout.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "nodes/readouts/TVKVoiceChainReadout.h"
#include "nodes/readouts/TVKVoiceChainSettings.h"
#include "ui/kit/TVKComponentShadow.h"

TVKVocoderKeyboard::TVKVocoderKeyboard (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse), TVKValueTreeControlBase (processorToUse)
{
    for (size_t k = 0; k < notePropertyNames.size(); ++k)
        notePropertyNames[k] = TVKConstants::PitchDetectionKeys::noteActive[k];

    if (auto* graph = processorToUse->getGraphFace())
        pitchDetectionNode = graph->getNodeFace (nodeId);

    if (auto* readouts = processorToUse->getReadoutProvider())
        carrierReadout = readouts->getReadout<TVKCarrierReadout> (carrierNodeId);

    for (int k = 0; k < numKeys; ++k)
        keys[static_cast<size_t> (k)] = std::make_unique<TVKVocoderKey> (processorToUse, k);

    // A second pass, because a key's right neighbour does not exist yet while the key is being
    // made. The links must be in place before the first layout, which shapes the notches from
    // them.
    for (size_t k = 0; k < keys.size(); ++k)
    {
        keys[k]->leftNeighbour = k > 0 ? keys[k - 1].get() : nullptr;
        keys[k]->rightNeighbour = k + 1 < keys.size() ? keys[k + 1].get() : nullptr;
        addAndMakeVisible (*keys[k]);
    }

    attachToValueTree (nodeId, rootProperty);

    subscribe (TVKMessageNames::PRESET_LOAD_FINISHED);
    subscribe (TVKMessageNames::SCALE_CHANGED);
    subscribe (TVKMessageNames::CARRIER_MODE_CHANGED);

    bindKeysToScale();
    refreshKeyStates();
    setCallVBlankCallback (true);
}

TVKVocoderKeyboard::~TVKVocoderKeyboard() = default;

// Without a node the mode counts as external, which leaves the keys disabled and unlit.
int TVKVocoderKeyboard::getGlobalMode() const
{
    return pitchDetectionNode != nullptr ? TVKVoiceChainSettings::readGlobalMode (pitchDetectionNode->getState())
                                         : static_cast<int> (TVKVoiceChainReadout::external);
}

void TVKVocoderKeyboard::bindKeysToScale()
{
    // The constructor attaches the root before the keys exist.
    if (rootProperty.isNull() || keys.back() == nullptr)
        return;

    const auto mode = getGlobalMode();
    const auto root = static_cast<int> (getPropertyValue());

    // Detached in every mode, so that toggle states set from held MIDI notes do not reach the
    // scale's properties.
    for (auto& key : keys)
        key->detachFromValueTrees();

    if (mode == TVKVoiceChainReadout::pitchTrack)
    {
        // The note properties count from the root. With 12 keys and root 2 the base is 22: key 2
        // gets property 24 % 12 = 0 and key 0 gets property 10. A negative root binds key k to
        // property k. Limiting the root to the last key and starting from two octaves keeps the
        // index from going negative.
        const auto base = root < 0 ? numKeys * 2 : numKeys * 2 - juce::jmin (root, numKeys - 1);

        for (int k = 0; k < numKeys; ++k)
            keys[static_cast<size_t> (k)]->attachToValueTree (
                nodeId, notePropertyNames[static_cast<size_t> ((base + k) % numKeys)]);
    }

    resized();
    repaint();
}

void TVKVocoderKeyboard::refreshKeyStates()
{
    const auto mode = getGlobalMode();

    if (mode != TVKVoiceChainReadout::pitchTrack)
    {
        for (size_t k = 0; k < keys.size(); ++k)
        {
            auto& strip = *keys[k]->detectedStrip;

            if (strip.isVisible())
            {
                strip.setVisible (false);
                strip.reset();
            }

            // At least one semitone away, so beyond detection for every key.
            strip.setPitchDistance (static_cast<float> (k + 1));
            keys[k]->setEnabled (false);
            keys[k]->repaint();
        }

        return;
    }

    auto notesOn = 0;

    for (auto& key : keys)
        notesOn += key->getToggleState() ? 1 : 0;

    for (auto& key : keys)
    {
        auto& strip = *key->detectedStrip;

        if (! strip.isVisible())
        {
            strip.setVisible (true);
            strip.reset();
        }

        // The last note that is on cannot be switched off, so a click never empties the scale.
        // Each click posts SCALE_CHANGED, which brings control back here to lock or release that
        // key.
        key->setEnabled (! (key->getToggleState() && notesOn <= 1));
        key->repaint();
    }
}

void TVKVocoderKeyboard::handleMessage (const TVKMessage*)
{
    // All subscribed messages are handled alike; the binding comes first because the refresh reads
    // the keys' toggle states.
    bindKeysToScale();
    refreshKeyStates();
}

void TVKVocoderKeyboard::propertyChangedOnMessageThread (const juce::Identifier&)
{
    bindKeysToScale();
}

void TVKVocoderKeyboard::vBlankCallback()
{
    const auto mode = getGlobalMode();

    if (carrierReadout == nullptr)
        return;

    const auto& carrier = *carrierReadout;

    if (TVKVoiceChainReadout::isTrackingMode (mode))
    {
        const auto input = carrier.inputNote.get();
        // No detected note becomes -1, which is at least one semitone from every key and lights no
        // strip.
        const auto e = input < 0.0f ? -1.0f : std::fmod (input, static_cast<float> (numKeys));
        const auto target = carrier.targetNote.get();
        // A target of -1 stays -1 under %, so no key is lit.
        const auto d = target % numKeys;
        const auto carrierTracksMidi = carrier.synthMode.get() == TVKVoiceChainReadout::midiTrack;

        for (int k = 0; k < numKeys; ++k)
        {
            auto& key = *keys[static_cast<size_t> (k)];
            key.setLit (d == k);
            const auto pitchClass = static_cast<float> (k);
            // The shorter way round the octave. With 12 keys, an input of 59.75 gives e = 11.75:
            // key 0 is 0.25 away through the wrap and glows, key 11 is 0.75 away and does not.
            key.detectedStrip->setPitchDistance (
                juce::jmin (std::abs (pitchClass + static_cast<float> (numKeys) - e), std::abs (pitchClass - e)));

            // The toggles show held notes here, without notification so that they do not act as
            // edits. If the carrier reports another mode, they all go off.
            if (mode == TVKVoiceChainReadout::midiTrack)
                key.setToggleState (carrierTracksMidi && carrier.isHeldPitchClass (k), juce::dontSendNotification);
        }

        return;
    }

    // Only MIDI Instrument lights sounding notes; any other mode reaching this point turns every
    // key off.
    for (int k = 0; k < numKeys; ++k)
        keys[static_cast<size_t> (k)]->setLit (mode == TVKVoiceChainReadout::midiInstrument &&
                                               carrier.isSoundingPitchClass (k));
}

void TVKVocoderKeyboard::resized()
{
    auto x = 0;
    const auto h = getHeight();

    for (auto& key : keys)
    {
        // x is already the left edge of the next white key, so a black key is placed back from
        // there and straddles the two. Bringing it to the front keeps it above the white keys,
        // which fill the full height.
        if (key->isBlack)
        {
            key->setBounds (x - blackKeyOffset, 0, blackKeyWidth, blackKeyHeight);
            key->toFront (false);
        }
        else
        {
            key->setBounds (x, 0, whiteKeyWidth, h);
            x += whiteKeyStep;
        }
    }

    // Comes last: it depends on the final bounds and on the stacking order that toFront() has just
    // changed.
    coverShadowsBehindKeys();
}

void TVKVocoderKeyboard::coverShadowsBehindKeys()
{
    // A key's fill is opaque, so the shadows behind it need not blend there:
    // a repaint of a lit key or of its strip blits little of its neighbours'.
    const auto& children = getChildren();

    for (int i = 0; i < children.size(); ++i)
    {
        auto* keyShadow = dynamic_cast<TVKComponentShadow*> (children[i]);

        if (keyShadow == nullptr)
            continue;

        juce::RectangleList<int> covered;

        // Children are ordered from back to front, so only keys after the shadow can hide it.
        for (int j = i + 1; j < children.size(); ++j)
            if (auto* key = dynamic_cast<TVKVocoderKey*> (children[j]); key != nullptr && key->isVisible())
                for (const auto& part : key->getOpaqueArea())
                    if (const auto placed = part + key->getPosition(); placed.intersects (keyShadow->getBounds()))
                        covered.addWithoutMerging (placed);

        keyShadow->setCoveredArea (std::move (covered));
    }
}
