#pragma once

#include <functional>
#include <memory>

#include "graph/modulation/TVKModulationHighlightState.h"
#include "graph/modulation/TVKModulationManager.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKComponent.h"
#include "ui/modulation/matrix/TVKModMatrixPropertySlider.h"
#include "ui/modulation/matrix/TVKModMatrixSkewWidget.h"

class TVKModMatrixListBox;

/** One line of the modulation matrix: a connection's source, destination and
    depth source with its bypass, polarity, skew, amount and depth range, or a
    placeholder from which a new connection is made. The settings are edited
    in place through their node-state properties; the three choosers pick from
    the list box's menus and apply the choice through the modulation manager.

    The menus are asynchronous: a refresh may rebind the row (or delete it)
    while one is open, so a choice applies only while the row still shows the
    connection it was opened for.

    Threads: message thread only. */
class TVKModMatrixRow : public TVKComponent,
                        public TVKModulationManager::Listener,
                        public TVKModulationHighlightState::Listener
{
public:
    /** The row's plate, lit or unlit; drawn in code at twice its size. */
    class Backplate : public TVKComponent
    {
    public:
        explicit Backplate (TVKProcessorInterface* processorToUse);
        void paint (juce::Graphics& g) override;
        void resized() override;
        void setLit (bool shouldBeLit);
        void showShadow (bool show);
        [[nodiscard]] bool isShadowShown() const;

        static juce::Image getPlateImage (bool lit);
        static constexpr int imageWidth = 1542;
        static constexpr int imageHeight = 88;

        juce::Image image;
        bool lit = true;
    };

    enum class Chooser
    {
        source,
        destination,
        depthSource
    };

    TVKModMatrixRow (TVKProcessorInterface* processorToUse, TVKModMatrixListBox& owner);
    ~TVKModMatrixRow() override;

    /** Shows record `rowNumber` of the owner. */
    void bindToRow (int rowNumber);
    void resized() override;
    void connectionBypassChanged (int parameter, int modulator) override;
    void modulationHighlightChanged() override {}

    void applyConnection (int newModulator, int newParameter, int newDepthSource);
    void updateSliderConverters();
    void updateControlStates();
    void updateBipolarDisplay();

    /** A copy of the chooser's menu, prepared as it is shown. */
    juce::PopupMenu prepareMenu (Chooser chooser);
    /** Whether the chooser's menu enables item `id`. */
    bool isItemEnabled (Chooser chooser, int id);
    /** Shows the chooser's menu; the choice arrives later through applyMenuResult. */
    void showMenu (Chooser chooser);
    /** A result of the chooser's menu: 0 dismissed, 1 none, else the value + 2. */
    void applyMenuResult (Chooser chooser, int result);

    static juce::String getDestinationText (int parameter);

    TVKModulationConnection connection;
    juce::Rectangle<int> backplateBounds { 15, 0, 771, 44 };
    TVKModMatrixListBox& ownerListBox;
    int rowIndex = -1;

    std::unique_ptr<Backplate> backplate;
    std::unique_ptr<TVKButton> bypassButton;
    std::unique_ptr<TVKButton> sourceButton;
    std::unique_ptr<TVKButton> bipolarButton;
    std::unique_ptr<TVKModMatrixSkewWidget> skewWidget;
    std::unique_ptr<TVKButton> destinationButton;
    std::unique_ptr<TVKModMatrixPropertySlider> amountSlider;
    std::unique_ptr<TVKButton> depthSourceButton;
    std::unique_ptr<TVKModMatrixPropertySlider> depthRangeSlider;

    static constexpr float bypassOnAngle = 1.5707964f;
    static constexpr float amountForNewConnection = 0.25f;

private:
    [[nodiscard]] int valueOf (Chooser chooser) const;
    void setButtonText (TVKButton& button, const juce::String& text);
    [[nodiscard]] static juce::String sourceText (int modulator);

    JUCE_DECLARE_NON_COPYABLE (TVKModMatrixRow)
};
