#include "ui/effects/TVKEffectIcons.h"

namespace
{
// An open ring (gap of 80 degrees at the top) with a bar through the gap.
constexpr char powerSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<path fill=\"#E4E4EB\" d=\"M17.14 6.87A8 8 0 1 1 6.86 6.87L8.14 8.4A6 6 0 1 0 15.86 8.4Z\"/>"
    "<rect fill=\"#E4E4EB\" x=\"11\" y=\"2.5\" width=\"2\" height=\"9.5\" rx=\"1\"/>"
    "</svg>";
} // namespace

namespace TVKEffectIcons
{
SvgData power()
{
    return { powerSvg, sizeof (powerSvg) - 1 };
}
} // namespace TVKEffectIcons
