/*
 * Gives each transform step, from whole transforms down to single kernels and permutations, a
 * plain function that fixes the template at float or, with suffix D, at double. The wrappers hold
 * no logic: lengths, signs and pointers pass through unchecked, so the preconditions are those of
 * the templates, and the array is overwritten in place. Template flags that pick a direction or a
 * stage kind become separate names here. A large forward transform is the plain stage, then the
 * leaves, then the bit reversal; a caller running these steps one by one must keep that order.
 */
#include "FFT.h"
#include "FFTRoutines.h"
#include "FFTTemplates.h"

namespace toolbox
{

// A sign of 0 counts as forward. With n = 2 there is one complex value, which is its own transform
// and comes back unchanged.
void fftComplex (int n, int sign, float* a) noexcept
{
    fft_detail::fftComplex<float> (n, sign, a);
}

void fftComplexD (int n, int sign, double* a) noexcept
{
    fft_detail::fftComplex<double> (n, sign, a);
}

void fftReal (int n, int sign, float* a) noexcept
{
    fft_detail::fftReal<float> (n, sign, a);
}

void fftRealD (int n, int sign, double* a) noexcept
{
    fft_detail::fftReal<double> (n, sign, a);
}

// Halving a[0] between a call with sign < 0 and one with sign >= 0 makes the pair return n/2 times
// the input.
void fftCosine (int n, int sign, float* a) noexcept
{
    fft_detail::fftCosine<float> (n, sign, a);
}

void fftCosineD (int n, int sign, double* a) noexcept
{
    fft_detail::fftCosine<double> (n, sign, a);
}

void fftSine (int n, int sign, float* a) noexcept
{
    fft_detail::fftSine<float> (n, sign, a);
}

void fftSineD (int n, int sign, double* a) noexcept
{
    fft_detail::fftSine<double> (n, sign, a);
}

void fftCosineI (int n, float* a) noexcept
{
    fft_detail::fftCosineI<float> (n, a);
}

void fftCosineID (int n, double* a) noexcept
{
    fft_detail::fftCosineI<double> (n, a);
}

void fftSineI (int n, float* a) noexcept
{
    fft_detail::fftSineI<float> (n, a);
}

void fftSineID (int n, double* a) noexcept
{
    fft_detail::fftSineI<double> (n, a);
}

void fftCoreForward (int n, float* a) noexcept
{
    fft_detail::coreForward<float> (n, a);
}

void fftCoreForwardD (int n, double* a) noexcept
{
    fft_detail::coreForward<double> (n, a);
}

void fftCoreBackward (int n, float* a) noexcept
{
    fft_detail::coreBackward<float> (n, a);
}

void fftCoreBackwardD (int n, double* a) noexcept
{
    fft_detail::coreBackward<double> (n, a);
}

// Needs m of at least 16, since position 0 and the middle position must differ. The four quarters
// are left twiddled but not yet transformed.
void fftStagePlain (int m, float* a) noexcept
{
    fft_detail::stagePlain<float, false> (m, a);
}

void fftStagePlainD (int m, double* a) noexcept
{
    fft_detail::stagePlain<double, false> (m, a);
}

// Starts a backward transform: conjugating the input here and the output in fftBitReverseConj
// turns the forward stages in between into the exponent-minus DFT.
void fftFirstStageConj (int m, float* a) noexcept
{
    fft_detail::stagePlain<float, true> (m, a);
}

void fftFirstStageConjD (int m, double* a) noexcept
{
    fft_detail::stagePlain<double, true> (m, a);
}

void fftStageShifted (int m, float* a) noexcept
{
    fft_detail::stageShifted<float> (m, a);
}

void fftStageShiftedD (int m, double* a) noexcept
{
    fft_detail::stageShifted<double> (m, a);
}

// Expects 64 or 128 elements on which the plain stage has already run, and finishes them except
// for the bit reversal.
void fftLeafSmall (int m, float* a) noexcept
{
    fft_detail::leafSmall<float> (m, a);
}

void fftLeafSmallD (int m, double* a) noexcept
{
    fft_detail::leafSmall<double> (m, a);
}

// kind 1 means plain and any other value shifted; it changes only the last quarter of the leaf.
void fftLeaf (int m, int kind, float* a) noexcept
{
    fft_detail::leaf<float> (m, kind, a);
}

void fftLeafD (int m, int kind, double* a) noexcept
{
    fft_detail::leaf<double> (m, kind, a);
}

void fftRecurse (int n, float* a) noexcept
{
    fft_detail::recurse<float> (n, a);
}

void fftRecurseD (int n, double* a) noexcept
{
    fft_detail::recurse<double> (n, a);
}

// Leaves a[0] and a[1] as they are, so the caller still has to combine them into the values at
// bins 0 and n/2.
void fftRealSplitForward (int n, float* a) noexcept
{
    fft_detail::realSplit<float, false> (n, a);
}

void fftRealSplitForwardD (int n, double* a) noexcept
{
    fft_detail::realSplit<double, false> (n, a);
}

void fftRealSplitBackward (int n, float* a) noexcept
{
    fft_detail::realSplit<float, true> (n, a);
}

void fftRealSplitBackwardD (int n, double* a) noexcept
{
    fft_detail::realSplit<double, true> (n, a);
}

void fftCosineTwiddle (int n, float* a) noexcept
{
    fft_detail::rotation<float, false> (n, a);
}

void fftCosineTwiddleD (int n, double* a) noexcept
{
    fft_detail::rotation<double, false> (n, a);
}

void fftSineTwiddle (int n, float* a) noexcept
{
    fft_detail::rotation<float, true> (n, a);
}

void fftSineTwiddleD (int n, double* a) noexcept
{
    fft_detail::rotation<double, true> (n, a);
}

// Handles n = 2 and n = 4 with constants in place of sine and cosine calls.
void fftCosineTwiddle4 (int n, float* a) noexcept
{
    fft_detail::rotation4<float, false> (n, a);
}

void fftCosineTwiddle4D (int n, double* a) noexcept
{
    fft_detail::rotation4<double, false> (n, a);
}

void fftSineTwiddle4 (int n, float* a) noexcept
{
    fft_detail::rotation4<float, true> (n, a);
}

void fftSineTwiddle4D (int n, double* a) noexcept
{
    fft_detail::rotation4<double, true> (n, a);
}

void fftBitReverseReal (int n, float* a) noexcept
{
    fft_detail::bitReverseReal<float> (n, a);
}

void fftBitReverseRealD (int n, double* a) noexcept
{
    fft_detail::bitReverseReal<double> (n, a);
}

// One function serves both directions, because a two-point DFT has only the factors 1 and -1.
void fftKernel2 (float* a) noexcept
{
    fft_detail::kernel2<float> (a);
}

void fftKernel2D (double* a) noexcept
{
    fft_detail::kernel2<double> (a);
}

void fftKernel4Forward (float* a) noexcept
{
    fft_detail::kernel4<float, true> (a);
}

void fftKernel4ForwardD (double* a) noexcept
{
    fft_detail::kernel4<double, true> (a);
}

void fftKernel4Backward (float* a) noexcept
{
    fft_detail::kernel4<float, false> (a);
}

void fftKernel4BackwardD (double* a) noexcept
{
    fft_detail::kernel4<double, false> (a);
}

void fftKernel8 (float* a) noexcept
{
    fft_detail::kernel8<float> (a);
}

void fftKernel8D (double* a) noexcept
{
    fft_detail::kernel8<double> (a);
}

void fftKernel8Shifted (float* a) noexcept
{
    fft_detail::kernel8Shifted<float> (a);
}

void fftKernel8ShiftedD (double* a) noexcept
{
    fft_detail::kernel8Shifted<double> (a);
}

void fftKernel16 (float* a) noexcept
{
    fft_detail::kernel16<float> (a);
}

void fftKernel16D (double* a) noexcept
{
    fft_detail::kernel16<double> (a);
}

void fftKernel16Shifted (float* a) noexcept
{
    fft_detail::kernel16Shifted<float> (a);
}

void fftKernel16ShiftedD (double* a) noexcept
{
    fft_detail::kernel16Shifted<double> (a);
}

void fftBitReverse (int n, float* a) noexcept
{
    fft_detail::bitReverse<float> (n, a);
}

void fftBitReverseD (int n, double* a) noexcept
{
    fft_detail::bitReverse<double> (n, a);
}

void fftBitReverseConj (int n, float* a) noexcept
{
    fft_detail::bitReverseConj<float> (n, a);
}

void fftBitReverseConjD (int n, double* a) noexcept
{
    fft_detail::bitReverseConj<double> (n, a);
}

void fftBitReverse8 (float* a) noexcept
{
    fft_detail::bitReverse8<float> (a);
}

void fftBitReverse8D (double* a) noexcept
{
    fft_detail::bitReverse8<double> (a);
}

void fftBitReverse16 (float* a) noexcept
{
    fft_detail::bitReverse16<float> (a);
}

void fftBitReverse16D (double* a) noexcept
{
    fft_detail::bitReverse16<double> (a);
}

// Turns the output of fftKernel8 into the backward transform by reading each bin k from the place
// of bin -k modulo 8.
void fftBitReverseNeg8 (float* a) noexcept
{
    fft_detail::bitReverseNeg8<float> (a);
}

void fftBitReverseNeg8D (double* a) noexcept
{
    fft_detail::bitReverseNeg8<double> (a);
}

void fftBitReverseNeg16 (float* a) noexcept
{
    fft_detail::bitReverseNeg16<float> (a);
}

void fftBitReverseNeg16D (double* a) noexcept
{
    fft_detail::bitReverseNeg16<double> (a);
}

// Runs only the stages that leaf k still needs, so calls must follow the order k = 1, 2, 3 and so
// on; pass the returned kind to fftLeaf.
int fftTreeStages (int m, int j, int k, float* a) noexcept
{
    return fft_detail::treeStages<float> (m, j, k, a);
}

int fftTreeStagesD (int m, int j, int k, double* a) noexcept
{
    return fft_detail::treeStages<double> (m, j, k, a);
}

} // namespace toolbox
