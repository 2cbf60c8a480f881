#pragma once

#include <array>
#include <memory>

#include "dsp/pitch/TVKScale.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKDropdown.h"
#include "ui/kit/TVKValueTreeControlBase.h"

/** The key-and-scale group of the keyboard panel: a root-note dropdown, a
    button that shows the scale's name and opens the scale menu, and the
    keyboard panel's lock button. The name carries a "*" while the notes
    differ from the scale's pattern. A derived class binds it to the scale
    properties and gives the three hooks (applyScale, applyLockState,
    getNoteMask) their meaning.

    Posts SCALE_CHANGED after a scale or root choice and SCALE_LOCK_CHANGED
    (argument 0: the new state) after a lock click.

    Threads: message thread only; the scale menu is asynchronous. */
class TVKScaleControlsComponentBase : public TVKComponent, public TVKValueTreeControlBase
{
public:
    using NoteMask = std::array<bool, TVKScale::numNotes>;

    explicit TVKScaleControlsComponentBase (TVKProcessorInterface* processorToUse);
    ~TVKScaleControlsComponentBase() override;

    /** A chosen scale, -1 (Chromatic) to 18; empty here. */
    virtual void applyScale (int scaleIndex);
    /** Runs after each root change; empty here. */
    virtual void rootChanged() {}
    /** The lock button's new state; empty here. */
    virtual void applyLockState (bool locked);
    /** Would leave Chromatic, the pentatonic and the blues scales out of the menu. */
    virtual bool hidesSimpleScales() const { return false; }
    /** "Harmonic" to "Harm.", "Pentatonic" to "Penta.", "Dominant" to "Dom.",
        "Hungarian" to "Hung." (the first of them found, only that one). */
    virtual juce::String abbreviateScaleName (const juce::String& name) const;
    /** The notes of a scale from its root up: its pattern, all for -1, none otherwise. */
    virtual NoteMask getNoteMask (int scaleIndex) const;

    void propertyChangedOnMessageThread (const juce::Identifier& property) override;

    /** The scale button's text from the root, the scale and the notes. */
    void refreshScaleName();
    /** Sets the lock button, without notification, from the session's locks of "ScaleType" and "ScaleRoot". */
    void updateLockButton();

    /** The scale menu: Chromatic, Major, Minor and five groups. */
    [[nodiscard]] juce::PopupMenu createScaleMenu() const;
    /** A choice of the scale menu (0: dismissed). */
    void performScaleMenuResult (int result);
    void showScaleMenu();

    [[nodiscard]] int getRoot() const;
    [[nodiscard]] int getScaleIndex() const noexcept { return scaleIndex; }

    /** The name of a scale as the table gives it: -1 Chromatic, 0 to 18. */
    [[nodiscard]] static juce::String getScaleName (int scaleIndex);
    /** The pattern of a built-in scale (the engine's table), all for -1, none otherwise. */
    [[nodiscard]] static NoteMask getPattern (int scaleIndex);

    static constexpr int minScaleIndex = -1;
    static constexpr int maxScaleIndex = TVKScale::numScaleTypes - 1;
    static constexpr int scaleRootTreeId = 24;

    std::unique_ptr<TVKDropdown> rootDropdown;
    std::unique_ptr<TVKButton> scaleTypeButton;
    std::unique_ptr<TVKButton> lockButton;
    TVKScale scale;
    int scaleIndex = 0;

private:
    void rootDropdownChanged();
    void lockButtonClicked();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKScaleControlsComponentBase)
};
