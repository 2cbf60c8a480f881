/*
 * Drives the effect dropdown of a rack row through its menu without opening a real one. The
 * fixture replaces the dropdown's `showMenu` hook, turns the menu into text and answers it with a
 * preset id, so one `press()` both captures what was offered and runs the chosen command. Tests
 * then read the results from the node state, the preset folders on disk, the message log and the
 * rack slot. Graph changes need `settleGraph()` before their effects are checked.
 */
#include <gtest/gtest.h>

#include "EffectRackTestSupport.h"
#include "base/TVKAppFolders.h"
#include "interface/TVKPresetManagerInterface.h"
#include "platform/TVKPlatformFiles.h"
#include "platform/TVKPlatformLauncher.h"
#include "presets/TVKSubPresetActions.h"
#include "services/TVKActionableIssueManager.h"
#include "support/HostileNames.h"
#include "ui/effects/TVKMiniEffectDropdown.h"

namespace
{
using namespace orvia::test::rack;

// The menu as text: "id:text" items ("*" ticked, "~" disabled), "---"
// separators and "name{...}" submenus.
juce::String describe (const juce::PopupMenu& menu)
{
    juce::StringArray parts;

    // Submenus recurse through this same function, so nested items get the same marks. An empty
    // submenu prints as `{}`, which is how an empty pack becomes `Empty~{}`.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        juce::String marks;

        if (item.isTicked)
            marks << "*";

        if (! item.isEnabled)
            marks << "~";

        // The order of the tests matters: a separator has no useful text, and a submenu is printed
        // by name without its id, so only plain items reach the `id:text` form.
        if (item.isSeparator)
            parts.add ("---");
        else if (item.subMenu != nullptr)
            parts.add (item.text + marks + "{" + describe (*item.subMenu) + "}");
        else
            parts.add (juce::String (item.itemID) + ":" + item.text + marks);
    }

    return parts.joinIntoString (" ");
}

// Stands in for the platform launcher while it is in scope, recording a launch instead of starting
// anything. The launcher hook is global, so the destructor must put the earlier one back, or later
// launches would call into a dead object.
class LaunchLog
{
public:
    LaunchLog()
    {
        previous = TVKPlatformLauncher::setLaunch (
            [this] (const juce::StringArray& arguments)
            {
                launched.add (arguments.joinIntoString (" "));
                // Reports success, so the caller goes on as if the launch had worked.
                return true;
            });
    }

    ~LaunchLog() { TVKPlatformLauncher::setLaunch (previous); }

    juce::StringArray launched;

private:
    TVKPlatformLauncher::Launch previous;
};

// Counts graph rebuilds during its own lifetime. It holds the manager by reference and unregisters
// on destruction, so the manager has to outlive it.
class RebuildCount final : public TVKAudioGraphManagerInterface::GraphListener
{
public:
    explicit RebuildCount (TVKAudioGraphManagerInterface& g) : graphManager (g)
    {
        graphManager.addGraphListener (this);
    }
    ~RebuildCount() override { graphManager.removeGraphListener (this); }
    void audioGraphRebuilt() override { ++count; }

    TVKAudioGraphManagerInterface& graphManager;
    int count = 0;
};

// Items are ordered by text, not by id, and the tick sits on id 4 because the fixture puts a
// distortion in slot 0.
const char* const swapMenu =
    "Swap effect{6:Chorus 10:Compressor 7:Delay 4:Distortion* 11:Equalizer 9:Filter 5:Reverb 8:Shifter}";

class MiniEffectDropdown : public RackRowSuite
{
protected:
    void SetUp() override
    {
        // The base suite goes first, since the steps below use its rack. The preset folder is
        // emptied before the page opens, so files left by an aborted run cannot show up in a menu.
        RackRowSuite::SetUp();
        (void) TVKPlatformFiles::removeFolder (getSubPresetTypeFolder ("Distortion"));
        occupy (0, distortionKind);
        // Without a stored name no file is ticked until a test sets or saves one.
        distortion().getState().removeProperty ("SubPresetName", nullptr);
        settleGraph();
        openRackPage();
        // Id 0 is what JUCE reports for a dismissed menu, so by default a press only shows the
        // menu and chooses nothing.
        answerMenuWith (0);
    }

    void TearDown() override
    {
        clearNotices();
        (void) TVKPlatformFiles::removeFolder (getSubPresetTypeFolder ("Distortion"));
        RackRowSuite::TearDown();
    }

    static TVKProcessorNodeBase& distortion() { return nodeOfKind (slot (0), distortionKind); }
    // Looked up afresh on every call, because a swap replaces the row and its dropdown. Hooks set
    // on the old dropdown are gone then, so `answerMenuWith` has to be called again after a swap.
    TVKMiniEffectDropdown& dropdown() { return *rowAt (0).effectDropdown; }

    // The next menu shown answers with `id` at once.
    void answerMenuWith (int id)
    {
        dropdown().showMenu = [this, id] (juce::PopupMenu& m, juce::Component&, std::function<void (int)> done)
        {
            // The text is taken before the answer is delivered, so it shows the state prior to
            // whatever the chosen command changes.
            shownMenu = describe (m);
            done (id);
        };
    }

    juce::String press()
    {
        // Cleared first, so a press that shows no menu returns an empty string and not the
        // previous menu's text.
        shownMenu.clear();
        dropdown().openEffectMenu();
        return shownMenu;
    }

    static juce::File pack (const juce::String& name, const juce::StringArray& files)
    {
        // The folder is created even when `files` is empty, which gives tests an empty pack or
        // just a place to save into.
        auto folder = getSubPresetTypeFolder ("Distortion").getChildFile (name);
        (void) folder.createDirectory();

        for (const auto& file : files)
            (void) folder.getChildFile (file + ".xml").replaceWithText ("<Distortion/>");

        return folder;
    }

    static int clearNotices()
    {
        auto& issues = *processor().getActionableIssueManager();
        // Counted before the removal, so the caller learns how many notices were pending and the
        // next check starts from none.
        const auto count = issues.getNumIssues();

        for (auto& issue : issues.getIssues())
            issues.removeIssue (issue);

        return count;
    }

    static TVKSubPresetActions& actions() { return *processor().getPresetManager()->getSubPresetActions(); }

    juce::String shownMenu;
};

TEST_F (MiniEffectDropdown, TheMenuListsThePacksTheCommandsAndTheEffects)
{
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        const char* currentName;
        juce::String expected;
    };

    const juce::String commands = "1:Save preset 2:Show presets --- 3:Remove effect ";

    const Case cases[] = {
        { "no pack folders", [] {}, "", commands + swapMenu },
        { "an empty pack", [] { pack ("Empty", {}); }, "", "Empty~{} --- " + commands + swapMenu },
        { "ids run across folders",
          []
          {
              pack ("A Pack", { "One" });
              pack ("B Pack", { "Four" });
          },
          "", "A Pack{-1:One} B Pack{-2:Four} --- " + commands + swapMenu },
        { "one name in two folders, any case",
          []
          {
              pack ("Factory", { "Warm" });
              pack ("User", { "warm" });
          },
          "WARM", "Factory*{-1:Warm*} User*{-2:warm*} --- " + commands + swapMenu },
        { "an empty name ticks nothing", [] { pack ("User", { "Warm" }); }, "",
          "User{-1:Warm} --- " + commands + swapMenu },
        { "a killed save's temporary file and names that are no UTF-8 are left out",
          []
          {
              const auto user = pack ("User", { "Warm", ".Warm_temp5f3a9c1e" });

              for (const auto& name : orvia::test::undecodableNames)
                  orvia::test::makeRawEntry (user, name.bytes, false);
          },
          "", "User{-1:Warm} --- " + commands + swapMenu },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        (void) TVKPlatformFiles::removeFolder (getSubPresetTypeFolder ("Distortion"));
        c.arrange();
        // Set after the files exist and before the press, as the ticks are compared with this
        // name.
        distortion().getState().setProperty ("SubPresetName", c.currentName, nullptr);

        EXPECT_EQ (press(), c.expected);
        EXPECT_EQ (distortion().getState()["SubPresetName"].toString(), c.currentName) << "the press changes nothing";
    }
}

TEST_F (MiniEffectDropdown, FileIdsCountDownAcrossFolders)
{
    pack ("A", { "a1", "a2", "a3" });
    pack ("B", { "b1", "b2" });
    press();

    // Three files in A take -1 to -3, so B starts at -4 and ends at -5, leaving -6 unused. Only
    // the first letter of the file name is compared, so the order within a folder is not tested
    // here.
    for (const auto& [id, file] : { std::pair<int, const char*> { -4, "B/b" }, { -5, "B/b" }, { -3, "A/a" } })
    {
        const auto* path = dropdown().fileTable.findByA (id);
        ASSERT_NE (path, nullptr) << id;
        const juce::File chosen (*path);
        EXPECT_EQ (chosen.getParentDirectory().getFileName() + "/" + chosen.getFileName().substring (0, 1), file) << id;
    }

    EXPECT_EQ (dropdown().fileTable.findByA (-6), nullptr);
}

TEST_F (MiniEffectDropdown, LoadingAFileAppliesItAndTellsTheEffectsName)
{
    auto* drive = distortion().getParameterHandler().getParameter (2);
    const auto defaultValue = drive->getDefaultValue();
    // Picks a value at least 0.3 away from the default, such as 0.8 for a default of 0.5, so a
    // load that did nothing cannot pass.
    const auto saved = defaultValue > 0.5f ? 0.2f : 0.8f;
    drive->setValueNotifyingHost (saved);
    const auto file = pack ("Factory", {}).getChildFile ("Crunch.xml");
    ASSERT_TRUE (actions().saveNodeSubPreset (distortion().getNodeId(), file, "DISTORTION"));
    // Back to the default after saving, so the value checked later can only come from the file.
    drive->setValueNotifyingHost (defaultValue);
    settleGraph();

    MessageLog messages (&processor(), { TVKMessageNames::SUB_PRESET_LOAD_FINISHED });
    answerMenuWith (-1);
    // The tick is already there before the load runs, because saving gave the node the name
    // Crunch.
    EXPECT_TRUE (press().startsWith ("Factory*{-1:Crunch*}"));
    settleGraph();

    EXPECT_NEAR (drive->getValue(), saved, 1.0e-4f);
    ASSERT_EQ (messages.names.size(), 1);
    EXPECT_EQ (messages.firstArguments[0].toString(), "Distortion");

    // A file gone since the press loads nothing.
    drive->setValueNotifyingHost (defaultValue);
    ASSERT_TRUE (file.deleteFile());
    // Calls the handler directly, without a new press, so -1 still refers to the file listed by
    // the last menu.
    dropdown().handleMenuResult (-1);
    settleGraph();
    EXPECT_FLOAT_EQ (drive->getValue(), defaultValue);
    EXPECT_EQ (messages.names.size(), 1);
}

TEST_F (MiniEffectDropdown, SavingNamesTheNodeAfterTheFileAndTheNextPressTicksIt)
{
    const auto user = getUserSubPresetFolder ("Distortion");
    juce::File startedIn;
    dropdown().chooseSaveFile = [&] (const juce::File& folder, std::function<void (const juce::File&)> done)
    {
        startedIn = folder;
        done (folder.getChildFile ("My Preset.xml"));
    };

    MessageLog messages (&processor(), { TVKMessageNames::SUB_PRESET_SAVED });
    answerMenuWith (TVKMiniEffectDropdown::saveId);
    press();
    settleGraph();

    EXPECT_EQ (startedIn, user);
    EXPECT_TRUE (user.getChildFile ("My Preset.xml").existsAsFile());
    ASSERT_EQ (messages.names.size(), 1);
    EXPECT_EQ (messages.firstArguments[0].toString(), "DISTORTION");
    EXPECT_EQ (distortion().getState()["SubPresetName"].toString(), "My Preset");
    // The answer is still `saveId`, but the text is captured first, so it reflects the earlier
    // save.
    EXPECT_EQ (press(),
               "User*{-1:My Preset*} --- 1:Save preset 2:Show presets --- 3:Remove effect " + juce::String (swapMenu));
}

TEST_F (MiniEffectDropdown, ARefusedOrCancelledSaveWritesNothingAndKeepsTheName)
{
    distortion().getState().setProperty ("SubPresetName", "Kept", nullptr);
    const auto outside = getSubPresetsFolder().getChildFile ("Loose.xml");

    // The first choice lies outside the type's own folder and is refused; the empty `juce::File`
    // stands for a cancelled chooser.
    for (const auto& chosen : { outside, juce::File() })
    {
        SCOPED_TRACE (chosen.getFullPathName());
        dropdown().chooseSaveFile = [&] (const juce::File&, std::function<void (const juce::File&)> done)
        { done (chosen); };
        answerMenuWith (TVKMiniEffectDropdown::saveId);
        press();
        settleGraph();

        EXPECT_FALSE (outside.exists());
        EXPECT_EQ (distortion().getState()["SubPresetName"].toString(), "Kept");
        // A refusal leaves one notice and a cancel none. Clearing here also keeps the first
        // round's notice out of the second.
        EXPECT_EQ (clearNotices(), chosen == outside ? 1 : 0) << "the refusal is told to the user";
    }
}

TEST_F (MiniEffectDropdown, SwapRemoveAndShowActOnTheSlot)
{
    {
        RebuildCount rebuilds (graph());
        answerMenuWith (4); // the active distortion
        press();
        settleGraph();
        EXPECT_EQ (slot (0).getActiveNodeKind(), distortionKind);
        EXPECT_EQ (rebuilds.count, 0) << "no change, no fade";
    }

    answerMenuWith (5); // Reverb
    press();
    settleGraph();
    EXPECT_EQ (slot (0).getActiveNodeKind(), reverbKind);
    EXPECT_EQ (rowAt (0).effectDropdown->getButtonText(), "Reverb");

    // The swap made a new dropdown, which needs its own menu hook before the next press.
    answerMenuWith (0);
    EXPECT_TRUE (press().contains ("5:Reverb*")) << "the tick moved";
    EXPECT_FALSE (press().contains ("4:Distortion*"));

    // "Show presets" on a type never saved makes its user folder and shows it.
    getSubPresetTypeFolder ("Reverb").deleteRecursively();
    LaunchLog launches;
    answerMenuWith (TVKMiniEffectDropdown::showId);
    press();
    const auto user = getUserSubPresetFolder ("Reverb");
    EXPECT_TRUE (user.isDirectory());
    ASSERT_EQ (launches.launched.size(), 1);
    EXPECT_TRUE (launches.launched[0].contains (user.getFullPathName()));
    // `TearDown` removes only the Distortion folder, so this one is cleaned up here.
    getSubPresetTypeFolder ("Reverb").deleteRecursively();

    answerMenuWith (TVKMiniEffectDropdown::removeId);
    press();
    settleGraph();
    EXPECT_EQ ((int) slot (0).getState()["ActiveSlot"], 0);
}

TEST_F (MiniEffectDropdown, LifetimeAnAnswerAfterTheRowWentDoesNothing)
{
    std::function<void (int)> pending;
    // Keeps the callback instead of answering, which leaves the menu open for as long as the test
    // needs.
    dropdown().showMenu = [&] (juce::PopupMenu&, juce::Component&, std::function<void (int)> done)
    { pending = std::move (done); };
    press();
    ASSERT_TRUE (pending != nullptr);

    // A swap from elsewhere replaces the row while the menu is open.
    occupy (0, chorusKind);
    settleGraph();
    // Had the late answer acted on the slot, the new chorus would be removed and the check below
    // would fail.
    pending (TVKMiniEffectDropdown::removeId);
    settleGraph();

    EXPECT_EQ (slot (0).getActiveNodeKind(), chorusKind);
}

TEST_F (MiniEffectDropdown, TheChevronLightsUpUnderTheMouse)
{
    auto& button = dropdown();
    EXPECT_EQ (button.getTooltip().upToFirstOccurrenceOf ("\n", false, false), "Effect Dropdown");
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (32, 1, 94, 24));

    orvia::test::PointerLock pointer;
    // The colour is read after a forced paint, because hovering shows in the chevron only once the
    // button has been drawn again.
    const auto chevronAfterPaint = [&]
    {
        (void) orvia::test::freshSnapshot (button);
        return button.chevron.getColour();
    };

    EXPECT_EQ (chevronAfterPaint(), juce::Colour (TVKMiniEffectDropdown::chevronColour));
    ASSERT_TRUE (orvia::test::movePointerOnto (button, button.localPointToGlobal (juce::Point<int> (40, 12))));
    EXPECT_EQ (chevronAfterPaint(), juce::Colour (TVKMiniEffectDropdown::chevronHoverColour));
    // Well to the right of and below the button, so the pointer has left it and the normal colour
    // must return.
    orvia::test::movePointerOnto (rowAt (0), rowAt (0).localPointToGlobal (juce::Point<int> (600, 60)));
    EXPECT_EQ (chevronAfterPaint(), juce::Colour (TVKMiniEffectDropdown::chevronColour));
}
} // namespace
