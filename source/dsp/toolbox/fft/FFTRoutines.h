#pragma once

// The routines the FFT entry points are built from, exposed for tests and for
// callers that want one step on its own. Lengths count array elements unless
// stated; the kernels and fixed permutations work on the block that starts at
// their pointer. Kernels of 8 and 16 values leave bit-reversed results.
namespace toolbox
{

// Complex core: exponent-plus (forward) and exponent-minus (backward) DFT of
// n/2 values, natural order.
void fftCoreForward (int n, float* a) noexcept;
void fftCoreForwardD (int n, double* a) noexcept;
void fftCoreBackward (int n, float* a) noexcept;
void fftCoreBackwardD (int n, double* a) noexcept;

// Radix-4 stages on a block of m elements and the depth-first walk.
void fftStagePlain (int m, float* a) noexcept;
void fftStagePlainD (int m, double* a) noexcept;
void fftFirstStageConj (int m, float* a) noexcept;
void fftFirstStageConjD (int m, double* a) noexcept;
void fftStageShifted (int m, float* a) noexcept;
void fftStageShiftedD (int m, double* a) noexcept;
void fftLeafSmall (int m, float* a) noexcept;
void fftLeafSmallD (int m, double* a) noexcept;
void fftLeaf (int m, int kind, float* a) noexcept;
void fftLeafD (int m, int kind, double* a) noexcept;
void fftRecurse (int n, float* a) noexcept;
void fftRecurseD (int n, double* a) noexcept;
// Returns the kind of leaf number k from the end: 1 plain, 0 shifted.
int fftTreeStages (int m, int j, int k, float* a) noexcept;
int fftTreeStagesD (int m, int j, int k, double* a) noexcept;

// Real, cosine and sine steps.
void fftRealSplitForward (int n, float* a) noexcept;
void fftRealSplitForwardD (int n, double* a) noexcept;
void fftRealSplitBackward (int n, float* a) noexcept;
void fftRealSplitBackwardD (int n, double* a) noexcept;
void fftCosineTwiddle (int n, float* a) noexcept;
void fftCosineTwiddleD (int n, double* a) noexcept;
void fftSineTwiddle (int n, float* a) noexcept;
void fftSineTwiddleD (int n, double* a) noexcept;
void fftCosineTwiddle4 (int n, float* a) noexcept;
void fftCosineTwiddle4D (int n, double* a) noexcept;
void fftSineTwiddle4 (int n, float* a) noexcept;
void fftSineTwiddle4D (int n, double* a) noexcept;
void fftBitReverseReal (int n, float* a) noexcept;
void fftBitReverseRealD (int n, double* a) noexcept;

// Kernels.
void fftKernel2 (float* a) noexcept;
void fftKernel2D (double* a) noexcept;
void fftKernel4Forward (float* a) noexcept;
void fftKernel4ForwardD (double* a) noexcept;
void fftKernel4Backward (float* a) noexcept;
void fftKernel4BackwardD (double* a) noexcept;
void fftKernel8 (float* a) noexcept;
void fftKernel8D (double* a) noexcept;
void fftKernel8Shifted (float* a) noexcept;
void fftKernel8ShiftedD (double* a) noexcept;
void fftKernel16 (float* a) noexcept;
void fftKernel16D (double* a) noexcept;
void fftKernel16Shifted (float* a) noexcept;
void fftKernel16ShiftedD (double* a) noexcept;

// Permutations of complex values.
void fftBitReverse (int n, float* a) noexcept;
void fftBitReverseD (int n, double* a) noexcept;
void fftBitReverseConj (int n, float* a) noexcept;
void fftBitReverseConjD (int n, double* a) noexcept;
void fftBitReverse8 (float* a) noexcept;
void fftBitReverse8D (double* a) noexcept;
void fftBitReverse16 (float* a) noexcept;
void fftBitReverse16D (double* a) noexcept;
void fftBitReverseNeg8 (float* a) noexcept;
void fftBitReverseNeg8D (double* a) noexcept;
void fftBitReverseNeg16 (float* a) noexcept;
void fftBitReverseNeg16D (double* a) noexcept;

} // namespace toolbox
