#pragma once

#include <cstddef>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKButtonStyleBase.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKSVGIcon.h"

/** Raw SVG text in the program's constant data: a pointer and a byte count. */
struct TVKSvgData
{
    const char* data = nullptr;
    size_t size = 0;

    bool operator== (const TVKSvgData& other) const noexcept { return data == other.data && size == other.size; }
    bool operator!= (const TVKSvgData& other) const noexcept { return ! operator== (other); }
};

/** Every visual setting of a dropdown, and the painter of its face. The
    fields are public: a view changes them and calls TVKDropdown::applyStyle
    for those read by the look-and-feel, the arrow buttons and the shadow;
    those read by drawDropdown show at the next repaint.

    The face is drawn under the dropdown's children; no style draws the text
    itself (the combo box's label does).

    Threads: message thread only. */
class TVKDropdownStyleBase
{
public:
    TVKDropdownStyleBase();
    virtual ~TVKDropdownStyleBase() = default;

    /** Paints the face. Only the size of `bounds` is used; `outline` is the
        dropdown's pill; `isMouseOver` covers its children too. */
    virtual void drawDropdown (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Path outline, bool isMouseOver,
                               juce::String text) = 0;

    /** The two separator lines between the arrow buttons and the text. */
    void drawSeparators (juce::Graphics& g, int w, int h) const;
    /** The face's down arrow, just inside the right separator. */
    void drawDownArrow (juce::Graphics& g, int w, int h);
    /** Where drawDownArrow centres the arrow, in integer arithmetic. */
    juce::Point<int> getDownArrowCentre (int w, int h) const;
    /** Gives the down-arrow icon `svg` when it holds other data. */
    void takeDownArrowData (TVKSvgData svg);

    TVKSVGIcon downArrowIcon;
    int arrowInset = 5;
    int arrowWidth = 15;
    bool showArrows = true;
    juce::Point<int> popupOffset;
    /** As juce::PopupMenu::Options::PopupDirection: 0 upwards, 1 downwards. */
    int popupDirection = 1;
    juce::Colour arrowColour { TVKColours::grey2 };
    juce::Colour arrowHoverColour { TVKColours::grey4 };
    juce::Colour arrowOnColour { TVKColours::violet2 };
    juce::Colour arrowOnHoverColour { TVKColours::violet1 };
    juce::Colour separatorColour { TVKColours::grey5 };
    juce::String labelText;
    juce::Colour labelColour { 0x00000000 };
    int textInset = 0;
    juce::Font font;
    juce::Justification justification { juce::Justification::centred };
    juce::Colour textColour { TVKColours::grey1 };
    bool showSeparators = true;
    bool showDownArrow = true;
    int downArrowWidth = 9;
    /** TVKButton style number of both arrow buttons (5: the flat SVG style). */
    int arrowButtonStyle = TVKButtonStyles::flatSvg;
    TVKSvgData leftArrowSvg;
    TVKSvgData rightArrowSvg;
    TVKSvgData downArrowSvg;
    bool showShadow = true;
    int shadowType = 10;

    /** Separator lines run from this proportion of the height to one minus it. */
    static constexpr float separatorInset = 0.2f;

private:
    TVKSvgData downArrowIconData;

    JUCE_DECLARE_NON_COPYABLE (TVKDropdownStyleBase)
};

/** The default face: a dark gradient pill with a lighter rim, separators and
    a down arrow; the text left-aligned past the left arrow. */
class TVKDD_DarkPrimary final : public TVKDropdownStyleBase
{
public:
    TVKDD_DarkPrimary();
    void drawDropdown (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Path outline, bool isMouseOver,
                       juce::String text) override;
};

/** Transparent face with separators and down arrow; views set its fields. */
class TVKDD_FlatText final : public TVKDropdownStyleBase
{
public:
    void drawDropdown (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Path outline, bool isMouseOver,
                       juce::String text) override;
};

/** Style 3: only the text, no arrows, separators or shadow. */
class TVKDD_FlatTextWithLabel final : public TVKDropdownStyleBase
{
public:
    TVKDD_FlatTextWithLabel();
    void drawDropdown (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Path outline, bool isMouseOver,
                       juce::String text) override;
};

/** Style 4: centred text between two thin grey chevrons at the edges. */
class TVKDD_FlatTextCentered final : public TVKDropdownStyleBase
{
public:
    TVKDD_FlatTextCentered();
    void drawDropdown (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Path outline, bool isMouseOver,
                       juce::String text) override;
};

/** Style 5: the dark pill with small chevrons and no separators or down arrow. */
class TVKDD_DarkMini final : public TVKDropdownStyleBase
{
public:
    TVKDD_DarkMini();
    void drawDropdown (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Path outline, bool isMouseOver,
                       juce::String text) override;
};

/** Style 6: text in the 12-point font followed by a small solid triangle
    that lightens under the mouse. */
class TVKDD_FlatTextWithSolidDownArrow final : public TVKDropdownStyleBase
{
public:
    TVKDD_FlatTextWithSolidDownArrow();
    void drawDropdown (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Path outline, bool isMouseOver,
                       juce::String text) override;

    /** Where the triangle is centred at a size: near the right edge of a wide
        dropdown, else in the upper right corner. */
    static juce::Point<float> getSolidArrowCentre (int w, int h);

    /** Wider than this proportion, the arrow sits at mid-height. */
    static constexpr float wideRatio = 3.0f;
};

/** The icons of the styles, as SVG text. */
namespace TVKDropdownIcons
{
extern const TVKSvgData leftArrow;
extern const TVKSvgData rightArrow;
extern const TVKSvgData downArrow;
extern const TVKSvgData openDownArrow;
extern const TVKSvgData thinLeftArrow;
extern const TVKSvgData thinRightArrow;
extern const TVKSvgData miniLeftArrow;
extern const TVKSvgData miniRightArrow;
extern const TVKSvgData solidDownArrow;
} // namespace TVKDropdownIcons

/** The numbers TVKDropdown::setStyle takes. */
namespace TVKDropdownStyles
{
inline constexpr int flatTextWithLabel = 3;
inline constexpr int flatTextCentered = 4;
inline constexpr int darkMini = 5;
inline constexpr int flatTextWithSolidDownArrow = 6;
} // namespace TVKDropdownStyles
