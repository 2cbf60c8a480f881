#pragma once

#include <cstdlib>
#include <dlfcn.h>

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

// What the editor's benchmarks need of the X display they draw on.
namespace orvia::bench
{
inline void dispatchAllPending()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

// A plug-in host ignores X protocol errors; Xlib's default handler would end
// the process on the window-manager properties a bare display lacks.
inline void ignoreDisplayErrors()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);

    if (auto* x11 = ::dlopen ("libX11.so.6", RTLD_LAZY))
        if (auto setHandler = reinterpret_cast<SetHandler> (::dlsym (x11, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });
}

// False, with the benchmark skipped, when there is no display to draw on.
inline bool haveDisplay (benchmark::State& state)
{
    if (std::getenv ("DISPLAY") != nullptr)
        ignoreDisplayErrors();

    if (std::getenv ("DISPLAY") == nullptr || juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        state.SkipWithError ("needs an X display (./orvia bench starts a virtual one)");
        return false;
    }

    return true;
}
} // namespace orvia::bench
