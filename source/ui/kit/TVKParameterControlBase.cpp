#include "ui/kit/TVKParameterControlBase.h"

#include "constants/TVKParameterIdentifiers.h"
#include "parameters/TVKParameterManager.h"

TVKParameterControlBase::TVKParameterControlBase (TVKProcessorInterface* processorInterface)
    : parameterProcessor (processorInterface)
{
}

TVKParameterControlBase::~TVKParameterControlBase()
{
    if (isListening && parameter != nullptr)
        parameter->removeListener (this);
}

void TVKParameterControlBase::setParameter (int index)
{
    if (isListening && parameter != nullptr)
        parameter->removeListener (this);

    parameterIndex = index;
    parameter = parameterProcessor->getParameterManager()->getParameter (index);
    // An index that names no parameter leaves the control unbound rather than
    // listening to nothing.
    isListening = parameter != nullptr;

    if (parameter == nullptr)
        return;

    parameter->addListener (this);
    parameterTextChanged();
    parameterValueChanged (parameter->getValue(), parameter->getPlainValue());
}

bool TVKParameterControlBase::isBoundParameter (const juce::String& parameterID) const
{
    const auto boundID = TVKConstants::getParameterID (parameterIndex);
    return boundID.isNotEmpty() && (boundID.getCharPointer() == parameterID.getCharPointer() || boundID == parameterID);
}

void TVKParameterControlBase::valueChanged (const juce::String& parameterID)
{
    if (isBoundParameter (parameterID) && parameter != nullptr)
        parameterValueChanged (parameter->getValue(), parameter->getPlainValue());
}

void TVKParameterControlBase::mappingChanged (const juce::String& parameterID)
{
    if (isBoundParameter (parameterID))
        parameterMappingChanged();
}

void TVKParameterControlBase::modulatorConnectionChanged (const juce::String& parameterID, int)
{
    if (isBoundParameter (parameterID))
        parameterModulatorConnectionChanged();
}

void TVKParameterControlBase::lockStateChanged (const juce::String& parameterID)
{
    if (isBoundParameter (parameterID))
        parameterLockStateChanged();
}
