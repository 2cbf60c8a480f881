#pragma once

#include <juce_graphics/juce_graphics.h>

#include "interface/TVKProcessorInterface.h"
#include "messaging/TVKSafeListenerList.h"

/** The selection state of the modulation matrix view: the whole matrix, one
    modulator or one parameter (catalogue index) selected, with the selected
    element's area and outline, and the two filters that restrict the list to
    one modulator or one parameter. -1 means none.

    The matrix view reads the members directly.

    Threads: message thread only; listeners are told at once on it. */
class TVKModulationMatrixState final
{
public:
    /** Registers with the manager's matrix state while it lives. */
    class Listener
    {
    public:
        explicit Listener (TVKProcessorInterface* processorInterface);
        virtual ~Listener();

        virtual void selectedModulatorChanged() = 0;
        virtual void selectedParameterChanged() = 0;
        virtual void modulatorIDFilterChanged() {}
        virtual void parameterIDFilterChanged() {}

    protected:
        TVKProcessorInterface* processorInterface;

    private:
        JUCE_DECLARE_NON_COPYABLE (Listener)
    };

    explicit TVKModulationMatrixState (TVKProcessorInterface* processorInterface);

    void setSelectedModulator (int m, const juce::Rectangle<float>& bounds, const juce::Path& shape);
    void setSelectedParameter (int p, const juce::Rectangle<float>& bounds, const juce::Rectangle<float>& row);
    void setGlobalMatrixSelected (const juce::Rectangle<float>& bounds, const juce::Path& shape);
    void setModulatorIDFilter (int m);
    void setParameterIDFilter (int p);
    /** A modulator slot switched node: selection and filters follow from one
        modulator index to the other. */
    void migrateModulator (int from, int to);

    TVKProcessorInterface* processorInterface;
    bool globalMatrixSelected = false;
    int selectedModulator = -1;
    int selectedParameter = -1;
    int modulatorIDFilter = -1;
    int parameterIDFilter = -1;
    /** While set the matrix lists every connection, whatever the filters say;
        the matrix panel's toggle writes it. */
    bool filtersBypassed = false;
    juce::Rectangle<float> selectedBounds;
    juce::Path selectedShape;
    juce::Rectangle<float> rowBounds;
    TVKSafeListenerList<Listener> listeners;

private:
    enum class Slot
    {
        modulator,
        parameter,
        modulatorFilter,
        parameterFilter
    };

    void notify (Slot slot);
    [[nodiscard]] bool acceptsModulatorOrNone (const char* operation, int m);
    [[nodiscard]] bool acceptsParameterOrNone (const char* operation, int p);
    [[nodiscard]] bool parameterBelongsToModulator (int p, int m) const;

    JUCE_DECLARE_NON_COPYABLE (TVKModulationMatrixState)
};
