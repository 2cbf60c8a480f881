#pragma once

#include <array>
#include <memory>

#include "constants/TVKNodeNames.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKValueTreeControlBase.h"
#include "ui/resynthesis/TVKVocoderKey.h"

class TVKNodeFace;
struct TVKCarrierReadout;

/** The keyboard panel's one octave, C to B. In Pitch Track key p toggles the
    scale note "NoteActive" + ((p - root) mod 12) of node 24, so the scale
    follows the root; the key of the note being produced is lit and a strip
    glows near the detected pitch. In MIDI Track the keys show the notes held
    in MIDI, in MIDI Instrument the sounding voices; outside Pitch Track the
    keys are disabled. The last note of a scale cannot be switched off.

    The carrier's values are read once per frame from its readout, without
    a lock.

    Threads: message thread only. */
class TVKVocoderKeyboard final : public TVKComponent, public TVKValueTreeControlBase
{
public:
    explicit TVKVocoderKeyboard (TVKProcessorInterface* processorToUse);
    ~TVKVocoderKeyboard() override;

    void resized() override;
    void vBlankCallback() override;
    void handleMessage (const TVKMessage* message) override;
    void propertyChangedOnMessageThread (const juce::Identifier& property) override;

    /** Binds each key to its scale note in Pitch Track, unbinds them otherwise. */
    void bindKeysToScale();
    /** Enabled states and strips for the mode. */
    void refreshKeyStates();

    [[nodiscard]] int getGlobalMode() const;

    static constexpr int numKeys = 12;
    static constexpr int nodeId = TVKConstants::pitchDetectionNode;
    static constexpr int carrierNodeId = TVKConstants::carrierProcessorNode;
    static constexpr int whiteKeyWidth = 78;
    static constexpr int whiteKeyStep = 82;
    static constexpr int blackKeyOffset = 23;
    static constexpr int blackKeyWidth = 42;
    static constexpr int blackKeyHeight = 93;

    std::array<juce::Identifier, numKeys> notePropertyNames;
    juce::Identifier rootProperty { "ScaleRoot" };
    TVKNodeFace* pitchDetectionNode = nullptr;
    TVKCarrierReadout* carrierReadout = nullptr;
    std::array<std::unique_ptr<TVKVocoderKey>, numKeys> keys;

private:
    void coverShadowsBehindKeys();
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKVocoderKeyboard)
};
