#include "ui/editor/panels/TVKChangelogViewport.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/TVKAppFolders.h"
#include "platform/TVKPlatformFiles.h"
#include "services/TVKUpdateJobs.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"

namespace
{
const juce::Colour textColour { TVKColours::grey2 };
const juce::Colour scrollTrackColour { TVKColours::grey2 };
const juce::Colour scrollThumbColour { TVKColours::grey5 };

bool isVersionHeading (std::string_view line)
{
    return line.find ('.') != std::string_view::npos &&
           line.find_first_not_of ("0123456789.") == std::string_view::npos;
}

constexpr const char* cutMark = "\xe2\x80\xa6"; // an ellipsis

// Whether a line of the text is a note: neither empty nor a version heading.
bool hasNoteLine (std::string_view text)
{
    for (size_t start = 0; start <= text.size();)
    {
        const auto end = std::min (text.find_first_of ("\r\n", start), text.size());

        if (end > start && ! isVersionHeading (text.substr (start, end - start)))
            return true;

        start = end + 1;
    }

    return false;
}

// Visits the lines of the text once every "\r\n" became "\n\n", split as
// juce::StringArray::addLines splits: at "\n", "\r\n" or a lone "\r", with
// an empty last line after a final break. One pass over the bytes: CR and LF
// never occur inside a UTF-8 sequence.
template <typename Visit>
void forEachShownLine (const juce::String& fileText, Visit&& visit)
{
    const auto* bytes = fileText.toRawUTF8();
    const auto numBytes = fileText.getNumBytesAsUTF8();
    std::string text;
    text.reserve (numBytes + numBytes / 8);

    for (size_t i = 0; i < numBytes; ++i)
    {
        if (bytes[i] == '\r' && i + 1 < numBytes && bytes[i + 1] == '\n')
        {
            text += "\n\n";
            ++i;
        }
        else
        {
            text += bytes[i];
        }
    }

    if (text.empty())
        return;

    const std::string_view all (text);

    for (size_t start = 0, i = 0;;)
    {
        if (i == all.size())
        {
            visit (all.substr (start));
            return;
        }

        if (all[i] == '\n' || all[i] == '\r')
        {
            visit (all.substr (start, i - start));
            i += all[i] == '\r' && i + 1 < all.size() && all[i + 1] == '\n' ? 2 : 1;
            start = i;
        }
        else
        {
            ++i;
        }
    }
}

// A run of consecutive lines in one font, as UTF-8.
struct Run
{
    bool large = false;
    std::string text;
};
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

std::optional<juce::String> TVKChangelogViewport::readShownText (const juce::File& file)
{
    // Only a regular file is read, and only as much of it as is shown.
    auto stream = TVKPlatformFiles::openFile (file, std::numeric_limits<juce::int64>::max());

    if (stream == nullptr)
        return std::nullopt;

    juce::MemoryBlock bytes;
    const auto numRead = stream->readIntoMemoryBlock (bytes, maxShownBytes + 1);
    auto size = static_cast<size_t> (juce::jmax (static_cast<juce::int64> (0), static_cast<juce::int64> (numRead)));
    const auto* data = static_cast<const char*> (bytes.getData());

    if (size <= static_cast<size_t> (maxShownBytes))
        return juce::String::createStringFromData (data, static_cast<int> (size));

    const std::string_view shown (data, static_cast<size_t> (maxShownBytes));
    auto lastBreak = shown.find_last_of ("\r\n");

    // A CR LF cut between its bytes would end the text with a break of its own.
    if (lastBreak + 1 == shown.size() && data[lastBreak] == '\r' && data[shown.size()] == '\n')
        lastBreak = lastBreak > 0 ? shown.find_last_of ("\r\n", lastBreak - 1) : std::string_view::npos;

    if (lastBreak != std::string_view::npos && hasNoteLine (shown.substr (0, lastBreak)))
        return juce::String::createStringFromData (data, static_cast<int> (lastBreak + 1));

    // No note ends within the bound (the first one is longer): the start of
    // the long line, cut at a whole character and marked.
    size = shown.size() - std::strlen (cutMark);

    while (size > 0 && (static_cast<unsigned char> (data[size]) & 0xc0) == 0x80)
        --size; // not inside a character

    if (size > 0 && data[size - 1] == '\r' && data[size] == '\n')
        --size;

    const auto cutInsideLine = size > 0 && data[size - 1] != '\r' && data[size - 1] != '\n';
    return juce::String::createStringFromData (data, static_cast<int> (size)) +
           (cutInsideLine ? juce::String::fromUTF8 (cutMark) : juce::String());
}

juce::AttributedString TVKChangelogViewport::buildText (const juce::String& fileText)
{
    std::vector<Run> runs;
    const auto add = [&runs] (bool large, std::string_view piece)
    {
        if (runs.empty() || runs.back().large != large)
            runs.push_back ({ large, {} });

        runs.back().text.append (piece);
    };

    int lineIndex = 0;
    forEachShownLine (fileText,
                      [&] (std::string_view line)
                      {
                          if (isVersionHeading (line))
                          {
                              if (lineIndex > 0)
                                  add (false, "\n");

                              add (true, line);
                              add (true, "\n");
                          }
                          else
                          {
                              add (false, line);
                              add (false, "\n");
                          }

                          ++lineIndex;
                      });

    const auto& small = TVKFonts::inter10();
    const auto& large = TVKFonts::inter14();
    std::vector<juce::AttributedString> parts (juce::jmax (runs.size(), size_t (1)));

    auto& text = parts.front();
    text.setColour (textColour);
    text.setJustification (juce::Justification::topLeft);
    text.setWordWrap (juce::AttributedString::byWord);
    text.setLineSpacing (0.0f);

    for (size_t i = 0; i < runs.size(); ++i)
        parts[i].append (juce::String::fromUTF8 (runs[i].text.data(), static_cast<int> (runs[i].text.size())),
                         runs[i].large ? large : small, textColour);

    // Joined pairwise: each append copies the whole text and walks every
    // attribute, so one run at a time would take the square of their number.
    while (parts.size() > 1)
    {
        std::vector<juce::AttributedString> joined;
        joined.reserve ((parts.size() + 1) / 2);

        for (size_t i = 0; i < parts.size(); i += 2)
        {
            if (i + 1 < parts.size())
                parts[i].append (parts[i + 1]);

            joined.push_back (std::move (parts[i]));
        }

        parts = std::move (joined);
    }

    return std::move (parts.front());
}

void TVKChangelogViewport::layOut (const juce::AttributedString& text, float width, juce::TextLayout& layout)
{
    // Each run is whole lines, and a line's height is that of its font, so
    // the runs' layouts stack: each starts where the one before ends.
    layout = juce::TextLayout();
    auto characters = text.getText().getCharPointer();
    float top = 0.0f;

    for (int i = 0; i < text.getNumAttributes(); ++i)
    {
        const auto& attribute = text.getAttribute (i);
        const auto start = characters;
        characters += attribute.range.getLength();

        juce::AttributedString run;
        run.setJustification (text.getJustification());
        run.setWordWrap (text.getWordWrap());
        run.setReadingDirection (text.getReadingDirection());
        run.setLineSpacing (text.getLineSpacing());
        run.append (juce::String (start, characters), attribute.font, attribute.colour);

        juce::TextLayout part;
        part.createLayout (run, width);

        for (const auto& line : part)
        {
            auto placed = std::make_unique<juce::TextLayout::Line> (line);
            placed->lineOrigin.y += top;
            layout.addLine (std::move (placed));
        }

        top += part.getHeight();
    }

    layout.recalculateSize();
}

void TVKChangelogViewport::buildLayout()
{
    const auto file = findChangelogFile (version);

    if (file == juce::File())
        return;

    const auto fileText = readShownText (file);

    if (! fileText.has_value())
        return;

    const auto text = buildText (*fileText);
    const auto width = viewport.getWidth() - scrollBarThickness;
    layOut (text, static_cast<float> (width - textRightMargin), content.layout);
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
