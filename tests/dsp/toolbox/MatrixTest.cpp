/*
 * Exercises arithmetic, LU decomposition, determinants and linear solving on matrices stored row
 * by row in flat float arrays. Transposing, scaling, adding and decomposing overwrite their
 * argument, so the tests work on copies wherever the original is needed again. Decomposing and
 * solving return the determinant, and a result of 0 marks a matrix treated as singular. Empty
 * matrices count as valid input with determinant 1.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/numeric/Matrix.h"
#include "reference/ToolboxReference.h"

#include <functional>

using namespace toolbox;
using namespace toolbox::test;

namespace ref = toolbox::reference;

TEST (Matrix, Arithmetic)
{
    // Each case builds its own matrix inside the lambda, so in-place operations cannot affect
    // other cases. Outputs start at 7 or 9 to expose entries that were never written.
    struct Case
    {
        const char* name;
        std::function<std::vector<float>()> compute;
        std::vector<float> expected;
    };
    // The rows of b32 are (1, 0), (0, 1) and (0, 0), so multiplying by it picks the first two
    // columns of a23.
    const std::vector<float> a23 { 1, 2, 3, 4, 5, 6 }, ones { 1, 1, 1 }, b32 { 1, 0, 0, 1, 0, 0 };
    const Case cases[] = {
        { "identity 3",
          []
          {
              std::vector<float> m (9, 7);
              matrixIdentity (m.data(), 3);
              return m;
          },
          { 1, 0, 0, 0, 1, 0, 0, 0, 1 } },
        { "transpose 2 × 3",
          [&]
          {
              auto m = a23;
              matrixTranspose (m.data(), 2, 3);
              return m;
          },
          { 1, 4, 2, 5, 3, 6 } },
        { "transpose there and back",
          [&]
          {
              auto m = a23;
              matrixTranspose (m.data(), 2, 3);
              matrixTranspose (m.data(), 3, 2);
              return m;
          },
          a23 },
        { "transpose square",
          []
          {
              std::vector<float> m { 1, 2, 3, 4 };
              matrixTranspose (m.data(), 2, 2);
              return m;
          },
          { 1, 3, 2, 4 } },
        { "multiply vector, no columns",
          [&]
          {
              std::vector<float> y (2, 9);
              // With no columns each entry is an empty sum, which must be stored as 0 and not left
              // at 9.
              matrixMultiplyVector (y.data(), a23.data(), ones.data(), 2, 0);
              return y;
          },
          { 0, 0 } },
        { "transpose multiply vector",
          [&]
          {
              std::vector<float> y (3, 9);
              const std::vector<float> x { 1, -1 };
              // The weights 1 and -1 subtract the second row from the first: 1 - 4, 2 - 5 and 3 -
              // 6 are all -3.
              matrixTransposeMultiplyVector (y.data(), a23.data(), x.data(), 2, 3);
              return y;
          },
          { -3, -3, -3 } },
        { "multiply by a column of ones",
          [&]
          {
              std::vector<float> c (2, 9);
              matrixMultiply (c.data(), a23.data(), ones.data(), 2, 3, 1);
              return c;
          },
          { 6, 15 } },
        { "multiply 2 × 3 by 3 × 2",
          [&]
          {
              std::vector<float> c (4, 9);
              matrixMultiply (c.data(), a23.data(), b32.data(), 2, 3, 2);
              return c;
          },
          { 1, 2, 4, 5 } },
        { "multiply over an empty inner dimension",
          [&]
          {
              std::vector<float> c (4, 9);
              // The inner dimension of 0 leaves the output at 2 × 2, so four zeros must still be
              // written.
              matrixMultiply (c.data(), a23.data(), b32.data(), 2, 0, 2);
              return c;
          },
          { 0, 0, 0, 0 } },
        { "scale, add, subtract",
          [&]
          {
              auto m = a23;
              // Scaling and adding triple the entries to 3, 6, 9, 12, 15, 18. Subtracting ones
              // from the first row gives 2, 5, 8, and the last call doubles only the first entry
              // to 4.
              matrixScale (m.data(), 2, 2, 3);
              matrixAdd (m.data(), a23.data(), 2, 3);
              matrixSubtract (m.data(), ones.data(), 1, 3);
              // Source and destination are the same array here, so adding must work when they
              // overlap.
              matrixAdd (m.data(), m.data(), 1, 1);
              return m;
          },
          { 4, 5, 8, 12, 15, 18 } },
        { "trace",
          [] {
              // The temporary vector lives until the full expression ends, so its pointer stays
              // valid during the call.
              return std::vector<float> { matrixTrace (std::vector<float> { 1, 2, 3, 4 }.data(), 2) };
          },
          { 5 } },
    };
    // Exact comparison is possible because these small integers have no rounding in float.
    for (const auto& testCase : cases)
        EXPECT_EQ (testCase.compute(), testCase.expected) << testCase.name;
}

TEST (Matrix, LuPivotsAndDeterminants)
{
    // Entry i of the pivots names the row exchanged with row i at step i, so { 1, 1 } is one
    // exchange followed by none. An exchange flips the determinant's sign, which turns the product
    // 1·1 of the first case into -1.
    struct Case
    {
        const char* name;
        std::vector<float> a;
        std::vector<int> pivots;
        float determinant;
    };
    const Case cases[] = {
        { "rows exchanged", { 0, 1, 1, 0 }, { 1, 1 }, -1 },
        { "row 0 has the larger ratio", { 1, 0, 1, 1 }, { 0, 1 }, 1 },
        { "equal ratios: the later row", { 1, 1, -1, 1 }, { 1, 1 }, 2 },
    };
    for (const auto& testCase : cases)
    {
        auto a = testCase.a;
        // No row has the index -1, so an entry left unwritten shows up.
        std::vector<int> pivots (2, -1);
        EXPECT_EQ (matrixLuDecompose (a.data(), 2, pivots.data()), testCase.determinant) << testCase.name;
        EXPECT_EQ (pivots, testCase.pivots) << testCase.name;
        // The determinant is taken from the untouched original, because the copy now holds the
        // factors.
        EXPECT_EQ (matrixDeterminant (testCase.a.data(), 2), testCase.determinant) << testCase.name;
    }

    // The running product of the pivots falls below FLT_MIN at 1e-40, so an
    // invertible 8 × 8 matrix counts as singular, a 7 × 7 one not.
    for (const int n : { 7, 8 })
    {
        std::vector<float> diagonal (size_t (n * n), 0.0f);
        for (int i = 0; i < n; ++i)
            diagonal[size_t (i * n + i)] = 1e-5f;
        // The tolerance for n = 7 is 1e-5 of the expected value. A usual absolute one such as 1e-6
        // would accept 0 as well.
        const float det = matrixDeterminant (diagonal.data(), n);
        if (n == 8)
            EXPECT_EQ (det, 0.0f);
        else
            EXPECT_NEAR (det, 1e-35f, 1e-40f);
    }
    EXPECT_EQ (matrixLuDecompose (nullptr, 0, nullptr), 1.0f);
    EXPECT_EQ (matrixDeterminant (nullptr, 0), 1.0f);
}

TEST (Matrix, SolveMatchesNumpy)
{
    const std::vector<float> a (std::begin (ref::matrix3), std::end (ref::matrix3));
    std::vector<float> b (std::begin (ref::matrix3Rhs), std::end (ref::matrix3Rhs));
    // b holds two right-hand sides and is replaced by their solutions.
    EXPECT_NEAR (matrixSolve (b.data(), a.data(), 3, 2), ref::matrix3Determinant[0], 1e-5);
    expectNearFloats (b, ref::matrix3Solution, 1e-6, "3 × 3 solution");
    EXPECT_NEAR (matrixDeterminant (a.data(), 3), ref::matrix3Determinant[0], 1e-5);

    std::vector<float> x { 8, 12 };
    const float four = 4;
    EXPECT_EQ (matrixSolve (x.data(), &four, 1, 2), 4.0f);
    EXPECT_EQ (x, (std::vector<float> { 2, 3 }));

    const std::vector<float> singular { 1, 2, 2, 4 };
    std::vector<float> kept { 5, 6 };
    // The second row is twice the first. A singular matrix leaves the right-hand side as it was,
    // so only the returned 0 tells a caller that b holds no solution.
    EXPECT_EQ (matrixSolve (kept.data(), singular.data(), 2, 1), 0.0f);
    EXPECT_EQ (kept, (std::vector<float> { 5, 6 }));
    EXPECT_EQ (matrixSolve (kept.data(), nullptr, 0, 1), 1.0f);
    EXPECT_EQ (kept, (std::vector<float> { 5, 6 }));
}
