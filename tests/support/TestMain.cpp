#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "support/TestEnvironment.h"
#include "support/X11Screen.h"

// The message manager is created here, on the test's main thread, before any
// test can post from another thread.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    orvia::test::isolateUserFolders();
    orvia::test::recordLaunches();
    orvia::test::tolerateXErrors();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
