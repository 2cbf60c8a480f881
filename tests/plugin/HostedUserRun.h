#pragma once

#include <dlfcn.h>

#include <gtest/gtest.h>

#include "support/DisplayForTests.h"
#include "support/TestEnvironment.h"
#include "support/X11Screen.h"

// What the cases that use a built plug-in's editor as a user would share:
// the display's real pointer, the guided tour marked as seen, and pictures
// compared and kept for review.
namespace orvia::test::hosted
{
// The pointer as the X server moves it for a user (the XTest extension),
// through a connection of its own; the libraries are opened at run time so
// the test binary needs no link to XTest.
class ServerPointer
{
public:
    ServerPointer()
    {
        x11 = ::dlopen ("libX11.so.6", RTLD_LAZY);
        xtst = ::dlopen ("libXtst.so.6", RTLD_LAZY);
        if (x11 == nullptr || xtst == nullptr)
            return;

        openDisplay = reinterpret_cast<OpenDisplay> (::dlsym (x11, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<CloseDisplay> (::dlsym (x11, "XCloseDisplay"));
        sync = reinterpret_cast<Sync> (::dlsym (x11, "XSync"));
        motion = reinterpret_cast<Motion> (::dlsym (xtst, "XTestFakeMotionEvent"));
        button = reinterpret_cast<Button> (::dlsym (xtst, "XTestFakeButtonEvent"));
        if (openDisplay != nullptr && closeDisplay != nullptr && sync != nullptr && motion != nullptr &&
            button != nullptr)
            display = openDisplay (nullptr);
    }

    ~ServerPointer()
    {
        if (display != nullptr)
        {
            button (display, 1, 0, 0);
            sync (display, 0);
            closeDisplay (display);
        }
        if (xtst != nullptr)
            ::dlclose (xtst);
        if (x11 != nullptr)
            ::dlclose (x11);
    }

    [[nodiscard]] bool isOpen() const noexcept { return display != nullptr; }

    void moveTo (juce::Point<int> screenPosition)
    {
        motion (display, -1, screenPosition.x, screenPosition.y, 0);
        settle();
    }

    void press() { setButton (true); }
    void release() { setButton (false); }

    void click (juce::Point<int> screenPosition)
    {
        moveTo (screenPosition);
        press();
        release();
    }

    // Presses at from, moves to to in small steps and lets go there.
    void drag (juce::Point<int> from, juce::Point<int> to)
    {
        moveTo (from);
        press();
        constexpr int steps = 24;
        for (int step = 1; step <= steps; ++step)
            moveTo (from + (to - from) * step / steps);
        release();
    }

private:
    void setButton (bool down)
    {
        button (display, 1, down ? 1 : 0, 0);
        settle();
    }

    // The plug-in reads its events on the host's message loop.
    void settle()
    {
        sync (display, 0);
        orvia::test::pumpMessages (15);
    }

    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*) (void*);
    using Sync = int (*) (void*, int);
    using Motion = int (*) (void*, int, int, int, unsigned long);
    using Button = int (*) (void*, unsigned int, int, unsigned long);

    void* x11 = nullptr;
    void* xtst = nullptr;
    void* display = nullptr;
    OpenDisplay openDisplay = nullptr;
    CloseDisplay closeDisplay = nullptr;
    Sync sync = nullptr;
    Motion motion = nullptr;
    Button button = nullptr;
};

// Cases open editors on a machine that has seen the guided tour (it dims the view).
inline void markTourCompleted()
{
    const auto file = orvia::test::getTestDataHome().getChildFile ("Tolvane/Orvia/global.settings");
    auto xml = juce::parseXML (file);

    if (xml == nullptr || ! xml->hasTagName ("GLOBAL_INFO"))
        xml = std::make_unique<juce::XmlElement> ("GLOBAL_INFO");

    xml->setAttribute ("ONBOARDING_FLOW_COMPLETED", 1);
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (xml->writeTo (file));
}

// The share of pixels in the area that differ between two pictures of the
// editor (origin at the editor's corner in both).
inline double differingShare (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int differing = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! orvia::test::coloursMatch (a.getPixelAt (x, y), b.getPixelAt (x, y), 6))
                ++differing;
    return static_cast<double> (differing) / static_cast<double> (area.getWidth() * area.getHeight());
}

// Under the test binary's review/<folder>/, for a person to look at.
inline void writeForReview (const juce::Image& picture, const juce::String& folderName, const juce::String& name)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getChildFile ("review")
                            .getChildFile (folderName);
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, stream));
}

} // namespace orvia::test::hosted
