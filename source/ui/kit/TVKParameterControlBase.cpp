/*
 * Binds a control to a parameter by building an attachment for it, and forwards the control's
 * edits to that attachment. setParameter comes first: it replaces the attachment and wires its
 * callbacks to the virtual hooks. Until it finds a parameter the attachment is null, which the
 * edit calls take as unbound.
 */
#include "ui/kit/TVKParameterControlBase.h"

#include <cmath>

#include "parameters/TVKParameterManager.h"

TVKParameterControlBase::TVKParameterControlBase (TVKProcessorInterface* processorInterface)
    : parameterProcessor (processorInterface)
{
}

TVKParameterControlBase::~TVKParameterControlBase() = default;

void TVKParameterControlBase::setParameter (int index)
{
    // The old attachment goes before the index and pointer change, so none of its callbacks can
    // reach the hooks while these already name the new parameter.
    attachment.reset();
    parameterIndex = index;
    parameter = parameterProcessor->getParameterManager()->getParameter (index);
    // An index that names no parameter leaves the control unbound rather than
    // listening to nothing.
    isListening = parameter != nullptr;

    if (parameter == nullptr)
        return;

    attachment = std::make_unique<TVKParameterAttachment> (*parameter, [this] (float normalisedValue, float plainValue)
                                                           { parameterValueChanged (normalisedValue, plainValue); });
    attachment->onMappingChanged = [this] { parameterMappingChanged(); };
    attachment->onModulatorConnectionChanged = [this] (int) { parameterModulatorConnectionChanged(); };
    attachment->onLockStateChanged = [this] { parameterLockStateChanged(); };

    // Text and value come last, once all callbacks are in place. Both go through virtual hooks, so
    // a call made from a base constructor would not reach the derived control.
    parameterTextChanged();
    attachment->sendInitialUpdate();
}

void TVKParameterControlBase::beginGesture()
{
    // A begin during a running gesture is dropped, so repeated begins count as one.
    if (attachment != nullptr && ! attachment->isGestureInProgress())
        attachment->beginGesture();
}

void TVKParameterControlBase::setValueFromControl (float normalisedValue)
{
    if (attachment != nullptr)
        attachment->setValueWithoutGesture (normalisedValue);
}

void TVKParameterControlBase::setPlainValueFromControl (float plainValue)
{
    // NaN and infinity stop here, before the conversion. The parameter needs no null test of its
    // own, since setParameter makes an attachment only for one it found.
    if (attachment != nullptr && std::isfinite (plainValue))
        attachment->setValueWithoutGesture (parameter->convertToNormalised (plainValue));
}

void TVKParameterControlBase::endGesture()
{
    if (attachment != nullptr)
        attachment->endGesture();
}

void TVKParameterControlBase::setValueAsCompleteGesture (float normalisedValue)
{
    if (attachment != nullptr)
        attachment->setValueAsCompleteGesture (normalisedValue);
}

void TVKParameterControlBase::setPlainValueAsCompleteGesture (float plainValue)
{
    if (attachment != nullptr)
        attachment->setPlainValueAsCompleteGesture (plainValue);
}

bool TVKParameterControlBase::isGestureInProgress() const noexcept
{
    return attachment != nullptr && attachment->isGestureInProgress();
}

void TVKParameterControlBase::showParameterValue()
{
    // Calls the hook directly rather than through the attachment, so the value shows even while a
    // gesture runs.
    if (parameter != nullptr)
        parameterValueChanged (parameter->getValue(), parameter->getPlainValue());
}
