#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "TestEnvironment.h"
#include "X11Screen.h"
#include "ui/kit/TVKWindowVisibility.h"

// A window is hidden when a window manager iconified it (its WM_STATE says
// IconicState, whether or not the atom existed when the framework started)
// and when it is not mapped, each on its own.
namespace
{
class WindowVisibility : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ORVIA_SKIP_WITHOUT_DISPLAY();
        window = std::make_unique<orvia::test::DesktopWindow> (juce::Rectangle<int> { 0, 0, 120, 80 });
        peer = window->getPeer();
        ASSERT_NE (peer, nullptr);
        handle = reinterpret_cast<unsigned long> (peer->getNativeHandle());
        ASSERT_TRUE (screen.isOpen());
    }

    orvia::test::X11Screen screen;
    std::unique_ptr<orvia::test::DesktopWindow> window;
    juce::ComponentPeer* peer = nullptr;
    unsigned long handle = 0;
};

TEST_F (WindowVisibility, AShownWindowIsNotHidden)
{
    EXPECT_FALSE (TVKWindowVisibility::isHidden (*peer));
    screen.setWindowManagerState (handle, false);
    EXPECT_FALSE (TVKWindowVisibility::isHidden (*peer));
}

TEST_F (WindowVisibility, AnIconicWindowIsHiddenEvenWhileStillMapped)
{
    screen.setWindowManagerState (handle, true);
    EXPECT_TRUE (TVKWindowVisibility::isHidden (*peer));
    screen.setWindowManagerState (handle, false);
    EXPECT_FALSE (TVKWindowVisibility::isHidden (*peer));
}

TEST_F (WindowVisibility, AnUnmappedWindowIsHiddenInAnyState)
{
    screen.setMapped (handle, false);
    EXPECT_TRUE (TVKWindowVisibility::isHidden (*peer));
    screen.setWindowManagerState (handle, false);
    EXPECT_TRUE (TVKWindowVisibility::isHidden (*peer));
    screen.setMapped (handle, true);
    EXPECT_FALSE (TVKWindowVisibility::isHidden (*peer));
}
} // namespace
