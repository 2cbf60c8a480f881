/*
 * Maps the 0..1 value a widget draws with to the plain value kept in the tree; writes meet in
 * setValue.
 */
#include "ui/controls/spectrum/TVKSpectrumWidgetBand.h"

TVKSpectrumWidgetBand::TVKSpectrumWidgetBand (TVKProcessorInterface* processorToUse)
    : TVKValueTreeControlBase (processorToUse)
{
}

TVKSpectrumWidgetBand::~TVKSpectrumWidgetBand() = default;

void TVKSpectrumWidgetBand::setNormalisedValue (float value01)
{
    setValue (range.convertFrom0to1 (value01));
}

float TVKSpectrumWidgetBand::getNormalisedValue()
{
    // Snapping here affects only the result; the property keeps what it held.
    const auto stored = (float) (double) getPropertyValue();
    return range.convertTo0to1 (range.snapToLegalValue (stored));
}

void TVKSpectrumWidgetBand::setValue (float plainValue)
{
    setPropertyValue ((double) range.snapToLegalValue (plainValue));
}
