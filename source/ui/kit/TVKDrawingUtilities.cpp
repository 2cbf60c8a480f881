#include "ui/kit/TVKDrawingUtilities.h"

#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"

namespace
{
constexpr juce::juce_wchar sharpSign = 0x266F;
constexpr juce::juce_wchar flatSign = 0x266D;

constexpr double fadeInEnd = 0.4;
constexpr double fadeOutStart = 0.6;
} // namespace

void drawFadedLine (juce::Graphics& g, float y, float left, float right, juce::Colour edgeColour)
{
    juce::ColourGradient gradient (edgeColour, left, y, edgeColour, right, y, false);
    gradient.addColour (fadeInEnd, TVKColours::grey5);
    gradient.addColour (fadeOutStart, TVKColours::grey5);
    g.setGradientFill (gradient);
    g.drawLine (left, y, right, y, 1.0f);
}

juce::AttributedString createAccidentalAttributedString (const juce::String& text, const juce::Font& font,
                                                         juce::Colour colour)
{
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::left);
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.setLineSpacing (0.0f);

    const auto symbolFont = juce::Font (TVKFonts::symbolTypeface()).withPointHeight (font.getHeight() / 3.0f * 2.0f);

    for (auto character : text)
    {
        const auto isAccidental = character == sharpSign || character == flatSign;
        attributed.append (juce::String::charToString (character), isAccidental ? symbolFont : font, colour);
    }

    return attributed;
}
