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

bool TVKSimpleChorusResponse::looksLike (const std::optional<TVKChorusVoices>& a,
                                         const std::optional<TVKChorusVoices>& b) const noexcept
{
    if (a.has_value() != b.has_value())
        return false;

    if (! a.has_value())
        return true;

    if (a->feedback != b->feedback || a->voiceCount != b->voiceCount)
        return false;

    // A voice's bar and tail move with its delay: less than visibleMovePx is
    // a move nobody sees, and the chorus's sweep makes one at every block.
    const auto pixelsPerSecond = std::max (static_cast<float> (plotArea.getWidth()) - 2.0f, 0.0f) / delaySpan;
    const auto count = std::min<std::uint64_t> (a->voiceCount, TVKChorusVoices::maximumVoices);
    const auto near = [pixelsPerSecond] (float x, float y)
    { return std::abs (x - y) * pixelsPerSecond < visibleMovePx; };

    for (size_t v = 0; v < count; ++v)
        if (! near (a->delayLeft[v], b->delayLeft[v]) || ! near (a->delayRight[v], b->delayRight[v]))
            return false;

    return true;
}

void TVKSimpleChorusResponse::vBlankCallback()
{
    // The voices move while the chorus runs; a stopped or unprepared one
    // leaves them where they were drawn, and so does a move too small to see.
    if (! isShowingOnDisplay())
        return;

    auto read = readVoices();

    if (hasDrawn && looksLike (read, drawnVoices))
        return;

    const auto sameKind = hasDrawn && read.has_value() && drawnVoices.has_value() &&
                          read->voiceCount == drawnVoices->voiceCount && read->feedback == drawnVoices->feedback;
    frameVoices = read;
    laidOut = true;

    if (! sameKind)
    {
        backdrop.repaint();
        return;
    }

    // Only the voices that moved, where they were and where they go: one
    // area, since the window sends each area of a repaint apart.
    juce::Rectangle<float> changed;
    const auto count = std::min<std::uint64_t> (read->voiceCount, TVKChorusVoices::maximumVoices);

    for (size_t v = 0; v < count; ++v)
        for (const auto right : { false, true })
        {
            const auto was = right ? drawnVoices->delayRight[v] : drawnVoices->delayLeft[v];
            const auto now = right ? read->delayRight[v] : read->delayLeft[v];

            if (was != now)
                changed = changed.getUnion (voiceArea (*read, was, right)).getUnion (voiceArea (*read, now, right));
        }

    if (! changed.isEmpty())
        backdrop.repaint (changed.getSmallestIntegerContainer());
}

void TVKSimpleChorusResponse::paint (juce::Graphics& g)
{
    backdrop.paint (g);

    // A frame's voices for the paint it asked for; read afresh only for a
    // paint of the whole display, as a part would show other voices than the
    // rest keeps.
    if (laidOut)
        drawnVoices = frameVoices;
    else if (! hasDrawn || g.getClipBounds().contains (getLocalBounds()))
        drawnVoices = readVoices();

    laidOut = false;
    hasDrawn = true;

    if (! drawnVoices.has_value())
        return;

    const auto voices = *drawnVoices;
    voiceWeight = weightForVoices (voices.voiceCount);
    const auto count = std::min<std::uint64_t> (voices.voiceCount, TVKChorusVoices::maximumVoices);

    // A voice wholly outside the clip is not drawn: a frame's paint covers only
    // the voices that moved.
    for (size_t v = 0; v < count; ++v)
        for (const auto right : { false, true })
            if (const auto delay = right ? voices.delayRight[v] : voices.delayLeft[v];
                g.clipRegionIntersects (voiceArea (voices, delay, right).getSmallestIntegerContainer()))
                drawVoice (g, voices, delay, right);
}

float TVKSimpleChorusResponse::voiceX (float delaySeconds) const noexcept
{
    const auto plot = plotArea.toFloat();
    return plot.getX() + (delaySeconds - shortestDelay) / delaySpan * (plot.getWidth() - 2.0f);
}

juce::Rectangle<float> TVKSimpleChorusResponse::voiceArea (const TVKChorusVoices& voices, float delaySeconds,
                                                           bool rightChannel) const noexcept
{
    const auto plot = plotArea.toFloat();
    const auto x = voiceX (delaySeconds);
    const auto halfHeight = static_cast<float> (plotArea.getHeight() / 2);
    const auto y0 = rightChannel ? plot.getY() + halfHeight + 2.0f : plot.getY();
    const auto tail =
        voices.feedback > 0.0f ? voices.feedback * (static_cast<float> (getWidth()) / 2.0f - 2.0f) + 2.0f : 0.0f;
    // The tail starts a pixel left of the bar; a pixel round for the antialiased edges.
    return juce::Rectangle<float> (x - 1.0f, y0, std::max (tail, 3.0f), halfHeight - 2.0f).expanded (1.0f);
}

void TVKSimpleChorusResponse::drawVoice (juce::Graphics& g, const TVKChorusVoices& voices, float delaySeconds,
                                         bool rightChannel)
{
    const auto plot = plotArea.toFloat();
    const auto x = voiceX (delaySeconds);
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
