// JUCE's VST3 and VST2 hosting, built for the offline host, the benchmarks and
// the hosting tests only, so that the plug-in itself carries no hosting code.
//
// juce_audio_processors.cpp (built once into the shared code, hosting off)
// compiles these two formats only when JUCE_PLUGINHOST_VST3 / _VST are set;
// the same macros (set on this library) declare their classes, and no other
// class's layout depends on them. This unit repeats the part of that file's
// preamble the two formats rely on, then compiles them.

#define JUCE_CORE_INCLUDE_NATIVE_HEADERS 1
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

#if ! (JUCE_PLUGINHOST_VST3 && JUCE_PLUGINHOST_VST)
#error "The hosting library is built with JUCE_PLUGINHOST_VST3 and JUCE_PLUGINHOST_VST set"
#endif

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/utsname.h>
#undef KeyPress

namespace juce
{
static bool arrayContainsPlugin (const OwnedArray<PluginDescription>& list, const PluginDescription& desc)
{
    for (auto* p : list)
        if (p->isDuplicateOf (desc))
            return true;

    return false;
}

template <typename Callback>
void callOnMessageThread (Callback&& callback)
{
    if (MessageManager::getInstance()->existsAndIsLockedByCurrentThread())
    {
        callback();
        return;
    }

    WaitableEvent completionEvent;

    MessageManager::callAsync (
        [&callback, &completionEvent]
        {
            callback();
            completionEvent.signal();
        });

    completionEvent.wait();
}
} // namespace juce

#include <juce_audio_processors/format_types/juce_LegacyAudioParameter.cpp>
#include <juce_audio_processors/utilities/juce_FlagCache.h>

#include <juce_audio_processors/format_types/juce_VST3PluginFormat.cpp>
#include <juce_audio_processors/format_types/juce_VSTPluginFormat.cpp>
