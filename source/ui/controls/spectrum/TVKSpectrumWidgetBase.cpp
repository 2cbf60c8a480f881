/*
 * Turns mouse strokes into band values and draws a horizontal line for each band. The strips
 * computed in resized are what painting and hit-testing work from, so a changed position shows
 * only after the next layout. Presses and drags go to drawAt, which joins the new point to the one
 * kept in lastPoint and lastBand; a release or an exit clears lastPoint, so the next point begins
 * a new stroke. Resets by double click or menu leave the stroke state alone.
 */
#include "ui/controls/spectrum/TVKSpectrumWidgetBase.h"

TVKSpectrumWidgetBase::TVKSpectrumWidgetBase (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse) {}

TVKSpectrumWidgetBase::~TVKSpectrumWidgetBase() = default;

void TVKSpectrumWidgetBase::resized()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto count = bands.size();

    for (size_t i = 0; i < count; ++i)
    {
        // Neighbours compute the same shared edge, so no gap opens between strips. With positions
        // 0.1, 0.3 and 0.7 in a width of 200, the middle strip runs from 40 to 100.
        const auto left = i == 0 ? 0.0f : 0.5f * (bands[i - 1]->position + bands[i]->position) * width;
        const auto right = i + 1 == count ? width : 0.5f * (bands[i]->position + bands[i + 1]->position) * width;
        bands[i]->bounds = { left, 0.0f, right - left, height };
    }
}

void TVKSpectrumWidgetBase::paint (juce::Graphics& g)
{
    const auto height = (float) getHeight();
    g.setColour (lineColour);

    for (auto& band : bands)
    {
        const auto y = height * (1.0f - band->getNormalisedValue());
        g.fillRect (juce::Rectangle<float> (band->bounds.getX(), y - 0.5f * lineThickness, band->bounds.getWidth(),
                                            lineThickness));
    }
}

int TVKSpectrumWidgetBase::findStrokeBand (float x) const
{
    for (size_t i = 0; i < bands.size(); ++i)
    {
        const auto& strip = bands[i]->bounds;

        // Both edges count, so a point on a shared edge goes to the left band.
        if (x >= strip.getX() && x <= strip.getRight())
            return (int) i;
    }

    // A stroke that leaves the widget keeps drawing into the outermost band.
    if (x <= 0.0f)
        return 0;

    if (x >= (float) getWidth())
        return (int) bands.size() - 1;

    return -1;
}

int TVKSpectrumWidgetBase::findBandContaining (juce::Point<float> point) const
{
    for (size_t i = 0; i < bands.size(); ++i)
        if (bands[i]->bounds.contains (point))
            return (int) i;

    return -1;
}

void TVKSpectrumWidgetBase::drawAt (juce::Point<float> point, juce::ModifierKeys mods)
{
    // Without an area there is no height to read a value from.
    if (bands.empty() || getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto k = findStrokeBand (point.x);

    if (k < 0)
        return;

    const auto height = (float) getHeight();
    const auto y = juce::jlimit (0.0f, height, point.y);

    // The first point is its own predecessor: k equals j below and just this band changes.
    if (lastPoint == noPoint)
    {
        lastPoint = { point.x, y };
        lastBand = k;
    }

    const auto n = juce::jlimit (0.0f, 1.0f, y / height);
    const auto nLast = juce::jlimit (0.0f, 1.0f, lastPoint.y / height);
    const auto reset = mods.isShiftDown();
    const auto everyOther = mods.isCommandDown();
    const auto odd = everyOther && mods.isAltDown();

    const auto apply = [&] (int index, float fromTop)
    {
        // Indices count from 0. With Ctrl alone odd is false and 0, 2, 4 pass; with Alt added 1,
        // 3, 5 pass.
        if (everyOther && (index % 2 == 1) != odd)
            return;

        auto& band = *bands[(size_t) index];

        if (reset)
            band.resetToDefault();
        else
            band.setNormalisedValue (1.0f - fromTop);
    };

    const auto j = lastBand;

    if (k == j)
    {
        apply (k, n);
    }
    else
    {
        // Moving right stops short of the new band (the next point sets it);
        // moving left ends on it.
        const auto step = k > j ? 1 : -1;
        const auto endBand = k > j ? k : k - 1;

        // Both c and k - j carry the direction's sign, so their quotient is never negative. From
        // band 2 to 5 it sets 2, 3 and 4 at 0, 1/3 and 2/3 of the way; from 5 to 2 it sets 5, 4, 3
        // and 2 at 0, 1/3, 2/3 and 1.
        for (int index = j, c = 0; index != endBand; index += step, c += step)
            apply (index, nLast + ((float) c / (float) (k - j)) * (n - nLast));
    }

    lastPoint = { point.x, y };
    lastBand = k;
    repaint();
}

void TVKSpectrumWidgetBase::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        showContextMenu (e);
        return;
    }

    drawAt (e.position, e.mods);
}

void TVKSpectrumWidgetBase::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;

    drawAt (e.position, e.mods);
}

void TVKSpectrumWidgetBase::mouseUp (const juce::MouseEvent&)
{
    lastPoint = noPoint;
    lastBand = -1;
}

void TVKSpectrumWidgetBase::mouseExit (const juce::MouseEvent&)
{
    // The band stays: only the next point starts afresh.
    lastPoint = noPoint;
}

void TVKSpectrumWidgetBase::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto index = findBandContaining (e.position);

    if (index < 0)
        return;

    bands[(size_t) index]->resetToDefault();
    repaint();
}

juce::PopupMenu TVKSpectrumWidgetBase::createContextMenu()
{
    juce::PopupMenu menu;
    menu.addItem (resetBandItem, "Reset band");
    return menu;
}

void TVKSpectrumWidgetBase::performContextMenuResult (int result, juce::Point<float> position)
{
    // A menu dismissed without a choice reports 0 and ends here.
    if (result != resetBandItem)
        return;

    const auto index = findBandContaining (position);

    if (index < 0)
        return;

    bands[(size_t) index]->resetToDefault();
    repaint();
}

void TVKSpectrumWidgetBase::showContextMenu (const juce::MouseEvent& e)
{
    const auto at = e.getScreenPosition();
    const auto position = e.position;
    // The menu answers after this method has returned, when the widget may be gone; hence the safe
    // pointer and the copied position.
    juce::Component::SafePointer<TVKSpectrumWidgetBase> safeThis (this);
    createContextMenu().showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ at.x, at.y, 1, 1 }),
                                       [safeThis, position] (int result)
                                       {
                                           if (auto* widget = safeThis.getComponent())
                                               widget->performContextMenuResult (result, position);
                                       });
}
