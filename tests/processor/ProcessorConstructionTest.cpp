/*
 * Builds OrviaAudioProcessor objects and checks the state they expose: saved settings, session
 * defaults, host parameters, log text, queued notices and the managers behind the interface. Tests
 * that need a known folder state create a ScopedDataRoot first, so XDG_DATA_HOME already points at
 * the new folder when the processor's constructor runs. The variable belongs to the whole process,
 * so it has to be put back before a later test builds its own processor. Inner scopes end a
 * processor's life early where the test goes on to check what it left on disk.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/TVKAppFolders.h"
#include "base/TVKLogFile.h"
#include "constants/TVKParameterIdentifiers.h"
#include "graph/modulation/TVKModulationManager.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "processor/OrviaAudioProcessor.h"
#include "services/TVKActionableIssueManager.h"
#include "services/TVKGlobalInfo.h"
#include "services/TVKIssues.h"
#include "services/TVKSessionInfo.h"
#include "support/TestEnvironment.h"

namespace
{
// Points the data folders at a fresh root for one test and restores them after.
class ScopedDataRoot
{
public:
    // The random suffix keeps a folder left by an earlier run from being picked up, since nothing
    // here deletes the folder afterwards. A first-run test would otherwise find stored settings.
    explicit ScopedDataRoot (const juce::String& name)
        : root (orvia::test::getTestDataHome().getChildFile (
              name + juce::String (juce::Random::getSystemRandom().nextInt64())))
    {
        root.createDirectory();
        use (root);
    }

    // Sets the shared test home rather than a remembered earlier value, so nested instances would
    // not restore each other.
    ~ScopedDataRoot() { use (orvia::test::getTestDataHome()); }

    // The final 1 makes setenv overwrite an existing value. setenv copies the text, so the
    // temporary path string may die after the call.
    static void use (const juce::File& folder) { ::setenv ("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1); }

    juce::File root;
};

TEST (ProcessorConstruction, FirstRunWritesTheSettingsDefaults)
{
    // Declared before the processors, so it is destroyed after them and the redirection still
    // holds while their destructors run.
    const ScopedDataRoot dataRoot ("first-run");
    {
        OrviaAudioProcessor processor;
        auto& settings = *processor.getGlobalInfo();
        ASSERT_TRUE (settings.getSettingsFile().existsAsFile());

        const auto saved = juce::parseXML (settings.getSettingsFile());
        ASSERT_NE (saved, nullptr);
        EXPECT_TRUE (saved->toString().contains ("TOOLTIP_STATE"));
        // Each fallback differs from the expected value, so a missing property fails the check
        // instead of passing by way of its fallback. FRAME_RATE_INDEX, for example, falls back to
        // -1 while 2 is expected.
        EXPECT_TRUE (static_cast<bool> (settings.getProperty ("TOOLTIP_STATE", false)));
        EXPECT_EQ (static_cast<int> (settings.getProperty ("FRAME_RATE_INDEX", -1)), 2);
        EXPECT_FALSE (static_cast<bool> (settings.getProperty ("CRASH_LOG", true)));
        EXPECT_FALSE (static_cast<bool> (settings.getProperty ("ENABLE_OPEN_GL", true)));

        // 0 differs from the default of 2, so the second processor reveals whether construction
        // overwrites a stored value.
        settings.setProperty ("FRAME_RATE_INDEX", 0);
    }

    // A value already stored is kept.
    OrviaAudioProcessor again;
    EXPECT_EQ (static_cast<int> (again.getGlobalInfo()->getProperty ("FRAME_RATE_INDEX", -1)), 0);

    // The session starts with its defaults.
    const auto session = again.getSessionInfo()->getValueTree();
    EXPECT_TRUE (static_cast<bool> (session.getProperty ("IS_NEW_SESSION")));
    EXPECT_TRUE (session.getProperty ("SESSION_ID").toString().isNotEmpty());
}

TEST (ProcessorConstruction, HostParametersFollowTheCatalogue)
{
    OrviaAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    auto& manager = *processor.getParameterManager();
    // Fatal on a mismatch, because the loop below uses the host's parameter count to index
    // allParameterIDs.
    ASSERT_EQ (parameters.size(), TVKConstants::numHostParameters);

    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto& id = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[index])->paramID;
        ASSERT_EQ (id, TVKConstants::allParameterIDs[index]) << index;
        // Compares pointers, not values: the manager must hand out the very objects the host sees,
        // at the same index and under the same ID.
        ASSERT_EQ (manager.getParameter (index), parameters[index]) << index;
        ASSERT_EQ (manager.getParameterByID (id), parameters[index]) << id;
    }

    // Locks stored in the session reach the parameter manager.
    processor.getSessionInfo()->setParameterLocked (TVKConstants::allParameterIDs[0], true);
    EXPECT_TRUE (manager.isParameterLocked (TVKConstants::allParameterIDs[0]));
}

TEST (ProcessorConstruction, LogBannersAndTheDefaultFormat)
{
    const ScopedDataRoot dataRoot ("banners");
    {
        // The inner scope destroys the processor before the log is read, so the text also holds
        // what is logged on destruction.
        OrviaAudioProcessor processor;
        EXPECT_EQ (processor.getAudioFormatManager()->getDefaultFormat()->getFormatName(), "WAV file");
        processor.prepareToPlay (48000.0, 256);
    }

    const auto text = getLogFile().loadFileAsString();
    const auto begin = text.indexOf ("BEGIN LOG");
    const auto prepare = text.indexOf (
        "prepareToPlay: sampleRate=48000.00 blockSize=256 inputs=2 outputs=2 oversampling=0 nonRealtime=0");
    const auto end = text.indexOf ("END LOG");
    // indexOf returns -1 for absent text. Once begin is at least 0, the two strict comparisons
    // prove both that the later entries exist and that they come in this order.
    EXPECT_GE (begin, 0);
    EXPECT_GT (prepare, begin);
    EXPECT_GT (end, prepare);
    EXPECT_TRUE (text.contains ("[INFO"));
}

TEST (ProcessorConstruction, AnUnusableMakerFolderQueuesOneNotice)
{
    const ScopedDataRoot dataRoot ("no-disk");
    // A data home below a plain file cannot hold folders.
    const auto blocker = dataRoot.root.getChildFile ("file");
    blocker.replaceWithText ("not a folder");
    // Replaces the root set by dataRoot's constructor. Its destructor still switches back to the
    // shared home, whatever the variable holds by then.
    ScopedDataRoot::use (blocker.getChildFile ("data"));

    // Both processors are alive at once, so the loop shows that each has its own queue with
    // exactly one notice: the second neither adds to the first's queue nor goes without.
    OrviaAudioProcessor first, second;

    for (auto* processor : { &first, &second })
    {
        auto& issues = *processor->getActionableIssueManager();
        // Fatal, because front() on an empty list is undefined.
        ASSERT_EQ (issues.getNumIssues(), 1);
        const auto notice = issues.getIssues().front();
        EXPECT_EQ (notice->getIdentifier(), "NO_DISK_ACCESS");
        EXPECT_EQ (notice->getTitle(), "Missing support directory");
        EXPECT_EQ (notice->getMessage(), "The required support directory is unavailable.");
        EXPECT_EQ (notice->getPrompt(), "Please quit and re-install the plugin.");
        ASSERT_EQ (notice->getButtonDescriptions().size(), 1u);
        EXPECT_EQ (notice->getButtonDescriptions()[0].text, "Download installer");
        EXPECT_TRUE (notice->isUrgent());
    }
}
TEST (ProcessorConstruction, EveryGetterOfTheInterfaceAnswersOnceBuilt)
{
    OrviaAudioProcessor processor (TVKGraphAssembly::inputsAndOutputsOnly);
    TVKProcessorInterface& face = processor;

    // Storing the answers as const void* lets pointers of unrelated types share one table, and the
    // name beside each one identifies a failing getter.
    const struct
    {
        const char* getter;
        const void* answer;
    } cases[] {
        { "getAudioProcessor", face.getAudioProcessor() },
        { "getProcessingSettings", face.getProcessingSettings() },
        { "getActionableIssueManager", face.getActionableIssueManager() },
        { "getAudioGraphManager", face.getAudioGraphManager() },
        { "getGlobalInfo", face.getGlobalInfo() },
        { "getMessageManager", face.getMessageManager() },
        { "getModulationManager", face.getModulationManager() },
        { "getParameterManager", face.getParameterManager() },
        { "getPresetManager", face.getPresetManager() },
        { "getRequestManager", face.getRequestManager() },
        { "getAnalyticsManager", face.getAnalyticsManager() },
        { "getSessionInfo", face.getSessionInfo() },
        { "getThreadPoolManager", face.getThreadPoolManager() },
        { "getAudioFormatManager", face.getAudioFormatManager() },
        { "getLogger", face.getLogger() },
    };

    // EXPECT rather than ASSERT lets the loop go on, so one run reports every getter that returned
    // null.
    for (const auto& c : cases)
        EXPECT_NE (c.answer, nullptr) << c.getter;
}

} // namespace

TEST (ProcessorConstruction, TheModulationManagerListensForPresetLoads)
{
    const ScopedDataRoot dataRoot ("modulation");
    OrviaAudioProcessor processor;
    auto* manager = processor.getModulationManager();

    ASSERT_NE (manager, nullptr);
    EXPECT_NE (manager->matrixState, nullptr);
    EXPECT_NE (manager->highlightState, nullptr);
    EXPECT_NE (manager->quickViewState, nullptr);
    // No preset has been loaded and prepareToPlay has not been called, so the subscription must
    // come from construction itself.
    EXPECT_TRUE (manager->getSubscribedNames().contains ("PRESET_LOAD_FINISHED"));
}
