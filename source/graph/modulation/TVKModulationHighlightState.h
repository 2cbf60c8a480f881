#pragma once

#include "interface/TVKProcessorInterface.h"
#include "messaging/TVKSafeListenerList.h"

/** Which of the twenty modulators the editor emphasises: the highlighted one
    (under the mouse), the shown one (the last highlighted, kept after the mouse
    leaves) and the selected one (whose editor is open, or the one just
    connected). Each is a modulator index, -1 for none.

    Threads: message thread only; listeners are told at once on it. */
class TVKModulationHighlightState final
{
public:
    /** Registers with the manager's highlight state while it lives. */
    class Listener
    {
    public:
        explicit Listener (TVKProcessorInterface* processorInterface);
        virtual ~Listener();

        virtual void modulationHighlightChanged() = 0;

    protected:
        TVKProcessorInterface* processorInterface;

    private:
        JUCE_DECLARE_NON_COPYABLE (Listener)
    };

    explicit TVKModulationHighlightState (TVKProcessorInterface* processorInterface);

    /** True when the state changed. */
    bool setHighlightedModulator (int m);
    /** True when the state changed. */
    bool unhighlightModulator (int m);
    void resetToDefaultHighlight();
    void setSelectedModulator (int m);
    void resetSelectedModulator();
    /** After a disconnection of m: forgets m unless it is still connected. */
    void sanitizeModulationHighlightState (int m);

    [[nodiscard]] int getEffectiveModulator();
    [[nodiscard]] int getShownModulatorForParameter (int p);

    /** Whether modulator m has any connection leaving its output. */
    [[nodiscard]] bool isModulatorConnected (int m);

    [[nodiscard]] int getHighlightedModulator() const noexcept { return highlightedModulator; }
    [[nodiscard]] int getShownModulator() const noexcept { return shownModulator; }
    [[nodiscard]] int getSelectedModulator() const noexcept { return selectedModulator; }

    TVKSafeListenerList<Listener> listeners;

private:
    void notify();
    /** -1 (none) and 0..19 pass; anything else is logged. */
    [[nodiscard]] bool acceptsModulatorOrNone (const char* operation, int m);

    TVKProcessorInterface* processorInterface;
    int highlightedModulator = -1;
    int shownModulator = -1;
    int selectedModulator = -1;

    JUCE_DECLARE_NON_COPYABLE (TVKModulationHighlightState)
};
