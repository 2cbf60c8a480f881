/*
 * Checks polynomial operations that work in place on coefficient arrays stored from the constant
 * term upwards. Lengths are passed as degrees, one less than the number of coefficients, and the
 * caller's array must already have room for the result. A table covers small integer cases, and
 * longer products and compositions are compared with reference values in double and float.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/math/PolynomialArithmetic.h"
#include "reference/ToolboxReference.h"

#include <functional>

using namespace toolbox;
using namespace toolbox::test;

TEST (PolynomialArithmetic, Operations)
{
    struct Case
    {
        std::string name;
        std::vector<float> p;
        // Gets the array that is both input and output; degrees and the second operand are fixed
        // inside each lambda.
        std::function<void (float*)> operation;
        std::vector<float> expected;
    };
    // The lambdas capture these by reference, so they have to outlive the table.
    const std::vector<float> q { 3, 4, 5 }, minusOnePlusX { -1, 1 }, onePlusX { 1, 1 }, two { 2 };
    // For the integral the degree is that of the result: 1 + 2x + 3x² becomes x + x² + x³, and the
    // fourth input, -9, is ignored and overwritten. The add with a longer q likewise needs a third
    // slot in p.
    const Case cases[] = {
        { "add, longer q", { 1, 2, 0 }, [&] (float* p) { polyAdd (p, 1, q.data(), 2); }, { 4, 6, 5 } },
        { "subtract, longer q", { 1, 2, 0 }, [&] (float* p) { polySubtract (p, 1, q.data(), 2); }, { -2, -2, -5 } },
        { "add, shorter q", { 1, 2, 3 }, [&] (float* p) { polyAdd (p, 2, onePlusX.data(), 1); }, { 2, 3, 3 } },
        { "scale", { 1, -2 }, [] (float* p) { polyScale (p, 3, 1); }, { 3, -6 } },
        { "multiply", { 1, 1, 0 }, [&] (float* p) { polyMultiply (p, 1, minusOnePlusX.data(), 1); }, { -1, 0, 1 } },
        { "multiply by a constant", { 1, 1 }, [&] (float* p) { polyMultiply (p, 1, two.data(), 0); }, { 2, 2 } },
        { "scale argument", { 1, 1, 1 }, [] (float* p) { polyScaleArgument (p, 2, 2); }, { 1, 2, 4 } },
        { "compose", { 0, 0, 1 }, [&] (float* p) { polyCompose (p, 2, onePlusX.data(), 1); }, { 1, 2, 1 } },
        { "reverse", { 1, 2, 3, 4 }, [] (float* p) { polyReverse (p, 3); }, { 4, 3, 2, 1 } },
        { "reverse degree 0", { 7 }, [] (float* p) { polyReverse (p, 0); }, { 7 } },
        { "derivative", { 5, 1, 1, 1 }, [] (float* p) { polyDerivative (p, 3); }, { 1, 2, 3, 0 } },
        { "integral", { 1, 2, 3, -9 }, [] (float* p) { polyIntegral (p, 3); }, { 0, 1, 1, 1 } },
        { "derivative degree 0", { 5 }, [] (float* p) { polyDerivative (p, 0); }, { 0 } },
    };
    for (const auto& testCase : cases)
    {
        auto p = testCase.p;
        testCase.operation (p.data());
        // The whole array is compared, exactly, since these small integers and their results have
        // no rounding in float.
        EXPECT_EQ (p, testCase.expected) << testCase.name;
    }
}

TEST (PolynomialArithmetic, ProductAndCompositionMatchNumpy)
{
    namespace ref = toolbox::reference;
    const int n = int (std::size (ref::polyP)) - 1, m = int (std::size (ref::polyQ)) - 1;
    const std::vector<double> q (std::begin (ref::polyQ), std::end (ref::polyQ));

    std::vector<double> product (std::begin (ref::polyP), std::end (ref::polyP));
    // A product of degrees n and m has n + m + 1 coefficients. The slots past p hold 99, so a
    // result that adds to them without setting them first fails.
    product.resize (size_t (n + m + 1), 99);
    polyMultiplyD (product.data(), n, q.data(), m);
    for (size_t i = 0; i < product.size(); ++i)
        EXPECT_NEAR (product[i], ref::polyProduct[i], 1e-14) << i;

    std::vector<double> composed (std::begin (ref::polyP), std::end (ref::polyP));
    // Composition raises q to the power n, so the result has degree n · m; two quadratics would
    // need 5 slots.
    composed.resize (size_t (n * m + 1), 99);
    polyComposeD (composed.data(), n, q.data(), m);
    for (size_t i = 0; i < composed.size(); ++i)
        EXPECT_NEAR (composed[i], ref::polyComposition[i], 1e-13) << i;

    std::vector<float> single (std::begin (ref::polyP), std::end (ref::polyP));
    single.resize (size_t (n * m + 1), 99);
    const std::vector<float> singleQ (q.begin(), q.end());
    polyCompose (single.data(), n, singleQ.data(), m);
    expectNearFloats (single, ref::polyComposition, 1e-6, "float composition");
}
