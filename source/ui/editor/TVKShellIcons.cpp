/*
 * Keeps each icon as SVG text in a string literal and hands it out as a pointer and a byte count.
 * Each public function wraps one constant through the same small helper, so there is no state, no
 * loading step and no order of calls. The long texts are split over adjacent raw literals that the
 * language joins without adding a character. The logo's transform line uses its own "svg"
 * delimiter because its text contains a bracket followed by a quote, which would end a plain raw
 * literal early.
 */
#include "ui/editor/TVKShellIcons.h"

#include <cstring>

namespace
{
// The count leaves out the terminating zero. The pointer refers to a literal that lives as long as
// the program, so callers neither copy nor free it.
TVKShellIcons::SvgData svg (const char* text)
{
    return { text, std::strlen (text) };
}

// The frame is two rounded rectangles in one path. The even-odd rule fills only the area between
// them, a border 1.5 wide.
const char* const questionMarkSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="28" height="18" viewBox="0 0 28 18">)"
    R"(<path fill="#fafafc" fill-rule="evenodd" d="M5 0h18a5 5 0 0 1 5 5v8a5 5 0 0 1-5 5H5a5 5 0 0 1-5-5V5a5 5 0 0 1 )"
    R"(5-5zm0 1.5A3.5 3.5 0 0 0 1.5 5v8A3.5 3.5 0 0 0 5 16.5h18a3.5 3.5 0 0 0 3.5-3.5V5A3.5 3.5 0 0 0 23 1.5z"/>)"
    R"(<path fill="#fafafc" d="M11 6.6a3 3 0 0 1 6 .2c0 1.6-1.2 2.1-1.9 2.6-.5.3-.6.6-.6 1.1v.5h-1.6v-.7c0-1 .5-1.5 )"
    R"(1.2-2 .6-.4 1.2-.7 1.2-1.5a1.3 1.3 0 0 0-2.6-.2z"/>)"
    R"(<circle fill="#fafafc" cx="13.7" cy="13.2" r="1"/></svg>)";

// The space before a closing bracket belongs to the path data: "L2 " joined to "9V5.5" reads as
// the point 2, 9, while without it the number would become 29.
const char* const bellSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="14" viewBox="0 0 12 14">)"
    R"(<path fill="#ffffff" d="M6 0a1 1 0 0 1 1 1v.6A4 4 0 0 1 10 5.5V9l1.6 1.8a.7.7 0 0 1-.5 1.2H.9a.7.7 0 0 1-.5-1.2L2 )"
    R"(9V5.5a4 4 0 0 1 3-3.9V1a1 1 0 0 1 1-1z"/>)"
    R"(<path fill="#ffffff" d="M4.2 12.6h3.6a1.8 1.8 0 0 1-3.6 0z"/></svg>)";

// The outline runs from 0.6 to 13.4, and half of the 1.2 stroke adds 0.6 on each side, so it fills
// the 14-unit box exactly. A wider stroke would be clipped.
const char* const floppySvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="14" viewBox="0 0 14 14">)"
    R"(<path fill="none" stroke="#ffffff" stroke-width="1.2" stroke-linejoin="round" )"
    R"(d="M1.6.6h8.6l3.2 3.2v8.6a1 1 0 0 1-1 1H1.6a1 1 0 0 1-1-1V1.6a1 1 0 0 1 1-1z"/>)"
    R"(<path fill="none" stroke="#ffffff" stroke-width="1.2" d="M3.6.6v3.6h5.6V.6M3.2 13.4V8.6h7.6v4.8"/></svg>)";

// The second contour is a circle of radius 2.4 around 7, 7, which the even-odd rule leaves open as
// the gear's hole.
const char* const settingsSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="14" viewBox="0 0 14 14">)"
    R"(<path fill="#ffffff" fill-rule="evenodd" d="M6 0h2l.4 1.9 1.2.5 1.6-1.1 1.5 1.5-1.1 1.6.5 1.2L14 6v2l-1.9.4-.5 )"
    R"(1.2 1.1 1.6-1.5 1.5-1.6-1.1-1.2.5L8 14H6l-.4-1.9-1.2-.5-1.6 1.1-1.5-1.5 1.1-1.6-.5-1.2L0 8V6l1.9-.4.5-1.2-1.1-1.6 )"
    R"(1.5-1.5 1.6 1.1 1.2-.5zm1 4.6a2.4 2.4 0 1 0 0 4.8 2.4 2.4 0 0 0 0-4.8z"/></svg>)";

// The second arrow is two separate shapes, ending near x 10.7 and starting again at 13.3, so the
// first arrow seems to pass over it.
const char* const shuffleSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
    R"(<path fill="#e4e4eb" d="M4 7h3.2c1.6 0 2.6.7 3.5 2l4.1 5.8c.6.8 1.1 1.2 2 1.2H18v-2.2l3.5 3-3.5 3V17.8h-1.2c-1.6 )"
    R"(0-2.6-.7-3.5-2L9.2 10c-.6-.8-1.1-1.2-2-1.2H4z"/>)"
    R"(<path fill="#e4e4eb" d="M4 15.2h3.2c.9 0 1.4-.4 2-1.2l.4-.6 1.1 1.5c-.9 1.3-1.9 2.1-3.5 2.1H4zM13.3 9.5c.9-1.3 )"
    R"(1.9-2.1 3.5-2.1H18V5.2l3.5 3-3.5 3V9H16.8c-.9 0-1.4.4-2 1.2l-.4.6z"/></svg>)";

// The marks keep a margin inside the view box: the cards that show the logo at
// its natural size are hardly wider than it.
const char* const logoSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="330" height="70" viewBox="0 0 330 70">)"
    R"svg(<g transform="matrix(0.85 0 0 0.85 22.625 5.25)">)svg"
    R"(<path fill="#e4e4eb" fill-rule="evenodd" d="M35 5a30 30 0 1 1 0 60 30 30 0 0 1 0-60zm0 10a20 20 0 1 0 0 40 20 20 )"
    R"(0 0 0 0-40z"/>)"
    R"(<path fill="#e4e4eb" d="M80 10h10v50H80zM96 10h24a16 16 0 0 1 4 31.5L134 60h-11.5l-9-18H106v18H96zm10 9v14h13a7 )"
    R"(7 0 0 0 0-14z"/>)"
    R"(<path fill="#e4e4eb" d="M140 10h10.6l14.4 38 14.4-38H190l-19.6 50h-10.8zM200 10h10v50h-10z"/>)"
    R"(<path fill="#e4e4eb" fill-rule="evenodd" d="M241 10h10l21 50h-10.6l-4.2-10.6h-22.4L230.6 60H220zm5 13.4-7.6 )"
    R"(17.4h15.2z"/>)"
    R"(<path fill="#e4e4eb" d="M284 28h46v6h-46zM284 40h34v6h-34z"/></g></svg>)";

// No fill on the path, or recolouring would give it one: the root's "none"
// is inherited and left alone.
const char* const crossSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="12" viewBox="0 0 12 12" fill="none">)"
    R"(<path stroke="#e4e4eb" stroke-width="1.5" stroke-linecap="round" d="M1 1l10 10M11 1 1 11"/></svg>)";

// The points 13,3, 6,10 and 13,17 mirror those of the right chevron around x 10; change both
// together to keep the pair matched.
const char* const chevronLeftSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">)"
    R"(<path fill="none" stroke="#a6aec0" stroke-width="2" stroke-linecap="round" stroke-linejoin="round" )"
    R"(d="M13 3 6 10l7 7"/></svg>)";

const char* const chevronRightSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">)"
    R"(<path fill="none" stroke="#a6aec0" stroke-width="2" stroke-linecap="round" stroke-linejoin="round" )"
    R"(d="M7 3l7 7-7 7"/></svg>)";
// A voice waveform between two spectrum bars, for the resynthesis tab.
const char* const resynthesisTabSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="28" height="28" viewBox="0 0 28 28">)"
    R"(<path fill="none" stroke="#e4e4eb" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" )"
    R"(d="M4 14h3l2.5-6 3 12 3-9 2.5 5 1.5-2H24"/>)"
    R"(<path fill="none" stroke="#e4e4eb" stroke-width="1.6" stroke-linecap="round" d="M4 22h20M4 6h20"/></svg>)";

// Three rack units with their knobs, for the effects tab.
const char* const effectsTabSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="15" height="12" viewBox="0 0 15 12">)"
    R"(<path fill="none" stroke="#e4e4eb" stroke-width="1.2" stroke-linejoin="round" )"
    R"(d="M.6.6h13.8v3H.6zM.6 4.5h13.8v3H.6zM.6 8.4h13.8v3H.6z"/>)"
    R"(<path fill="none" stroke="#e4e4eb" stroke-width="1.2" stroke-linecap="round" d="M3 2.1h3M3 6h5M3 9.9h2"/></svg>)";
} // namespace

namespace TVKShellIcons
{
SvgData questionMark()
{
    return svg (questionMarkSvg);
}
SvgData bell()
{
    return svg (bellSvg);
}
SvgData floppyDisk()
{
    return svg (floppySvg);
}
SvgData settings()
{
    return svg (settingsSvg);
}
SvgData shuffle()
{
    return svg (shuffleSvg);
}
// The group's transform centres the marks: x 5 to 330 becomes 26.875 to 303.125, and y 5 to 65
// becomes 9.5 to 60.5, leaving equal margins on opposite sides.
SvgData productLogo()
{
    return svg (logoSvg);
}
SvgData cross()
{
    return svg (crossSvg);
}
SvgData chevronLeft()
{
    return svg (chevronLeftSvg);
}
SvgData chevronRight()
{
    return svg (chevronRightSvg);
}
// The waveform starts and ends at y 14 and swings between 8 and 20, which keeps it clear of the
// bars at 6 and 22.
SvgData resynthesisTab()
{
    return svg (resynthesisTabSvg);
}
SvgData effectsTab()
{
    return svg (effectsTabSvg);
}
} // namespace TVKShellIcons
