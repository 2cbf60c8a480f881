#pragma once

#include <memory>

#include "nodes/readouts/TVKEffectReadout.h"

class TVKEffectAnalyzersFace;
class TVKMiniEffectAnalyzerDisplay;
class TVKMiniEffectPanelBase;
class TVKParameter;
class TVKVariableBandpassDisplay;

/** What the reverb, delay and distortion panels bind alike: the band display
    of their wet signal's band filter and the input spectrum behind it.
    Message thread only. */
namespace TVKBandFilterPanelParts
{
/** Points the band display at the readout, starts its frame callback and
    binds its pad: frequency across, width up and down. */
void bindBandDisplay (TVKVariableBandpassDisplay& display, TVKEffectReadout& readout, TVKParameter* frequency,
                      TVKParameter* width);

/** Replaces the spectrum display (and the analyser it reads) with one of the
    readout's input feed over 19 to 22050 Hz, visible at the back of the
    panel. The old display goes before its analyser does. */
void installInputSpectrum (TVKMiniEffectPanelBase& panel, TVKEffectReadout& readout,
                           std::unique_ptr<TVKEffectAnalyzersFace>& analyzers,
                           std::unique_ptr<TVKMiniEffectAnalyzerDisplay>& display);

constexpr float spectrumLowestHz = 19.0f;
constexpr float spectrumHighestHz = 22050.0f;
} // namespace TVKBandFilterPanelParts
