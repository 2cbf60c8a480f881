#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "interface/TVKProcessorInterface.h"
#include "ui/kit/TVKShadowRenderer.h"

/** The editor's look-and-feel. Every editor installs one shared instance as
    the framework's default, so each framework widget without a look of its
    own draws through it: popup menus and combo-box lists, tooltips, text
    editors, scrollbars, lassos and the resize corner (which it hides). It
    also maps the kit's "Inter" fonts onto the typeface compiled into the
    library.

    A menu is a dark rounded panel; items are light text in the kit's
    10-point font, the highlighted one a light pill with darker text; ticks
    are filled squares, separators faded lines, and a section header is an
    item whose text starts with "HEADER_", a prefix never shown.

    Subclasses (the dropdowns' looks, the scrollbar looks of the views) keep
    everything they do not replace.

    Constructing one clears the framework's typeface cache, so fonts resolved
    before are looked up again through the default look-and-feel.

    Threads: message thread only. */
class TVKLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TVKLookAndFeel();
    ~TVKLookAndFeel() override;

    /** The windows' contexts: the framework's software renderer with a copy
        of opaque images (TVKSoftwareRenderer). */
    std::unique_ptr<juce::LowLevelGraphicsContext>
    createGraphicsContext (const juce::Image& imageToRenderOn, juce::Point<int> origin,
                           const juce::RectangleList<int>& initialClip) override;

    // Scrollbars: a pill track and a pill thumb, the thumb lighter under the mouse.
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;
    int getDefaultScrollbarWidth() override;

    /** The embedded face for the kit's Inter fonts, the framework's for any other. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;
    /** A filled square of side `height` at the origin (10 by 10 for 0 or less). */
    juce::Path getTickShape (float height) override;

    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    /** The list of a combo box: under the box, at least 1.2 times its width,
        one column, the selected item in view. */
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override;

    void drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    /** The framework's frame, left out when the paint does not reach the
        border: the window's border component covers the whole window, so
        every repaint anywhere in it comes here. */
    void drawResizableFrame (juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border) override;

    /** Beside the pointer: right of and below it, or left of / above it when
        it lies past the centre of the parent area; kept inside the area. */
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

    void drawLasso (juce::Graphics& g, juce::Component& lassoComponent) override;

    /** The layout a tip is both measured and drawn with: the kit's 10-point
        font, wrapped by word at 350 pixels; its size is that of its lines. */
    juce::TextLayout createTooltipLayout (const juce::String& text) const;

    /** Where drawPopupMenuItem puts the parts of an item drawn in `area`. */
    struct PopupMenuItemLayout
    {
        /** The item's area less 5 % on every side: the highlight pill. */
        juce::Rectangle<int> pill;
        /** The strip left of the text that holds the icon or the tick. */
        juce::Rectangle<float> iconArea;
        /** The submenu chevron's strip; empty without a submenu. */
        juce::Rectangle<int> chevron;
        /** Text and shortcut. */
        juce::Rectangle<int> text;
        /** The menu font limited to the item's height. */
        juce::Font font;
    };
    PopupMenuItemLayout getPopupMenuItemLayout (juce::Rectangle<int> area, bool hasIcon, bool hasSubMenu);

    /** Set by the owner after construction (the editor opened last, on the
        shared instance) and handed on to what the owner builds; nothing here
        reads it. Not owned. */
    TVKProcessorInterface* processorInterface = nullptr;

    void setProcessorInterface (TVKProcessorInterface* processorToUse) noexcept { processorInterface = processorToUse; }
    [[nodiscard]] TVKProcessorInterface* getProcessorInterface() const noexcept { return processorInterface; }

    /** Tips wrap at this width. */
    static constexpr float tooltipMaxWidth = 350.0f;
    /** What a tip's box adds to its text: 12 left and 11 right, 7 above and 8 below. */
    static constexpr float tooltipExtraWidth = 23.0f;
    static constexpr float tooltipExtraHeight = 15.0f;
    /** The item height of a combo box's list, which limits the menu font. */
    static constexpr int comboBoxListItemHeight = 21;

private:
    TVKShadowRenderer shadowRenderer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKLookAndFeel)
};
