#pragma once

#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKComponent.h"

/** The scrolling notes of an update, read from the changelog file that the
    update check wrote into the Updates folder for that version. The text is
    laid out on the first paint that finds the file and never again; while
    the file is missing every paint tries anew. A long changelog shows its
    beginning only (maxShownBytes), and every step from the file to the
    layout takes time in proportion to what is shown.

    Threads: message thread only. */
class TVKChangelogViewport : public TVKComponent
{
public:
    TVKChangelogViewport (TVKProcessorInterface* processorToUse, juce::String versionToShow);
    ~TVKChangelogViewport() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The changelog file of a version: none unless the version is three
        plain numbers and the file lies inside the Updates folder. */
    [[nodiscard]] static juce::File findChangelogFile (const juce::String& version);

    /** The part of a changelog file that is shown: its first maxShownBytes,
        ending after the last line break among them when a note (a line that
        is neither empty nor a version heading) comes before it; otherwise,
        the first note being longer than the bound, the start of that line
        cut at a whole character and ended with an ellipsis, all within the
        bound. None when the path is not a regular file. */
    [[nodiscard]] static std::optional<juce::String> readShownText (const juce::File& file);

    /** The text of a changelog file as shown: a line of digits and points
        (with at least one point) is a version heading in the large font,
        after the first one preceded by an empty small line; every other line
        is in the small font. CR LF breaks become blank lines between lines. */
    [[nodiscard]] static juce::AttributedString buildText (const juce::String& fileText);

    /** Lays the text out as juce::TextLayout::createLayout does, one run of
        a font at a time: the framework's layout slows with the square of the
        number of font changes. */
    static void layOut (const juce::AttributedString& text, float width, juce::TextLayout& layout);

    /** Whether the text has been laid out. */
    [[nodiscard]] bool hasText() const noexcept { return content.layout.getNumLines() > 0; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    juce::Component& getContent() noexcept { return content; }

    static constexpr int scrollBarThickness = 4;
    static constexpr int textRightMargin = 35;
    static constexpr int textLeft = 14;
    static constexpr int contentExtraHeight = 16;
    /** Enough for the notes of many versions. */
    static constexpr int maxShownBytes = 32 << 10;

private:
    struct ChangelogComponent final : public juce::Component
    {
        void paint (juce::Graphics& g) override;

        juce::TextLayout layout;
    };

    void buildLayout();

    juce::String version;
    juce::Viewport viewport;
    ChangelogComponent content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKChangelogViewport)
};
