#include "messaging/TVKMessageListener.h"

#include "interface/TVKProcessorInterface.h"
#include "messaging/TVKMessageManagerInterface.h"

void addStringIfAbsent (juce::Array<juce::String>& names, const juce::String& text)
{
    names.addIfNotAlreadyThere (text);
}

TVKMessageListener::TVKMessageListener (TVKProcessorInterface* processorInterfaceToUse)
    : processorInterface (processorInterfaceToUse)
{
    jassert (processorInterface != nullptr);
    masterReference.getSharedPointer (this);
}

TVKMessageListener::~TVKMessageListener()
{
    // The processor frees its bus after the listeners it owns; the check keeps
    // a listener that outlives its bus (a test's) safe.
    if (auto* bus = processorInterface->getMessageManager())
        for (const auto& name : subscribedNames)
            bus->removeListener (name, this);

    // References still held elsewhere (a delivery in progress) now read as null.
    masterReference.clear();
}

void TVKMessageListener::handleMessage (const TVKMessage* message)
{
    if (callback)
        callback (message);
}

void TVKMessageListener::subscribe (const juce::String& name)
{
    // The bus is made before anything that listens to it.
    processorInterface->getMessageManager()->addListener (name, this);
    addStringIfAbsent (subscribedNames, name);
}
