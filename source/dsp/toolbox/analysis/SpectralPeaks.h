#pragma once

// One frame of samples to a list of sinusoidal peaks, the first stage of a
// sinusoidal model. peakPrepareWindows derives, once per window shape and
// frame length, the frequency- and time-reassignment windows and the
// amplitude correction for a sinusoid off its bin centre; peakAnalyzeFrame
// windows and transforms a frame and reports per bin a peak amplitude and,
// on request, the reassigned frequency (cycles per sample) and time (frame
// lengths from the frame centre). Frame lengths are powers of two of at
// least 4; other lengths leave every array alone. Neither allocates.
namespace toolbox
{

// window (n + 1 floats, the raw shape in) is normalised in place to sum 1
// over its first n samples; freqWindow and timeWindow receive n + 1 floats,
// ampCoeffs 4.
void peakPrepareWindows (float* window, float* freqWindow, float* timeWindow, float* ampCoeffs, int n);

// frame (n floats) becomes its windowed spectrum: n/2 interleaved complex
// bins, bin 0 real, the Nyquist bin dropped. ampOut (n/2 floats) holds the
// corrected amplitude at each peak bin and 0 elsewhere (ampOut[0] the signed
// DC value); freqOut and timeOut (n floats each, their upper halves scratch)
// the reassigned values of every bin. Each output may be null; work (n
// floats) is needed with freqOut or timeOut. With freqOut a local maximum
// whose reassigned frequency lies a bin or more from its centre is no peak.
void peakAnalyzeFrame (float* frame, float* freqOut, float* ampOut, float* timeOut, int n, const float* window,
                       const float* freqWindow, const float* timeWindow, float* work, const float* ampCoeffs) noexcept;

} // namespace toolbox
