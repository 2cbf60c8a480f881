/*
 * Runs one parameterised test over a table of controls, each put by its own `open` function into a
 * state that leaves a menu, editor, timer or message behind. The test builds the control in a
 * small window, lets pending messages run, destroys the control first and only then closes the
 * menus, so that late callbacks run without it. The processor is shared by the suite and outlives
 * each control, while the window lasts for one case. A new case needs only a further row in the
 * table.
 */
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "ui/kit/TVKCpuMeter.h"
#include "ui/kit/TVKDropdown.h"
#include "ui/kit/TVKLabel.h"
#include "ui/kit/TVKLoadingAnimation.h"
#include "ui/kit/TVKLoadingButton.h"

// Kit controls opened and closed in a window, in the states that leave
// something behind them: an open menu or list, a running animation, an open
// editor, a style replaced. These cases also run under the address sanitizer.
namespace
{
struct OpenCloseCase
{
    // Becomes the last part of the test's name through the generator that ends the table, so it
    // must be unique there and hold only letters, digits and underscores, as GoogleTest requires.
    const char* name;
    // Builds the control in the window, brings it into the state, and
    // returns it; the case then destroys it and runs the message loop.
    std::function<std::unique_ptr<juce::Component> (TVKProcessorInterface&, juce::Component& window)> open;
};

// Takes the parameter through WithParamInterface because KitSuite already supplies the fixture;
// TestWithParam would bring in a second ::testing::Test base. KitSuite's TearDown closes menus and
// switches profiling off even when a case stops early.
class KitLifetime : public orvia::test::KitSuite, public ::testing::WithParamInterface<OpenCloseCase>
{
};

TEST_P (KitLifetime, ClosesCleanlyFromItsState)
{
    // Declared before the control and therefore destroyed after it, so the control never outlives
    // its parent.
    orvia::test::QuietWindow window ({ 240, 60 });
    // Comes before `open`, so each control is built with the profiling feature already on.
    setProfiling (true);
    auto control = GetParam().open (processor(), window);
    ASSERT_NE (control, nullptr);
    orvia::test::dispatchPendingMessages();

    // The window lists the control as a child without owning it, so this reset is what destroys
    // it.
    control.reset();
    // An open menu closes only now, its callback finding the control gone.
    orvia::test::closeMenus();
    // Gives timers and posted callbacks that outlived the control time to fire inside this case
    // and not in a later one.
    orvia::test::pumpMessages (20);
    // An exact comparison, made while profiling is still on: any load other than zero fails the
    // case.
    EXPECT_EQ (processor().getCpuLoad(), 0.0f);
}

// Returns the concrete type so that the cases can reach the combo box and arrow button. The bounds
// end at 210 by 34, inside the 240 by 60 window.
std::unique_ptr<TVKDropdown> dropdownIn (TVKProcessorInterface& processor, juce::Component& window)
{
    auto dropdown = std::make_unique<TVKDropdown> (&processor);
    dropdown->setBounds (10, 10, 200, 24);
    // Ids count up from 1, giving A 1, B 2 and C 3; juce::ComboBox keeps 0 for "nothing selected".
    dropdown->comboBox->addItemList ({ "A", "B", "C" }, 1);
    window.addAndMakeVisible (*dropdown);
    return dropdown;
}

INSTANTIATE_TEST_SUITE_P (
    Controls, KitLifetime,
    ::testing::Values (
        OpenCloseCase { "dropdownWithItsListOpen",
                        [] (TVKProcessorInterface& processor, juce::Component& window)
                        {
                            auto dropdown = dropdownIn (processor, window);
                            dropdown->comboBox->showPopup();
                            // Ownership passes to the test as a juce::Component, whose virtual
                            // destructor lets the reset destroy the whole dropdown.
                            return std::unique_ptr<juce::Component> (std::move (dropdown));
                        } },
        OpenCloseCase {
            "dropdownWithItsLockMenuOpen",
            [] (TVKProcessorInterface& processor, juce::Component& window)
            {
                auto dropdown = dropdownIn (processor, window);
                dropdown->comboBox->attachToValueTree (101010101, "KIT_TEST_DROPDOWN");
                // Calls the handler directly, without the window's hit-testing; the position is in
                // the combo box's own coordinates.
                dropdown->comboBox->mouseDown (orvia::test::rightPressOn (*dropdown->comboBox, { 10.0f, 10.0f }));
                return std::unique_ptr<juce::Component> (std::move (dropdown));
            } },
        OpenCloseCase { "dropdownAfterEveryStyle",
                        [] (TVKProcessorInterface& processor, juce::Component& window)
                        {
                            auto dropdown = dropdownIn (processor, window);
                            // Ends on 3 again, so that a style is also set anew after 4, 5 and 6
                            // have replaced it.
                            for (const auto number : { 3, 4, 5, 6, 3 })
                                dropdown->setStyle (number);
                            dropdown->applyStyle();
                            dropdown->repaint();
                            return std::unique_ptr<juce::Component> (std::move (dropdown));
                        } },
        OpenCloseCase { "dropdownWithAStepPending",
                        [] (TVKProcessorInterface& processor, juce::Component& window)
                        {
                            auto dropdown = dropdownIn (processor, window);
                            dropdown->comboBox->attachToValueTree (101010101, "KIT_TEST_DROPDOWN");
                            dropdown->rightArrowButton->onClick(); // its notification is still queued
                            return std::unique_ptr<juce::Component> (std::move (dropdown));
                        } },
        OpenCloseCase { "labelWhileEditing",
                        [] (TVKProcessorInterface& processor, juce::Component& window)
                        {
                            auto label = std::make_unique<TVKLabel> (&processor);
                            label->setBounds (10, 10, 150, 24);
                            label->setText ("Name", juce::dontSendNotification);
                            window.addAndMakeVisible (*label);
                            // Opened last, once the label has its text, bounds and parent; nothing
                            // here commits or dismisses the editor.
                            label->showEditor();
                            return std::unique_ptr<juce::Component> (std::move (label));
                        } },
        OpenCloseCase { "spinnerRunning",
                        [] (TVKProcessorInterface& processor, juce::Component& window)
                        {
                            auto spinner = std::make_unique<TVKLoadingAnimation> (&processor);
                            spinner->setBounds (10, 10, 16, 16);
                            window.addAndMakeVisible (*spinner);
                            // No stop follows, so the destructor has to deal with the running
                            // animation.
                            spinner->start();
                            return std::unique_ptr<juce::Component> (std::move (spinner));
                        } },
        OpenCloseCase { "loadingButtonWhileLoading",
                        [] (TVKProcessorInterface& processor, juce::Component& window)
                        {
                            auto button = std::make_unique<TVKLoadingButton> (&processor);
                            button->setBounds (10, 10, 120, 32);
                            button->setText ("Export", "Exporting");
                            window.addAndMakeVisible (*button);
                            // An empty handler that reports no end of work, so the case itself
                            // never finishes the loading.
                            button->setOnClick ([] {});
                            button->button->onClick();
                            return std::unique_ptr<juce::Component> (std::move (button));
                        } },
        OpenCloseCase { "cpuMeterWithItsMenuOpen",
                        [] (TVKProcessorInterface& processor, juce::Component& window)
                        {
                            auto meter = std::make_unique<TVKCPUMeter> (&processor);
                            meter->setBounds (10, 10, 60, 16);
                            window.addAndMakeVisible (*meter);
                            // A left press, the default of pressOn, at a point inside the 60 by 16
                            // meter.
                            meter->mouseDown (orvia::test::pressOn (*meter, { 5.0f, 5.0f }));
                            return std::unique_ptr<juce::Component> (std::move (meter));
                        } }),
    [] (const auto& row) { return std::string (row.param.name); });
} // namespace
