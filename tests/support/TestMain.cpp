#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "support/TestEnvironment.h"
#include "support/X11Screen.h"

// ThreadSanitizer: JUCE's curl stream is cancelled from another thread by
// design, and its read() first asks isError(), which compares the transfer's
// handle with null unguarded while cancel() clears it under the stream's lock;
// every use of the handle itself is under that lock. Only that frame is
// suppressed, so any other race on the stream is still reported.
extern "C" const char* __tsan_default_suppressions();
extern "C" const char* __tsan_default_suppressions()
{
    return "race:juce::WebInputStream::Pimpl::isError\n";
}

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
