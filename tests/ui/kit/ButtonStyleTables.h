#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ui/kit/TVKButtonStyleBase.h"

// The tables every painter gets a row in. The cases are defined once
// (ButtonStyleTest.cpp); a file of painters adds its rows with its own
// INSTANTIATE_TEST_SUITE_P on these fixtures.
namespace orvia::test
{
// The number builds this class.
struct StyleClassCase
{
    int number;
    const char* className;
    std::function<bool (TVKButtonStyleBase*)> isOfClass;
};

template <typename Style>
std::function<bool (TVKButtonStyleBase*)> classIs()
{
    return [] (TVKButtonStyleBase* style) { return dynamic_cast<Style*> (style) != nullptr; };
}

class ButtonStyleClassTest : public ::testing::TestWithParam<StyleClassCase>
{
};

// The style paints in every state at the size views give it and at 2 x 2
// (named Lifetime so that the sanitized run takes it too).
struct StylePaintCase
{
    int number;
    const char* name;
    int typicalWidth, typicalHeight;
};

class ButtonStylePaintLifetime : public ::testing::TestWithParam<StylePaintCase>
{
};

inline std::string styleClassCaseName (const ::testing::TestParamInfo<StyleClassCase>& row)
{
    return row.param.className;
}

inline std::string stylePaintCaseName (const ::testing::TestParamInfo<StylePaintCase>& row)
{
    return row.param.name;
}
} // namespace orvia::test
