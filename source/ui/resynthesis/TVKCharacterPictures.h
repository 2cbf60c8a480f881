#pragma once

#include <juce_core/juce_core.h>

/** The resynthesis characters' pictures, drawn for them: stroked SVG line
    art in a 112 x 76 view box, one distinct picture per mode id 1 to 15. The
    text lives as long as the program. */
namespace TVKCharacterPictures
{
/** The SVG text of a mode's picture; empty for an id outside 1 to 15. */
[[nodiscard]] const juce::String& svgFor (int mode);
} // namespace TVKCharacterPictures
