#include <atomic>

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "constants/TVKMessageNames.h"

// ENABLE_OPEN_GL moves the editor's drawing onto an OpenGL context once the
// editor is in a window; the virtual display's OpenGL is Mesa's software one,
// and a machine without any skips.
namespace
{
using orvia::test::openEditor;
using orvia::test::storeScaleFactor;

class EditorOpenGL : public orvia::test::EditorSuite
{
protected:
    void SetUp() override
    {
        EditorSuite::SetUp();
        storeScaleFactor (processor(), 1.0);
    }

    void TearDown() override { setOpenGL (false); }

    void setOpenGL (bool on)
    {
        processor().getGlobalInfo()->setProperty (TVKServiceKeys::ENABLE_OPEN_GL, on);
        processor().getMessageManager()->postMessage (TVKMessageNames::ENABLE_OPEN_GL_CHANGED);
    }

    orvia::test::X11Screen screen;
};

TEST_F (EditorOpenGL, AttachesInAWindowOnlyAndDetachesWhenSwitchedOff)
{
    auto editor = openEditor (processor());
    ASSERT_NE (editor, nullptr);
    auto& context = editor->getOpenGLContext();

    // Off, with nothing attached: nothing to detach.
    setOpenGL (false);
    EXPECT_FALSE (context.isAttached());

    // Without a window the setting waits for one.
    setOpenGL (true);
    EXPECT_FALSE (context.isAttached());

    ASSERT_TRUE (orvia::test::showOnDesktopAndWaitForPaint (*editor, screen, 1.0));
    EXPECT_EQ (context.getTargetComponent(), editor.get());

    // A job on the context's own thread runs once the context is current there.
    std::atomic<bool> rendering { false };
    context.executeOnGLThread (
        [&rendering] (juce::OpenGLContext&) { rendering = juce::OpenGLHelpers::isContextActive(); }, false);

    if (! orvia::test::pumpUntil ([&] { return rendering.load(); }, 10000))
        GTEST_SKIP() << "no OpenGL on this display";

    // The context draws the editor: the window still shows the main view.
    EXPECT_TRUE (orvia::test::pumpUntil (
        [&]
        {
            return orvia::test::showsMainView (
                screen.capture (reinterpret_cast<unsigned long> (editor->getPeer()->getNativeHandle())), 1.0);
        }));

    // Asked again, it stays attached as it is.
    setOpenGL (true);
    EXPECT_EQ (context.getTargetComponent(), editor.get());

    setOpenGL (false);
    EXPECT_FALSE (context.isAttached());
    EXPECT_EQ (context.getTargetComponent(), nullptr);

    // Closing with the context attached detaches it first.
    setOpenGL (true);
    EXPECT_TRUE (context.isAttached());
    editor.reset();
    orvia::test::pumpMessages (20);
}
} // namespace
