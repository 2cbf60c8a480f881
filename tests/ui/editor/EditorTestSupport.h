#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "base/TVKServiceKeys.h"
#include "messaging/TVKMessageManager.h"
#include "processor/OrviaAudioProcessor.h"
#include "services/TVKGlobalInfo.h"
#include "support/TestEnvironment.h"
#include "support/X11Screen.h"
#include "ui/editor/OrviaAudioProcessorEditor.h"
#include "ui/editor/TVKEditorEnvironment.h"

namespace orvia::test
{
// The editor's tests open real windows: without a display they cannot run.
inline void requireDisplay()
{
    ASSERT_NE (std::getenv ("DISPLAY"), nullptr)
        << "the editor's tests need an X display (./orvia test starts a virtual one)";
}

// One display at the origin whose user area is width x height.
inline std::vector<TVKEditorEnvironment::Display> displayWithUserArea (int width, int height)
{
    return { { { 0, 0, width, height }, { 0, 0, width, height } } };
}

// The editor the processor's factory makes, owned as the host's wrapper owns it.
inline std::unique_ptr<OrviaAudioProcessorEditor> openEditor (OrviaAudioProcessor& processor)
{
    auto editor = std::unique_ptr<OrviaAudioProcessorEditor> (
        dynamic_cast<OrviaAudioProcessorEditor*> (processor.createEditorIfNeeded()));
    EXPECT_NE (editor, nullptr);
    return editor;
}

// Stores a scale factor in the settings file (none: removes it), as an
// earlier session would have left it; each opening reads the file.
inline void storeScaleFactor (OrviaAudioProcessor& processor, std::optional<double> factor)
{
    auto* settings = processor.getGlobalInfo();

    if (factor.has_value())
    {
        settings->setProperty (TVKServiceKeys::EDITOR_SCALE_FACTOR, *factor);
        return;
    }

    settings->getValueTree().removeProperty (TVKServiceKeys::EDITOR_SCALE_FACTOR, nullptr);
    settings->saveToFile();
}

inline std::optional<double> storedScaleFactor (OrviaAudioProcessor& processor)
{
    const auto& tree = processor.getGlobalInfo()->getValueTree();

    if (! tree.hasProperty (TVKServiceKeys::EDITOR_SCALE_FACTOR))
        return std::nullopt;

    return static_cast<double> (tree[TVKServiceKeys::EDITOR_SCALE_FACTOR]);
}

inline TVKMessageManager& busOf (OrviaAudioProcessor& processor)
{
    return *dynamic_cast<TVKMessageManager*> (processor.getMessageManager());
}

// The five names every editor subscribes to, in its order.
inline const juce::StringArray& editorMessageNames()
{
    static const juce::StringArray names { "TOOLTIP_STATE_CHANGED", "PRESET_LOAD_FINISHED",
                                           "EDITOR_SCALE_FACTOR_CHANGED", "ENABLE_OPEN_GL_CHANGED",
                                           "TAKE_UI_SCREENSHOT" };
    return names;
}

// Points of the main view's design (1010 x 720) and what shows there: the
// middle of the top bar's bottom line (one pixel, so only at whole scales),
// the left margin beside the pages, clear of every child, and the inside of
// a white key of the keyboard panel.
inline constexpr juce::Point<int> topBarLineProbe { 505, 35 };
inline constexpr juce::Point<int> marginProbe { 3, 300 };
inline constexpr juce::Point<int> whiteKeyProbe { 260, 620 };
inline constexpr juce::uint32 topBarLineColour = 0xFF434C5A;
inline constexpr juce::uint32 whiteKeyColour = 0xFF454D5A;

inline juce::Point<int> scaled (juce::Point<int> designPoint, double scale)
{
    return { static_cast<int> (designPoint.x * scale), static_cast<int> (designPoint.y * scale) };
}

// Whether the picture of an editor at the scale shows the main view's
// background and keyboard where they belong.
inline bool showsMainView (const juce::Image& picture, double scale)
{
    if (! picture.isValid())
        return false;

    const auto key = scaled (whiteKeyProbe, scale);
    const auto margin = scaled (marginProbe, scale);
    return coloursMatch (picture.getPixelAt (key.x, key.y), juce::Colour (whiteKeyColour)) &&
           coloursMatch (picture.getPixelAt (margin.x, margin.y), juce::Colour (TVKOrviaMainView::backgroundColour));
}

// Shows the editor in a window of its own at a point of the screen, as a
// host's window holds it, and waits until the X server shows it painted.
inline bool showOnDesktopAndWaitForPaint (juce::Component& editor, X11Screen& screen, double scale,
                                          juce::Point<int> topLeft = {})
{
    editor.setTopLeftPosition (topLeft);
    editor.addToDesktop (0);
    editor.setVisible (true);

    return pumpUntil (
        [&]
        {
            auto* peer = editor.getPeer();
            return peer != nullptr &&
                   showsMainView (screen.capture (reinterpret_cast<unsigned long> (peer->getNativeHandle())), scale);
        },
        10000);
}

// One processor for a suite's cases: building the whole graph is the slow
// part of opening an editor, and the editor keeps nothing in it.
class EditorSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sharedProcessor = new OrviaAudioProcessor();
        // The first editor on a machine starts the guided tour, which dims
        // the view and switches tooltips off; only the tour's own cases want it.
        sharedProcessor->getGlobalInfo()->setProperty (TVKServiceKeys::ONBOARDING_FLOW_COMPLETED, true);
    }

    static void TearDownTestSuite()
    {
        delete sharedProcessor;
        sharedProcessor = nullptr;
    }

    void SetUp() override { requireDisplay(); }

    static OrviaAudioProcessor& processor() { return *sharedProcessor; }

    static inline OrviaAudioProcessor* sharedProcessor = nullptr;
};
} // namespace orvia::test
