// JUCE's VST2 client, compiled here so that host text is checked first.
//
// A VST2 host hands a typed parameter text over as bare bytes, and JUCE's
// wrapper makes a juce::String of them before the plug-in sees anything. That
// constructor sizes its copy by the characters it decodes, so bytes that are
// not UTF-8 can overrun it, and every later string function can read past
// the end. The dispatcher the wrapper registers is therefore the one below: it
// refuses such text and hands every call on to JUCE's own dispatcher.

#if JucePlugin_Build_VST
template <typename Effect, typename Int32, typename PointerSizedInt>
static PointerSizedInt dispatcherCB (Effect*, Int32, Int32, PointerSizedInt, void*, float);

// The wrapper names its dispatcher twice: defining it (a call form, renamed by
// this function-like macro) and registering it (a bare name, which the macro
// leaves alone, so it finds the template above).
#define dispatcherCB(...) juceDispatcherCB (__VA_ARGS__)
#endif

#include <juce_audio_plugin_client/juce_audio_plugin_client_VST2.cpp>

#if JucePlugin_Build_VST
#undef dispatcherCB

#include "base/TVKLogFile.h"
#include "parameters/TVKTextInput.h"

template <typename Effect, typename Int32, typename PointerSizedInt>
static PointerSizedInt dispatcherCB (Effect* effect, Int32 opCode, Int32 index, PointerSizedInt value, void* ptr,
                                     float opt)
{
    if (opCode == Vst2::effString2Parameter && ! TVKTextInput::isValidUtf8 (static_cast<const char*> (ptr)))
    {
        writeLogLine ("The host's text for parameter " + juce::String (index) + " is not UTF-8; it was refused",
                      TVKLogLevel::warn);
        return 0;
    }

    return static_cast<PointerSizedInt> (JuceVSTWrapper::juceDispatcherCB (effect, opCode, index, value, ptr, opt));
}
#endif
