#pragma once

// Partial tracking and resynthesis: the second and third stages of the
// sinusoidal model. Frequencies in cycles per sample, phases in radians.
namespace toolbox
{

// Links the peaks of a new frame (binAmp > 0 at peaks, binFreq per bin; half
// = n/2 bins) to the tracks of the previous frame. tracks (2·half + 1
// floats) holds on entry the trackCount track frequencies, ascending; each
// track takes the nearest unclaimed peak within ±5 % of its bin position
// unless that peak lies closer to the next track (then its second nearest).
// Returns the new frame's tracks in outBins (their bins) and outTrack (-1 for
// a track that starts here, else the index among the continuing tracks),
// leaves their frequencies in tracks and their number in trackCount. Both
// lists need half entries. Allocates one int array per call.
void peakMatchTracks (int* outBins, int* outTrack, int& trackCount, const float* binFreq, const float* binAmp,
                      float* tracks, int n);

// Add one partial over count samples (they do not clear out), the amplitude
// ramping linearly from amp0 to amp1. The cubic form meets freq0/phase0 at the
// start and freq1/phase1 (modulo 2π) at sample count; the linear form glides
// the frequency and returns the phase reached at sample count, in [-π, π).
void sinusoidSynthCubic (float* out, int count, float freq0, float freq1, float amp0, float amp1, float phase0,
                         float phase1) noexcept;
float sinusoidSynthLinear (float* out, int count, float freq0, float freq1, float amp0, float amp1,
                           float phase0) noexcept;

} // namespace toolbox
