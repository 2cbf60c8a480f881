#include "ui/effects/TVKSimpleChorusResponse.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "graph/interface/TVKNodeFace.h"
#include "nodes/readouts/TVKEffectReadout.h"

TVKSimpleChorusResponse::TVKSimpleChorusResponse (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    setCallVBlankCallback (true);
}

TVKSimpleChorusResponse::~TVKSimpleChorusResponse() = default;

float TVKSimpleChorusResponse::weightForVoices (std::uint64_t voiceCount) noexcept
{
    return voiceCount < 2 ? 0.25f : 0.25f / std::sqrt ((static_cast<float> (voiceCount) + 1.0f) / 2.0f);
}

void TVKSimpleChorusResponse::resized()
{
    plotArea = { 8, 8, std::max (getWidth() - 16, 0), std::max (getHeight() - 16, 0) };
}

std::optional<TVKChorusVoices> TVKSimpleChorusResponse::readVoices() const
{
    auto* readout = node != nullptr ? readoutCast<TVKEffectReadout> (node->getReadout()) : nullptr;

    if (readout == nullptr || ! readout->prepared.get() || readout->readChorusVoices == nullptr)
        return std::nullopt;

    return readout->readChorusVoices();
}

bool TVKSimpleChorusResponse::sameVoices (const std::optional<TVKChorusVoices>& a,
                                          const std::optional<TVKChorusVoices>& b) noexcept
{
    if (a.has_value() != b.has_value())
        return false;

    return ! a.has_value() || (a->feedback == b->feedback && a->voiceCount == b->voiceCount &&
                               a->delayLeft == b->delayLeft && a->delayRight == b->delayRight);
}

void TVKSimpleChorusResponse::vBlankCallback()
{
    // The voices move while the chorus runs; a stopped or unprepared one
    // leaves them where they were drawn.
    if (isShowingOnDisplay() && (! hasDrawn || ! sameVoices (readVoices(), drawnVoices)))
        repaint();
}

void TVKSimpleChorusResponse::paint (juce::Graphics& g)
{
    const auto read = readVoices();
    drawnVoices = read;
    hasDrawn = true;

    if (! read.has_value())
        return;

    const auto& voices = *read;
    voiceWeight = weightForVoices (voices.voiceCount);
    const auto count = std::min<std::uint64_t> (voices.voiceCount, TVKChorusVoices::maximumVoices);

    for (size_t v = 0; v < count; ++v)
    {
        drawVoice (g, voices, voices.delayLeft[v], false);
        drawVoice (g, voices, voices.delayRight[v], true);
    }
}

void TVKSimpleChorusResponse::drawVoice (juce::Graphics& g, const TVKChorusVoices& voices, float delaySeconds,
                                         bool rightChannel)
{
    const auto plot = plotArea.toFloat();
    const auto x = plot.getX() + (delaySeconds - shortestDelay) / delaySpan * (plot.getWidth() - 2.0f);
    const auto halfHeight = static_cast<float> (plotArea.getHeight() / 2);
    const auto y0 = rightChannel ? plot.getY() + halfHeight + 2.0f : plot.getY();
    const auto h = halfHeight - 2.0f;
    const juce::Colour colour (rightChannel ? rightColour : leftColour);

    if (voices.feedback > 0.0f)
    {
        const auto length = voices.feedback * (static_cast<float> (getWidth()) / 2.0f - 2.0f) + 2.0f;
        const auto alpha = voiceWeight <= 0.0f   ? 0
                           : voiceWeight >= 1.0f ? 255
                                                 : juce::roundToInt (voiceWeight * 255.0f);
        g.setGradientFill ({ colour.withAlpha (static_cast<juce::uint8> (alpha)), x, y0,
                             colour.withAlpha (static_cast<juce::uint8> (0)), x + length, y0, false });
        g.fillRoundedRectangle (x - 1.0f, y0, length, h, 2.0f);
    }

    g.setColour (colour);
    g.fillRoundedRectangle (x, y0, 2.0f, h, 2.0f);
}
