#pragma once

#include "interface/TVKProcessorInterface.h"
#include "messaging/TVKMessageManagerInterface.h"

namespace TVKMessaging
{
/** Posts a bus message with an optional first argument; nothing when there is
    no processor (a part built without one, or one shutting down). Any thread,
    as the bus itself. */
inline void post (TVKProcessorInterface* processor, const juce::String& name, const juce::var& first = {})
{
    if (processor == nullptr)
        return;

    if (auto* bus = processor->getMessageManager())
        bus->postMessage (name, first);
}
} // namespace TVKMessaging
