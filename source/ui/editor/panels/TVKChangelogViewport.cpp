#include "ui/editor/panels/TVKChangelogViewport.h"

#include "services/TVKUpdateJobs.h"
#include "services/base/TVKAppFolders.h"
#include "ui/kit/TVKFonts.h"

namespace
{
const juce::Colour textColour (0xFFE4E4EB);
const juce::Colour scrollTrackColour (0xFFE4E4EB);
const juce::Colour scrollThumbColour (0xFF6F788A);

bool isVersionHeading (const juce::String& line)
{
    return line.containsChar ('.') && line.containsOnly ("0123456789.");
}
} // namespace

TVKChangelogViewport::TVKChangelogViewport (TVKProcessorInterface* processorToUse, juce::String versionToShow)
    : TVKComponent (processorToUse), version (std::move (versionToShow))
{
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false, true, false);
    viewport.setScrollBarThickness (scrollBarThickness);
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::backgroundColourId, scrollTrackColour);
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, scrollThumbColour);
    addAndMakeVisible (viewport);
}

TVKChangelogViewport::~TVKChangelogViewport()
{
    viewport.setViewedComponent (nullptr, false);
}

juce::File TVKChangelogViewport::findChangelogFile (const juce::String& version)
{
    // The version names a folder: anything but plain numbers could lead
    // outside the Updates folder.
    if (! isPlainVersion (version))
        return {};

    const auto file = getChangelogFile (version);
    return file.isAChildOf (getUpdatesFolder()) ? file : juce::File();
}

juce::AttributedString TVKChangelogViewport::buildText (const juce::String& fileText)
{
    juce::StringArray lines;
    lines.addLines (fileText.replace ("\r\n", "\n\n"));

    juce::AttributedString text;
    text.setColour (textColour);
    text.setJustification (juce::Justification::topLeft);
    text.setWordWrap (juce::AttributedString::byWord);
    text.setLineSpacing (0.0f);

    const auto& small = TVKFonts::inter10();
    const auto& large = TVKFonts::inter14();

    for (int i = 0; i < lines.size(); ++i)
    {
        const auto& line = lines[i];

        if (isVersionHeading (line))
        {
            if (i > 0)
                text.append ("\n", small, textColour);

            text.append (line + "\n", large, textColour);
        }
        else
        {
            text.append (line + "\n", small, textColour);
        }
    }

    return text;
}

void TVKChangelogViewport::buildLayout()
{
    const auto file = findChangelogFile (version);

    if (file == juce::File() || ! file.existsAsFile())
        return;

    const auto text = buildText (file.loadFileAsString());
    const auto width = viewport.getWidth() - scrollBarThickness;
    content.layout.createLayout (text, static_cast<float> (width - textRightMargin));
    content.setSize (width, juce::roundToInt (content.layout.getHeight()) + contentExtraHeight);
    content.setVisible (true);
}

void TVKChangelogViewport::paint (juce::Graphics&)
{
    if (! hasText())
        buildLayout();
}

void TVKChangelogViewport::resized()
{
    viewport.setBounds (getLocalBounds());
}

void TVKChangelogViewport::ChangelogComponent::paint (juce::Graphics& g)
{
    layout.draw (g, juce::Rectangle<int> (textLeft, 0, getWidth(), getHeight()).toFloat());
}
