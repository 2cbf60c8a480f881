#include "ui/editor/TVKOrviaMainView.h"

#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterAttachment.h"
#include "parameters/TVKParameterManager.h"
#include "processor/interface/TVKPluginIdentity.h"

namespace
{
constexpr int textInset = 16;
constexpr int nameWidth = 520;
constexpr int sliderWidth = 280;
// Short texts ("-12.0 dB"); the right margin stays clear.
constexpr int valueTextWidth = 120;
constexpr int sliderInset = 4;
constexpr int valueTextLength = 32;
constexpr float titleHeight = 18.0f;
constexpr float rowTextHeight = 13.0f;
} // namespace

/** One row: the parameter's name, a slider on its normalised value and the
    value text. Rows are reused as the list scrolls, each time for another
    parameter. */
class TVKOrviaMainView::ParameterRow final : public juce::Component
{
public:
    ParameterRow()
    {
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider.setRange (0.0, 1.0);
        slider.onDragStart = [this]
        {
            if (attachment != nullptr)
                attachment->beginGesture();
        };
        slider.onValueChange = [this]
        {
            if (attachment == nullptr)
                return;

            if (attachment->isGestureInProgress())
                attachment->setValueAsPartOfGesture (static_cast<float> (slider.getValue()));
            else
                attachment->setValueAsCompleteGesture (static_cast<float> (slider.getValue()));

            updateValueText();
        };
        slider.onDragEnd = [this]
        {
            if (attachment != nullptr)
                attachment->endGesture();
        };
        addAndMakeVisible (slider);
    }

    void showParameter (TVKParameter* parameterToShow)
    {
        if (parameterToShow == parameter)
            return;

        attachment.reset();
        parameter = parameterToShow;

        if (parameter == nullptr)
            return;

        attachment =
            std::make_unique<TVKParameterAttachment> (*parameter,
                                                      [this] (float normalisedValue, float)
                                                      {
                                                          slider.setValue (normalisedValue, juce::dontSendNotification);
                                                          updateValueText();
                                                      });
        attachment->sendInitialUpdate();
        repaint();
    }

    void paint (juce::Graphics& g) override
    {
        if (parameter == nullptr)
            return;

        g.setFont (rowTextHeight);
        g.setColour (juce::Colour (nameColour));
        g.drawFittedText (juce::String (parameter->getParameterIndex()) + "  " +
                              parameter->getName (valueTextLength * 2),
                          textInset, 0, nameWidth - textInset, getHeight(), juce::Justification::centredLeft, 1);
        g.drawFittedText (valueText, nameWidth + sliderWidth + textInset, 0, valueTextWidth, getHeight(),
                          juce::Justification::centredLeft, 1);
    }

    void resized() override { slider.setBounds (nameWidth, sliderInset, sliderWidth, getHeight() - 2 * sliderInset); }

private:
    void updateValueText()
    {
        if (parameter == nullptr)
            return;

        valueText = parameter->getText (parameter->getValue(), valueTextLength);
        repaint();
    }

    TVKParameter* parameter = nullptr;
    juce::Slider slider;
    juce::String valueText;
    // Goes first: its last calls reach the slider.
    std::unique_ptr<TVKParameterAttachment> attachment;
};

class TVKOrviaMainView::ParameterListModel final : public juce::ListBoxModel
{
public:
    explicit ParameterListModel (TVKParameterManager& managerToShow) : manager (managerToShow) {}

    int getNumRows() override { return manager.getNumParameters(); }

    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}

    juce::Component* refreshComponentForRow (int row, bool, juce::Component* existing) override
    {
        auto* parameterRow = dynamic_cast<ParameterRow*> (existing);

        if (parameterRow == nullptr)
        {
            delete existing;
            parameterRow = new ParameterRow();
        }

        parameterRow->showParameter (row >= 0 && row < getNumRows() ? manager.getParameter (row) : nullptr);
        return parameterRow;
    }

private:
    TVKParameterManager& manager;
};

TVKOrviaMainView::TVKOrviaMainView (TVKProcessorInterface* processorToUse)
    : TVKMainViewBase (processorToUse),
      listModel (std::make_unique<ParameterListModel> (*processorToUse->getParameterManager()))
{
    setOpaque (true);
    parameterList.setModel (listModel.get());
    parameterList.setRowHeight (rowHeight);
    parameterList.setColour (juce::ListBox::backgroundColourId, juce::Colour (backgroundColour));
    addAndMakeVisible (parameterList);

    onboardingView = std::make_unique<TVKOrviaOnboardingView> (processorToUse);
    addChildComponent (*onboardingView);
    addFloatingPanel (onboardingView.get());

    setSize (width, height);
    raiseFloatingPanels();
    postOnboardingCheck();
}

TVKOrviaMainView::~TVKOrviaMainView()
{
    onboardingView.reset();

    // The rows go with the list; the model must outlive them.
    parameterList.setModel (nullptr);
}

void TVKOrviaMainView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));

    auto header = getLocalBounds().removeFromTop (headerHeight);
    g.setColour (juce::Colour (headerColour));
    g.fillRect (header);
    g.setColour (juce::Colour (titleColour));
    g.setFont (titleHeight);
    g.drawText (juce::String (TVKPluginIdentity::productName) + " " + getPluginVersionString(),
                header.withTrimmedLeft (textInset), juce::Justification::centredLeft, false);
}

void TVKOrviaMainView::resized()
{
    parameterList.setBounds (getLocalBounds().withTrimmedTop (headerHeight));
    TVKMainViewBase::resized();
}
