/*
 * The curve drawn here is the output of a distortion preview fed with a fixed triangle sweep, one
 * sample per pixel column. Drive, crush, bias and tone are read as modulated values from the bound
 * node's parameters. Each frame compares them with the last kept set and asks for a repaint only
 * on a change, while binding and finished preset loads force one. Painting reads the values again,
 * restarts the preview and runs the sweep through it.
 */
#include "ui/effects/TVKCrushDistortionResponse.h"

#include <cmath>
#include <limits>

#include "constants/TVKMessageNames.h"
#include "graph/interface/TVKNodeFace.h"
#include "messaging/TVKMessage.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"

namespace
{
constexpr float margin = 2.5f;
} // namespace

TVKCrushDistortionResponse::TVKCrushDistortionResponse (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse)
{
    setCallVBlankCallback (true);
    subscribe (TVKMessageNames::PRESET_LOAD_FINISHED);
    subscribe (TVKMessageNames::SUB_PRESET_LOAD_FINISHED);
}

TVKCrushDistortionResponse::~TVKCrushDistortionResponse() = default;

// Maps a column to a triangle wave with four cycles across the width, odd about the centre and
// zero at both edges. At width 16, column 9 gives c = 0.125, u = 1 and the peak 1; column 11 gives
// u = 3, which folds to -1; column 5 mirrors it to 1.
float TVKCrushDistortionResponse::sweepAt (int column, int width) noexcept
{
    // A zero width has one sample, at the centre.
    const auto c = width > 0 ? 2.0f * static_cast<float> (column) / static_cast<float> (width) - 1.0f : 0.0f;
    const auto u = 8.0f * std::abs (c);
    auto tri = u;

    if (u > 1.0f)
    {
        // Wraps u into one period of 4, from -1 up to 3; the part above 1 is then folded back
        // down. For u = 2, v is 2 and the result 0.
        const auto v = std::fmod (u + 1.0f, 4.0f) - 1.0f;
        tri = v > 1.0f ? 2.0f - v : (v < -1.0f ? -2.0f - v : v);
    }

    return c < 0.0f ? -tri : tri;
}

bool TVKCrushDistortionResponse::nearlyEqual (float a, float b) noexcept
{
    // Two equal infinities must match here, as their difference would be NaN and fail the tests
    // below.
    if (! std::isfinite (a) || ! std::isfinite (b))
        return a == b;

    const auto difference = std::abs (a - b);
    // The tolerance grows with the values: around 24 it is about 0.000003. The first test covers
    // values at or next to zero, where a relative tolerance shrinks to nothing.
    return difference < std::numeric_limits<float>::min() ||
           difference <= std::max (std::abs (a), std::abs (b)) * std::numeric_limits<float>::epsilon();
}

void TVKCrushDistortionResponse::bind (TVKNodeFace* distortionNode)
{
    node = distortionNode;
    refreshResponse (true);
}

bool TVKCrushDistortionResponse::readValues (TVKCrushDistortionPreview::Shape& values) const
{
    if (node == nullptr)
        return false;

    auto* manager = processor->getParameterManager();
    const auto& rows = node->getRowParameters();
    // The order must match the node's rows, which are read one after another from driveRow. A
    // field whose row or parameter is absent keeps the value the caller passed in.
    std::array<float*, 4> fields { &values.driveDb, &values.crush, &values.bias, &values.tone };

    for (size_t i = 0; i < fields.size(); ++i)
    {
        const auto row = static_cast<size_t> (driveRow) + i;

        if (manager != nullptr && row < rows.size() && rows[row] != nullptr)
            *fields[i] = manager->getModulatedPlainValue (rows[row]->getCatalogueIndex());
    }

    return true;
}

void TVKCrushDistortionResponse::refreshResponse (bool force)
{
    // Starts from the kept values, so a field that cannot be read compares as unchanged.
    auto now = shapeValues;

    if (! readValues (now))
        return;

    if (! force && nearlyEqual (now.driveDb, shapeValues.driveDb) && nearlyEqual (now.crush, shapeValues.crush) &&
        nearlyEqual (now.bias, shapeValues.bias) && nearlyEqual (now.tone, shapeValues.tone))
        return;

    // Kept now, not at the paint: a window that does not paint (covered,
    // minimised) must not be asked again every frame for the same values.
    shapeValues = now;
    repaint();
}

void TVKCrushDistortionResponse::handleMessage (const TVKMessage* message)
{
    if (message != nullptr && (message->name == TVKMessageNames::PRESET_LOAD_FINISHED ||
                               message->name == TVKMessageNames::SUB_PRESET_LOAD_FINISHED))
        refreshResponse (true);
}

void TVKCrushDistortionResponse::vBlankCallback()
{
    if (isVisible())
        refreshResponse (false);
}

void TVKCrushDistortionResponse::resized()
{
    const auto width = getWidth();
    // One sample more than the width, so that the curve has a point on both the left and the right
    // edge.
    sweep.resize (static_cast<size_t> (width + 1));

    for (int i = 0; i <= width; ++i)
        sweep[static_cast<size_t> (i)] = sweepAt (i, width);

    const juce::Colour violet (curveColour);
    // The fill is strongest at the top and bottom and fully transparent half way down, where the
    // wave's zero line lies. The cast picks the 0 to 255 alpha overload instead of the 0 to 1 one.
    fillGradient = juce::ColourGradient (violet.withAlpha (static_cast<juce::uint8> (0x99)), 0.0f, 0.0f,
                                         juce::Colour (0x99554999), 0.0f, static_cast<float> (getHeight()), false);
    fillGradient.addColour (0.5, violet.withAlpha (static_cast<juce::uint8> (0)));
}

void TVKCrushDistortionResponse::paint (juce::Graphics& g)
{
    if (! readValues (shapeValues) || sweep.empty())
        return;

    // Filters, DC blocker and bias feedback start from nothing every time.
    crushDistortion.restart (shapeValues);

    const auto width = getWidth();
    const auto height = static_cast<float> (getHeight());

    // Runs the last quarter, one full triangle cycle, with its output discarded, so the preview
    // has settled before the first drawn point. Column width is left out because it has the same
    // phase as column 0, which follows. At width 200 these are columns 150 to 199.
    for (int i = juce::roundToInt (static_cast<float> (width) * 3.0f / 4.0f); i < width; ++i)
    {
        (void) crushDistortion.process (sweep[static_cast<size_t> (i)]);
    }

    juce::Path curve;
    const auto low = height - margin;

    for (int i = 0; i <= width; ++i)
    {
        const auto left = crushDistortion.process (sweep[static_cast<size_t> (i)]);
        // Output 1 lands on the top margin and -1 on the bottom one. At height 65, low is 62.5 and
        // an output of 0 gives 32.5, the middle.
        const auto y = low + (left + 1.0f) * (margin - low) / 2.0f;

        if (i == 0)
            curve.startNewSubPath (0.0f, y);
        else
            curve.lineTo (static_cast<float> (i), y);
    }

    auto path = curve.createPathWithRoundedCorners (2.0f);
    const auto enabled = isEnabled();
    const juce::Colour violet (curveColour);
    g.setColour (enabled ? violet : violet.withAlpha (disabledStrokeAlpha));
    g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // Closed along the middle only after the stroke, so the outline has no base line or side edges
    // and the fill lies between curve and centre.
    path.lineTo (static_cast<float> (width), height / 2.0f);
    path.lineTo (0.0f, height / 2.0f);
    path.closeSubPath();

    if (enabled)
    {
        g.setGradientFill (fillGradient);
    }
    else
    {
        // Dims a copy, since fillGradient is rebuilt only on a resize and must keep its full
        // alphas for when the component is enabled again.
        auto dimmed = fillGradient;

        for (int i = 0; i < dimmed.getNumColours(); ++i)
        {
            const auto colour = dimmed.getColour (i);
            const auto alpha =
                juce::jmin (255, juce::roundToInt (static_cast<float> (colour.getAlpha()) * disabledFillScale));
            dimmed.setColour (i, colour.withAlpha (static_cast<juce::uint8> (alpha)));
        }

        g.setGradientFill (dimmed);
    }

    g.fillPath (path);
}
