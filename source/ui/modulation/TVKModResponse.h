#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "graph/interface/TVKGraphFace.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKSVGIcon.h"

class TVKModulationDragSource;
template <typename T>
class TVKSpscRing;

/** The lower area of a modulator slot: a scrolling trace of the modulator's
    recent output while it has destinations (or its popup is open), a still
    icon otherwise. Its menu views, bypasses or removes the destinations and
    resets the modulator.

    Threads: message thread only; the trace reads the modulator's first level
    history, which the audio thread fills without waiting for us. */
class TVKModResponse : public TVKComponent, public juce::SettableTooltipClient, public TVKGraphFace::GraphListener
{
public:
    enum MenuIds
    {
        viewInMatrixId = 1,
        bypassAllId = 2,
        firstBypassId = 3,
        removeAllId = 1153,
        firstRemoveId = 1154,
        resetId = 2304
    };

    explicit TVKModResponse (TVKProcessorInterface* processorToUse);
    ~TVKModResponse() override;

    /** Binds the response to modulator m (node m + 3) of the given group. */
    void setModulator (int m, int group);
    /** The still icon; `svg` must outlive the response (constant data). */
    void setIcon (const char* svg, size_t size);
    int getModulatorIndex() const noexcept { return modulatorIndex; }

    /** Parameters modulated by this modulator, in index order, read afresh. */
    std::vector<int> getDestinations() const;
    /** How many there are, without building the list. */
    int countDestinations() const;
    bool areAllDestinationsBypassed (const std::vector<int>& destinations) const;
    juce::PopupMenu buildMenu() const;
    /** Acts on a menu choice; the destinations are read again. */
    void handleMenuResult (int result);

    bool isActive() const;
    int getConnectionCount() const noexcept { return connectionCount; }
    /** The owning display's popup opened or closed: a response resting off
        the frame clock takes it up again. */
    void popupOpenChanged();
    const std::deque<float>& getTrace() const noexcept { return trace; }

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void vBlankCallback() override;
    /** Connections change only with the graph: the next frame counts them again. */
    void audioGraphRebuilt() override;

    bool topLeft = true, bottomLeft = true, topRight = true, bottomRight = true;
    bool dragHover = false;
    /** The owning display's popup-open flag. */
    std::function<bool()> isPopupOpen;
    /** The owning display's selection shape for the matrix. */
    std::function<juce::Path()> getSelectionShape;
    /** The owning display's handle: a drag on the response drags the modulator. */
    TVKModulationDragSource* dragSource = nullptr;

private:
    juce::Colour traceColour() const;
    void selectInMatrix();
    TVKSpscRing<float>* history() const;
    void resumeFrames();

    juce::Path outline;
    std::deque<float> trace, paintedTrace;
    std::vector<float> incoming;
    int connectionCount = 0;
    bool connectionsChanged = true;
    int modulatorIndex = -1;
    int groupIndex = -1;
    bool wasActive = false;
    /** Left the frame clock while showing the still icon; taken up again by
        a graph change, a new modulator or the popup. */
    bool restingOffClock = false;
    bool pendingQuickView = false;
    bool draggingSource = false;
    TVKSVGIcon icon;

    JUCE_DECLARE_NON_COPYABLE (TVKModResponse)
};
