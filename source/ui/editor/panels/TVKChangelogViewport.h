#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKComponent.h"

/** The scrolling notes of an update, read from the changelog file that the
    update check wrote into the Updates folder for that version. The text is
    laid out on the first paint that finds the file and never again; while
    the file is missing every paint tries anew.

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

    /** The text of a changelog file as shown: a line of digits and points
        (with at least one point) is a version heading in the large font,
        after the first one preceded by an empty small line; every other line
        is in the small font. CR LF breaks become blank lines between lines. */
    [[nodiscard]] static juce::AttributedString buildText (const juce::String& fileText);

    /** Whether the text has been laid out. */
    [[nodiscard]] bool hasText() const noexcept { return content.layout.getNumLines() > 0; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    juce::Component& getContent() noexcept { return content; }

    static constexpr int scrollBarThickness = 4;
    static constexpr int textRightMargin = 35;
    static constexpr int textLeft = 14;
    static constexpr int contentExtraHeight = 16;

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
