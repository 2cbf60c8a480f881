#pragma once

#include <memory>

#include "presets/TVKPresetViewModel.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKLookAndFeel.h"
#include "ui/kit/TVKTextEditor.h"

/** The top bar's preset selector: the current preset's display name on a
    wide button that opens or closes the preset popup, between a previous and
    a next arrow that step through the list the browser shows.

    Threads: message thread only. */
class TVKPresetSelector : public TVKComponent
{
public:
    /** viewModel is not owned and must outlive the selector. */
    TVKPresetSelector (TVKProcessorInterface* processorToUse, TVKPresetViewModel* viewModelToUse);
    ~TVKPresetSelector() override;

    /** Shows the current-preset record's name in display form; an equal text
        changes (and repaints) nothing. */
    void updatePresetName();

    void resized() override;
    void handleMessage (const TVKMessage* message) override;

    std::unique_ptr<TVKButton> presetNameButton;
    std::unique_ptr<TVKButton> nextPresetButton;
    std::unique_ptr<TVKButton> previousPresetButton;

    static constexpr int arrowWidth = 16;

private:
    TVKPresetViewModel* viewModel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKPresetSelector)
};

/** The save page's one-line field: the kit's text field on a painted pill
    (fill #282c33, outline #6f788a on half pixels) instead of its own
    background. The owner sets the text, placeholder, callbacks and bounds.

    Threads: message thread only. */
class TVKPresetViewTextEditor : public TVKTextEditor
{
public:
    explicit TVKPresetViewTextEditor (TVKProcessorInterface* processorToUse);
    ~TVKPresetViewTextEditor() override;

    void paint (juce::Graphics& g) override;

    void setShadowShown (bool show) { shadow->setShadowVisible (show); }
    bool isShadowShown() const noexcept { return shadow->isShadowShown(); }

    /** The pill for a field of that size: half-pixel inset, corner size
        ceil(h / 2) - 0.5, never a negative size. */
    static juce::Path makePill (int width, int height);

    /** Leaves the inner editor transparent, so the painted pill shows. */
    class TextEditorFeel : public TVKLookAndFeel
    {
    public:
        void fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor&) override {}
    };

private:
    TextEditorFeel feel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKPresetViewTextEditor)
};
