#pragma once

#include <array>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include "interface/TVKProcessorInterface.h"
#include "messaging/TVKMessageListener.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKEditorInterface.h"
#include "ui/kit/TVKFrameClock.h"
#include "ui/kit/TVKLookAndFeel.h"
#include "ui/kit/TVKTooltipWindow.h"

/** The frame every editor of the product shares: one look-and-feel for all
    open editors of the process, the tooltip window with its shadow, the scale
    factor kept in the machine-wide settings and fitted to the display,
    optional OpenGL rendering, screenshots, drag and drop for everything
    inside, and five bus messages.

    The stored factor (EDITOR_SCALE_FACTOR) is the size the user chose: a
    window size of the settings menu as the menu gives it, or the size a host
    or the user dragged the editor to (its width over the base width, the
    size the content is designed at, which the derived editor sets). The
    editor takes it when it opens and when the bus asks, unless it overhangs
    the display: then the nearest allowed factor that fits, which is not
    stored, so a larger display gets the chosen size again. The factor in use
    is the editor's width over its base width.

    Threads: message thread only (created and deleted there by the host's
    wrapper). The framework's editor names its audio processor "processor";
    the engine is reached through getProcessorInterface(). The process-wide
    look-and-feel holder is guarded by a spin lock,
    as editors of several instances meet there. */
class TVKEditorBase : public juce::AudioProcessorEditor,
                      public TVKProcessorAccess,
                      public juce::DragAndDropContainer,
                      public TVKMessageListener,
                      public TVKEditorInterface
{
public:
    TVKEditorBase (juce::AudioProcessor& audioProcessor, TVKProcessorInterface& engine);
    ~TVKEditorBase() override;

    /** The factor the editor is drawn at: its width over its base width
        (before it has a size, the stored factor). */
    [[nodiscard]] double getEditorScaleFactor() override;
    /** EDITOR_SCALE_FACTOR; when none is stored, first stores the allowed
        factor nearest 1.0 that fits the display. */
    [[nodiscard]] double getStoredScaleFactor();
    /** The clock every animating component inside the editor runs on. */
    [[nodiscard]] TVKFrameClock* getFrameClock() override { return &frameClock; }

    /** The allowed factor nearest wantedFactor at which the editor fits its
        display (the smaller one of two as near); 0.5 when none fits, any
        when no display is known. */
    [[nodiscard]] double getNearestAllowedScaleFactor (double wantedFactor);

    /** TOOLTIP_STATE (absent: off) into the tooltip window's switch. */
    void readTooltipState();

    /** Brings rendering in line with ENABLE_OPEN_GL, once the editor is in a
        window; without one it does nothing. */
    void applyOpenGLSetting();

    /** Writes a snapshot at twice the editor's size as a PNG file on the
        desktop and shows it in the file browser. Returns the file, or none
        when it could not be written. */
    juce::File saveScreenshot();

    void handleMessage (const TVKMessage* message) override;

    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** "Orvia 7 Mar 2025 3:04:09pm.png" for that local time. */
    [[nodiscard]] static juce::String makeScreenshotFileName (juce::Time localTime);

    /** The look-and-feel the open editors share, when one is alive. */
    [[nodiscard]] static std::shared_ptr<TVKLookAndFeel> findSharedLookAndFeel();

    [[nodiscard]] int getBaseWidth() const noexcept { return baseWidth; }
    [[nodiscard]] int getBaseHeight() const noexcept { return baseHeight; }
    [[nodiscard]] TVKTooltipWindow& getTooltipWindow() noexcept { return tooltipWindow; }
    [[nodiscard]] juce::OpenGLContext& getOpenGLContext() noexcept { return openGLContext; }
    [[nodiscard]] TVKLookAndFeel& getSharedLookAndFeel() const noexcept { return *lookAndFeel; }

    static constexpr std::array<double, 11> allowedScaleFactors { 0.5, 0.6,  0.7, 0.8,  0.9, 1.0,
                                                                  1.1, 1.25, 1.5, 1.75, 2.0 };
    static inline const juce::Colour backgroundColour { TVKColours::grey10 };
    static constexpr int tooltipDelayMs = 750;
    // The editor fits a display within these parts of its user area.
    static constexpr double displayWidthMargin = 0.99;
    static constexpr double displayHeightMargin = 0.95;
    static constexpr double noDisplayScaleLimit = 2.0;
    static constexpr int openGLImageCacheBytes = 64 * 1024 * 1024;
    static constexpr float screenshotScale = 2.0f;

protected:
    /** The derived editor's design size; 0 x 0 until it calls this. */
    void setBaseSize (int width, int height) noexcept;

    /** Base size times the factor, each rounded with halves up. */
    void setSizeForScaleFactor (double factor);
    /** A size the editor takes for a factor: the stored factor stays. */
    void setSizeKeepingStoredFactor (int width, int height);

    /** Whether a size fits the display the editor sits on (always without a
        known display). */
    [[nodiscard]] bool sizeFitsDisplay (int width, int height) const;

    /** Sizes the editor for a factor as the opening does: the factor's size
        when it fits the display, else the nearest allowed factor that fits.
        A window of the editor's own on the desktop (the standalone app's)
        grows about its centre and stays inside the display's user area. */
    void applyScaleFactor (double factor);

    void dragOperationStarted (const juce::DragAndDropTarget::SourceDetails& details) override;
    void dragOperationEnded (const juce::DragAndDropTarget::SourceDetails& details) override;

private:
    [[nodiscard]] bool fitsDisplay (double factor) const;
    void keepWindowOnScreen (juce::Component& window, juce::Point<int> centreBefore);

    int baseWidth = 0;
    int baseHeight = 0;
    bool sizingForFactor = false;
    std::shared_ptr<TVKLookAndFeel> lookAndFeel;
    TVKTooltipWindow tooltipWindow;
    juce::DropShadower tooltipShadow;
    juce::OpenGLContext openGLContext;
    TVKFrameClock frameClock { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKEditorBase)
};
