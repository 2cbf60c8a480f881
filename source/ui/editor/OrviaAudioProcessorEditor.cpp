#include "ui/editor/OrviaAudioProcessorEditor.h"

OrviaAudioProcessorEditor::OrviaAudioProcessorEditor (juce::AudioProcessor& audioProcessor,
                                                      TVKProcessorInterface& engine)
    : TVKEditorBase (audioProcessor, engine), mainView (std::make_unique<TVKOrviaMainView> (&engine))
{
    mainView->setBounds (0, 0, designWidth, designHeight);
    addAndMakeVisible (*mainView);
    setBaseSize (designWidth, designHeight);

    // Set on the constrainer itself: the editor's own setResizeLimits would
    // resize the still empty editor, and its resize would store a factor.
    auto* limits = getConstrainer();
    limits->setSizeLimits (
        juce::roundToIntAccurate (minimumScale * designWidth), juce::roundToIntAccurate (minimumScale * designHeight),
        juce::roundToIntAccurate (maximumScale * designWidth), juce::roundToIntAccurate (maximumScale * designHeight));
    limits->setFixedAspectRatio (static_cast<double> (designWidth) / designHeight);

    // Truncated, not rounded: a stored 1.25 opens at 1262 x 900.
    const auto factor = getStoredScaleFactor();
    setSizeKeepingStoredFactor (static_cast<int> (factor * designWidth), static_cast<int> (factor * designHeight));
    fitToDisplay();
}

OrviaAudioProcessorEditor::~OrviaAudioProcessorEditor()
{
    mainView.reset();
}

void OrviaAudioProcessorEditor::fitToDisplay()
{
    if (sizeFitsDisplay (getWidth(), getHeight()))
        return;

    const auto factor = getNearestAllowedScaleFactor (getStoredScaleFactor());
    setSizeKeepingStoredFactor (juce::roundToIntAccurate (designWidth * factor),
                                juce::roundToIntAccurate (designHeight * factor));
}

void OrviaAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The framework leaves a transformed child's area in the parent's clip, so
    // at any scale but 1 the fill behind the opaque main view would cover
    // every repainted rectangle only to be painted over.
    if (mainView != nullptr && mainView->isVisible() && mainView->isOpaque() &&
        mainView->getBounds().toFloat().transformedBy (mainView->getTransform()).contains (getLocalBounds().toFloat()))
        return;

    TVKEditorBase::paint (g);
}

void OrviaAudioProcessorEditor::resized()
{
    TVKEditorBase::resized();

    if (mainView == nullptr)
        return;

    const auto scale = static_cast<float> (getEditorScaleFactor());
    mainView->setTransform (juce::AffineTransform::scale (scale));
    mainView->setBounds (0, 0, mainView->getWidth(), mainView->getHeight());
}
