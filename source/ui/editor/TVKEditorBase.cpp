/*
 * Keeps an editor's size, renderer and tooltips in step with the global settings. Messages arrive
 * in handleMessage, which rereads the setting concerned and applies it, or takes a screenshot.
 * Scaling runs both ways: a resize from outside stores the width divided by the base width as the
 * factor, while a size derived from a factor goes through setSizeKeepingStoredFactor and leaves
 * the stored one alone. A derived class has to call setBaseSize before it scales, since factors
 * are measured against that size. Open editors share one look-and-feel, which is also made the
 * framework's default.
 */
#include "ui/editor/TVKEditorBase.h"

#include <cmath>
#include <limits>

#include "base/TVKLogFile.h"
#include "base/TVKServiceKeys.h"
#include "constants/TVKMessageNames.h"
#include "interface/TVKPluginIdentity.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "platform/TVKPlatformFiles.h"
#include "platform/TVKPlatformLauncher.h"
#include "services/TVKActionableIssueManager.h"
#include "services/TVKGlobalInfo.h"
#include "ui/editor/TVKEditorEnvironment.h"

namespace
{
// The open editors of every instance in the host process share one
// look-and-feel; it lives while an editor holds it.
struct SharedLookAndFeelHolder
{
    // Held while `current` is read or replaced.
    juce::SpinLock lock;
    std::weak_ptr<TVKLookAndFeel> current;
};

SharedLookAndFeelHolder& getSharedLookAndFeelHolder()
{
    static SharedLookAndFeelHolder holder;
    return holder;
}

std::shared_ptr<TVKLookAndFeel> acquireSharedLookAndFeel()
{
    auto& holder = getSharedLookAndFeelHolder();
    const juce::SpinLock::ScopedLockType guard (holder.lock);

    // The weak pointer yields nothing once the last holder has let go. Checking and creating under
    // one lock keeps two callers from each making a look-and-feel.
    if (auto shared = holder.current.lock())
        return shared;

    // The last editor to let go hands the framework its own default back
    // before the look-and-feel goes.
    std::shared_ptr<TVKLookAndFeel> shared (new TVKLookAndFeel(),
                                            [] (TVKLookAndFeel* lookAndFeel)
                                            {
                                                // A default that someone else has installed since
                                                // then is left in place.
                                                if (&juce::LookAndFeel::getDefaultLookAndFeel() == lookAndFeel)
                                                    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

                                                delete lookAndFeel;
                                            });
    holder.current = shared;
    return shared;
}

const juce::DropShadow tooltipDropShadow { juce::Colours::black.withAlpha (static_cast<juce::uint8> (0x66)),
                                           10,
                                           { 0, 2 } };

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
int roundHalfUp (double value)
{
    return static_cast<int> (std::floor (value + 0.5));
}

// The hour is on the 12-hour clock and unpadded: 15:07:09 ends as 3:07:09pm, and midnight as
// 12:00:00am.
juce::String makeTimeText (juce::Time time)
{
    return juce::String (time.getDayOfMonth()) + " " + time.getMonthName (true) + " " + juce::String (time.getYear()) +
           " " + juce::String (time.getHoursInAmPmFormat()) + ":" +
           juce::String (time.getMinutes()).paddedLeft ('0', 2) + ":" +
           juce::String (time.getSeconds()).paddedLeft ('0', 2) + (time.isAfternoon() ? "pm" : "am");
}
} // namespace

TVKEditorBase::TVKEditorBase (juce::AudioProcessor& audioProcessor, TVKProcessorInterface& engine)
    : juce::AudioProcessorEditor (audioProcessor), TVKProcessorAccess (&engine), TVKMessageListener (&engine),
      lookAndFeel (acquireSharedLookAndFeel()), tooltipWindow (this, tooltipDelayMs), tooltipShadow (tooltipDropShadow)
{
    // What another instance stored since this one started applies here too.
    getProcessorInterface()->getGlobalInfo()->loadFromFile();

    setOpaque (true);
    setResizable (true, true);

    // The most recently opened editor's processor is the one it holds.
    lookAndFeel->setProcessorInterface (getProcessorInterface());
    setLookAndFeel (lookAndFeel.get());
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());

    // handleMessage has a branch for each of these names; a new message needs an entry in both
    // places.
    for (const auto* name : { &TVKMessageNames::TOOLTIP_STATE_CHANGED, &TVKMessageNames::PRESET_LOAD_FINISHED,
                              &TVKMessageNames::EDITOR_SCALE_FACTOR_CHANGED, &TVKMessageNames::ENABLE_OPEN_GL_CHANGED,
                              &TVKMessageNames::TAKE_UI_SCREENSHOT })
        subscribe (*name);

    tooltipShadow.setOwner (&tooltipWindow);
    readTooltipState();
}

TVKEditorBase::~TVKEditorBase()
{
    // No editor is left to answer a yes/no notice.
    getProcessorInterface()->getActionableIssueManager()->removeYesNoIssues();
    // The context must let go of the editor while it is still a whole component, and the editor
    // must drop its look-and-feel before the shared pointer that keeps it alive is released.
    openGLContext.detach();
    setLookAndFeel (nullptr);
}

double TVKEditorBase::getEditorScaleFactor()
{
    // The live width counts, so during a resize this is already the new factor. Until both the
    // base size and a width are set, the stored factor stands in.
    if (baseWidth > 0 && getWidth() > 0)
        return static_cast<double> (getWidth()) / baseWidth;

    return getStoredScaleFactor();
}

double TVKEditorBase::getStoredScaleFactor()
{
    auto* settings = getProcessorInterface()->getGlobalInfo();

    // The first read stores a starting factor, so this getter can write to the settings. That
    // factor is the allowed one nearest to 1 that passes fitsDisplay.
    if (! settings->getValueTree().hasProperty (TVKServiceKeys::EDITOR_SCALE_FACTOR))
        settings->setProperty (TVKServiceKeys::EDITOR_SCALE_FACTOR, getNearestAllowedScaleFactor (1.0));

    return static_cast<double> (settings->getProperty (TVKServiceKeys::EDITOR_SCALE_FACTOR, 1.0));
}

bool TVKEditorBase::fitsDisplay (double factor) const
{
    const auto display =
        TVKEditorEnvironment::findDisplayFor (TVKEditorEnvironment::getDisplays(), getScreenBounds().getCentre());

    // With no display or base size to measure against, a fixed upper limit decides.
    if (! display.has_value() || baseWidth <= 0 || baseHeight <= 0)
        return factor <= noDisplayScaleLimit;

    // Both directions must fit, so the tighter one sets the largest factor.
    return factor <= displayWidthMargin * display->userArea.getWidth() / baseWidth &&
           factor <= displayHeightMargin * display->userArea.getHeight() / baseHeight;
}

double TVKEditorBase::getNearestAllowedScaleFactor (double wantedFactor)
{
    auto bestDistance = std::numeric_limits<double>::max();
    // If no factor fits, the index stays 0 and the first entry of the list is returned, so callers
    // get an allowed factor even when it overhangs the display.
    size_t bestIndex = 0;

    for (size_t index = 0; index < allowedScaleFactors.size(); ++index)
    {
        const auto factor = allowedScaleFactors[index];
        const auto distance = std::abs (wantedFactor - factor);

        // Only a strictly nearer factor is tested, so the smaller of two as
        // near wins.
        if (distance < bestDistance && fitsDisplay (factor))
        {
            bestIndex = index;
            bestDistance = distance;
        }
    }

    return allowedScaleFactors[bestIndex];
}

void TVKEditorBase::readTooltipState()
{
    tooltipWindow.setTipsEnabled (static_cast<bool> (
        getProcessorInterface()->getGlobalInfo()->getProperty (TVKServiceKeys::TOOLTIP_STATE, false)));
}

void TVKEditorBase::applyOpenGLSetting()
{
    auto* peer = getPeer();

    // An editor that is not in a window yet has no peer; parentHierarchyChanged calls this again
    // when the editor is placed in one.
    if (peer == nullptr)
        return;

    // The framework's software renderer is the one engine on this platform.
    peer->setCurrentRenderingEngine (0);

    if (! static_cast<bool> (
            getProcessorInterface()->getGlobalInfo()->getProperty (TVKServiceKeys::ENABLE_OPEN_GL, false)))
    {
        openGLContext.detach();
        return;
    }

    openGLContext.setImageCacheSize (static_cast<size_t> (openGLImageCacheBytes));

    // Already attached here: attaching again would tear down a working context and build it anew.
    if (openGLContext.getTargetComponent() == this)
        return;

    openGLContext.detach();
    repaint();
    openGLContext.attachTo (*this);
}

juce::String TVKEditorBase::makeScreenshotFileName (juce::Time localTime)
{
    return juce::String (TVKPluginIdentity::productName) + " " + makeTimeText (localTime) + ".png";
}

juce::File TVKEditorBase::saveScreenshot()
{
    const auto image = createComponentSnapshot (getLocalBounds(), true, screenshotScale);
    const auto file = TVKEditorEnvironment::getDesktopFolder().getChildFile (
        makeScreenshotFileName (TVKEditorEnvironment::getCurrentTime()));

    // A half-written picture is no screenshot: the file appears only whole.
    TVKPlatformFiles::AtomicFileOutput stream (file);
    juce::PNGImageFormat png;

    // The order matters: commit is reached only after the whole picture has been written. A
    // failure at any of the three steps is logged, and the caller gets an empty File.
    if (! stream.isOk() || ! png.writeImageToStream (image, stream) || ! stream.commit())
    {
        writeLogLine ("Could not write the screenshot " + file.getFullPathName() + " (" + stream.getError() + ")",
                      TVKLogLevel::error);
        return {};
    }

    (void) TVKPlatformLauncher::revealFile (file);
    return file;
}

void TVKEditorBase::handleMessage (const TVKMessage* message)
{
    const auto& name = message->name;

    // The tooltip, scale and renderer messages only signal that something changed; the value
    // itself is read from the global settings.
    if (name == TVKMessageNames::TOOLTIP_STATE_CHANGED)
        readTooltipState();
    else if (name == TVKMessageNames::PRESET_LOAD_FINISHED || name == TVKMessageNames::EDITOR_SCALE_FACTOR_CHANGED)
        applyScaleFactor (getStoredScaleFactor());
    else if (name == TVKMessageNames::ENABLE_OPEN_GL_CHANGED)
        applyOpenGLSetting();
    else if (name == TVKMessageNames::TAKE_UI_SCREENSHOT)
        (void) saveScreenshot();
}

void TVKEditorBase::parentHierarchyChanged()
{
    applyOpenGLSetting();
}

void TVKEditorBase::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void TVKEditorBase::resized()
{
    // A size the editor took for a factor leaves the user's choice stored.
    if (baseWidth > 0 && ! sizingForFactor)
        getProcessorInterface()->getGlobalInfo()->setProperty (TVKServiceKeys::EDITOR_SCALE_FACTOR,
                                                               static_cast<double> (getWidth()) / baseWidth);
}

void TVKEditorBase::setBaseSize (int width, int height) noexcept
{
    baseWidth = width;
    baseHeight = height;
}

void TVKEditorBase::setSizeForScaleFactor (double factor)
{
    setSizeKeepingStoredFactor (roundHalfUp (baseWidth * factor), roundHalfUp (baseHeight * factor));
}

void TVKEditorBase::setSizeKeepingStoredFactor (int width, int height)
{
    // setSize calls resized before it returns, so the flag covers that call, and its former value
    // comes back on leaving the scope.
    const juce::ScopedValueSetter<bool> sizing (sizingForFactor, true);
    setSize (width, height);
}

bool TVKEditorBase::sizeFitsDisplay (int width, int height) const
{
    const auto display =
        TVKEditorEnvironment::findDisplayFor (TVKEditorEnvironment::getDisplays(), getScreenBounds().getCentre());

    // Unlike fitsDisplay, this accepts any size when no display is found, so the wanted factor is
    // then kept.
    if (! display.has_value())
        return true;

    return width <= displayWidthMargin * display->userArea.getWidth() &&
           height <= displayHeightMargin * display->userArea.getHeight();
}

void TVKEditorBase::applyScaleFactor (double factor)
{
    // Only a window of the editor's own is moved: a host's window is the host's.
    auto* window = getTopLevelComponent();

    // The window must be on the desktop, be one of the framework's resizable windows and not be
    // the editor itself; otherwise only the editor's size changes.
    if (window == this || ! window->isOnDesktop() || dynamic_cast<juce::ResizableWindow*> (window) == nullptr)
        window = nullptr;

    // Taken before the resize, which can shift the window's centre.
    const auto centreBefore = window != nullptr ? window->getScreenBounds().getCentre() : juce::Point<int>();

    // The replacement factor is used for this size only; the stored one stays, and can apply again
    // on a larger display.
    if (! sizeFitsDisplay (roundHalfUp (baseWidth * factor), roundHalfUp (baseHeight * factor)))
        factor = getNearestAllowedScaleFactor (factor);

    setSizeForScaleFactor (factor);

    if (window != nullptr)
        keepWindowOnScreen (*window, centreBefore);
}

void TVKEditorBase::keepWindowOnScreen (juce::Component& window, juce::Point<int> centreBefore)
{
    // The old centre picks the display, so a window that grows across a border stays on the one it
    // was on.
    const auto display = TVKEditorEnvironment::findDisplayFor (TVKEditorEnvironment::getDisplays(), centreBefore);

    if (! display.has_value())
        return;

    // The system's frame around the window, where it draws one, must fit too.
    juce::BorderSize<int> frame;

    if (auto* peer = window.getPeer())
        if (const auto size = peer->getFrameSizeIfPresent())
            frame = *size;

    const auto area = frame.subtractedFrom (display->userArea);
    auto bounds = window.getBounds().withCentre (centreBefore);
    // jmax keeps the upper limit from falling below the lower one when the window is wider than
    // the area. In an area from 0 to 1920, a window 800 wide may start between 0 and 1120; one
    // 2000 wide starts at 0, so its left edge stays visible. The same holds for y and the top
    // edge.
    const auto x =
        juce::jlimit (area.getX(), juce::jmax (area.getX(), area.getRight() - bounds.getWidth()), bounds.getX());
    const auto y =
        juce::jlimit (area.getY(), juce::jmax (area.getY(), area.getBottom() - bounds.getHeight()), bounds.getY());
    window.setTopLeftPosition (x, y);
}

void TVKEditorBase::dragOperationStarted (const juce::DragAndDropTarget::SourceDetails&)
{
    // Announces the drag through the message manager, so listeners need no link to this editor;
    // dragOperationEnded posts the counterpart.
    getProcessorInterface()->getMessageManager()->postMessage (TVKMessageNames::GLOBAL_DRAG_STARTED);
}

void TVKEditorBase::dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&)
{
    getProcessorInterface()->getMessageManager()->postMessage (TVKMessageNames::GLOBAL_DRAG_FINISHED);
}

std::shared_ptr<TVKLookAndFeel> TVKEditorBase::findSharedLookAndFeel()
{
    auto& holder = getSharedLookAndFeelHolder();
    const juce::SpinLock::ScopedLockType guard (holder.lock);
    // Null while no one holds the look-and-feel; this never creates one. A caller that keeps the
    // result also keeps the look-and-feel alive, even past the last editor.
    return holder.current.lock();
}
