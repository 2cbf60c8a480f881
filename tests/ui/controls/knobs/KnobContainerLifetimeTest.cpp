#include <memory>

#include <gtest/gtest.h>

#include "KnobContainerTestSupport.h"
#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "ui/kit/ViewRegistrations.h"

// Knob containers going while their menus are open, their parameter keeps
// changing and the modulation state and the bus go on: each leaves no
// listener and no menu behind (the sanitized run also reports any use after
// release).
namespace
{
using orvia::test::dispatchPendingMessages;
using orvia::test::KnobContainer;
using orvia::test::sameRegistrations;
using orvia::test::ViewRegistrations;

TEST_F (KnobContainer, LifetimeContainerGoneWhileAMenuIsOpenLeavesTheChoiceHarmless)
{
    const auto targets = connectableParameters (0, 1);
    ASSERT_EQ (targets.size(), 1u);
    const auto p = targets[0];

    for (const bool onSlider : { false, true })
    {
        SCOPED_TRACE (onSlider ? "modulation slider menu" : "parameter menu");
        const auto before = ViewRegistrations::of (processor());
        auto container = takeContainer (3, p);
        connect (p, 0);
        auto& target = onSlider ? (juce::Component&) *container->modulationSlider : (juce::Component&) container->knob;
        mouse.clickWith (target, juce::ModifierKeys::rightButtonModifier);
        dispatchPendingMessages();
        container.reset();

        // The menu closes after its owner went; nothing it would act on is touched.
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
        dispatchPendingMessages();
        ASSERT_TRUE (sameRegistrations (before, ViewRegistrations::of (processor())));
        EXPECT_TRUE (manager().isModulatorConnected (p, 0));
        (void) manager().disconnectModulator (p, 0);
    }
}

TEST_F (KnobContainer, LifetimeDestroyedContainerHearsNothingMoreFromItsParameterTheStateOrTheBus)
{
    const auto targets = connectableParameters (0, 1);
    ASSERT_EQ (targets.size(), 1u);
    const auto p = targets[0];
    const auto before = ViewRegistrations::of (processor());
    auto container = takeContainer (0, p);
    container->setMacroNodeID (TVKModulation::nodeForModulator (1));
    connect (p, 0);
    container.reset();
    ASSERT_TRUE (sameRegistrations (before, ViewRegistrations::of (processor())));

    parameterAt (p).setValue (0.7f);
    connect (p, 1);
    manager().highlightState->setSelectedModulator (0);
    auto* bus = processor().getMessageManager();

    for (const auto& name : { TVKMessageNames::PRESET_LOAD_FINISHED, TVKMessageNames::BEGIN_CUSTOM_MOD_CHANGES,
                              TVKMessageNames::CUSTOM_MOD_CHANGED, TVKMessageNames::END_CUSTOM_MOD_CHANGES })
        bus->postMessage (name, 0, 0.5, 3, juce::var());

    dispatchPendingMessages();
    (void) manager().disconnectModulator (p, 0);
    dispatchPendingMessages();
    ASSERT_TRUE (sameRegistrations (before, ViewRegistrations::of (processor())));
}
} // namespace
