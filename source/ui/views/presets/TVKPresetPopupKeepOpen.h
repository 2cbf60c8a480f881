#pragma once

/** Marks a component on which, or inside which, a click leaves the preset
    popup open (the top bar, the notice panel): they derive from it.

    Threads: none of its own. */
class TVKPresetPopupKeepOpen
{
public:
    virtual ~TVKPresetPopupKeepOpen() = default;
};
