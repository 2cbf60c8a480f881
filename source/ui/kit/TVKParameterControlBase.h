#pragma once

#include "parameters/TVKParameter.h"
#include "processor/interface/TVKProcessorInterface.h"

/** Binds a control to one host parameter by catalogue index and passes that
    parameter's listener callbacks on to the parameter... hooks. A callback
    about any other parameter is dropped, so a control listening to several
    parameters still hears only its own.

    Threads: message thread (the parameter delivers its callbacks there). */
class TVKParameterControlBase : public TVKParameter::Listener
{
public:
    explicit TVKParameterControlBase (TVKProcessorInterface* processorInterface);
    ~TVKParameterControlBase() override;

    /** Moves the binding to the parameter of catalogue index `index` and shows
        its text and value at once. */
    virtual void setParameter (int index);

    void valueChanged (const juce::String& parameterID) override;
    void mappingChanged (const juce::String& parameterID) override;
    void modulatorConnectionChanged (const juce::String& parameterID, int modulator) override;
    void lockStateChanged (const juce::String& parameterID) override;

    virtual void parameterValueChanged (float normalisedValue, float plainValue) = 0;
    virtual void parameterTextChanged() {}
    virtual void parameterMappingChanged() {}
    virtual void parameterModulatorConnectionChanged() {}
    virtual void parameterLockStateChanged() {}

    int parameterIndex = -1;
    bool isListening = false;
    bool isLockable = false;
    /** Not owned; the processor owns its parameters. */
    TVKParameter* parameter = nullptr;
    TVKProcessorInterface* parameterProcessor;

private:
    // Whether a callback's identifier is that of the bound catalogue index.
    bool isBoundParameter (const juce::String& parameterID) const;

    JUCE_DECLARE_NON_COPYABLE (TVKParameterControlBase)
};
