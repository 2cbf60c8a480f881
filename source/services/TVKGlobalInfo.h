#pragma once

#include <atomic>
#include <vector>

#include "interface/TVKProcessorInterface.h"
#include "services/TVKGlobalInfoInterface.h"

/** The machine-wide settings: one "GLOBAL_INFO" value tree loaded from and
    saved to "global.settings" in the product data folder, the editor's frame
    rate derived from FRAME_RATE_INDEX, and the developer feature flags.

    The file is outside input: it is read with TVKXmlReader, a root other than
    GLOBAL_INFO counts as a corrupt file, and the known keys are read strictly
    (a flag is "0", "1", "true" or "false", an integer is decimal digits, a
    number is a finite decimal, a web service address is empty or an origin
    that TVKWebAddress allows). A key whose value is none of these is dropped
    with one ERROR line, so its default applies; an index outside its range
    is stored as the nearest valid one.

    Every change of a value is saved at once, into what the file holds at that
    moment (TVKSharedFiles::update): under the data folder's lock the file is
    read, the one changed value is set in it, and it is written back, so a
    value another instance (in this process or another) saved since this one
    loaded stays. A file that cannot be read then is kept aside first, as at
    load. Writing replaces the file through a temporary file and a rename, so
    a reader never sees half a file; a save that fails (a full disk, say)
    leaves the last complete file and queues the disk-permissions notice. One
    process-wide lock serialises loads, saves and changes from every instance
    and thread. Instances do not see each other's changes until they load
    again.

    Threads: built on the processor's construction thread; used mostly on the
    message thread; pool jobs read through readPropertyLocked and write
    through setPropertyOnMessageThread. getProperty takes no lock (the audio
    thread reads settings through it); listeners of the tree are called on the
    thread that changes a value. */
class TVKGlobalInfo final : public TVKGlobalInfoInterface, public TVKProcessorAccess, private juce::ValueTree::Listener
{
public:
    /** Where the settings live: the settings file, or this object alone (a
        stand-in that reads and writes no file). */
    enum class Storage
    {
        settingsFile,
        memoryOnly
    };

    explicit TVKGlobalInfo (TVKProcessorInterface* processorInterface, Storage storageToUse = Storage::settingsFile);
    ~TVKGlobalInfo() override;

    void loadFromFile() override;
    void saveToFile() override;
    [[nodiscard]] juce::var getProperty (const juce::Identifier& key, const juce::var& defaultValue) const override;
    [[nodiscard]] bool isPointingToStaging() const override;
    void setProperty (const juce::Identifier& key, const juce::var& value) override;
    void setPropertyIfAbsent (const juce::Identifier& key, const juce::var& value) override;
    juce::ValueTree& getValueTree() override;
    [[nodiscard]] double getMsPerFrame() const override;
    [[nodiscard]] double getFramesPerSecond() const override;
    [[nodiscard]] bool isDevFeaturesMode() const override;
    [[nodiscard]] bool hasDevFeature (const juce::Identifier& key) const override;
    [[nodiscard]] bool getDevFeature (const juce::Identifier& key) const override;
    void setDevFeature (const juce::Identifier& key, bool value) override;
    [[nodiscard]] juce::File getSettingsFile() const override;

    /** getProperty under the settings lock, for pool jobs: changes made
        through setProperty cannot move the tree's values meanwhile. */
    [[nodiscard]] juce::var readPropertyLocked (const juce::Identifier& key, const juce::var& defaultValue) const;

    /** setProperty on the message thread, where the tree's readers and
        listeners live: at once when called there, else posted. A post that
        arrives after this object is gone does nothing. */
    void setPropertyOnMessageThread (const juce::Identifier& key, const juce::var& value);

    struct ReadSettings
    {
        juce::ValueTree tree;            // invalid when the text is refused
        juce::String error;              // why it was refused
        juce::StringArray droppedValues; // KEY="text" of each value dropped for its default
    };

    /** The settings tree of a settings file's bytes, checked as loadFromFile
        takes it; logs nothing. */
    [[nodiscard]] static ReadSettings readSettings (const void* data, size_t numBytes);

    /** Frames per second for a FRAME_RATE_INDEX; an index outside 0..2 counts
        as the nearest valid one. */
    [[nodiscard]] static double getFramesPerSecondForIndex (int index) noexcept;

    static constexpr double defaultFramesPerSecond = 60.0;
    static constexpr double millisecondsPerSecond = 1000.0;

private:
    /** One change of a value, as it goes into the file's settings. */
    struct StoredChange
    {
        enum class Kind
        {
            set,
            setIfAbsent,
            setDevFeature,
            wholeTree
        };

        Kind kind = Kind::set;
        juce::Identifier key;
        juce::var value;

        void applyTo (juce::ValueTree& stored, const juce::ValueTree& ownSettings) const;
    };

    /** Applies the change, with any earlier one that could not be written, to
        the file's settings as they are now, and writes them. */
    void saveChange (StoredChange change);
    [[nodiscard]] static juce::String toSettingsText (const juce::ValueTree& tree);

    void valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property) override;
    void updateFrameRate();

    const Storage storage;
    juce::ValueTree settings;
    std::vector<StoredChange> unwrittenChanges; // under the settings lock
    // Read by editor code on other threads while a change may update them.
    std::atomic<double> framesPerSecond { defaultFramesPerSecond };
    std::atomic<double> msPerFrame { millisecondsPerSecond / defaultFramesPerSecond };
    std::atomic<bool> devFeaturesMode { false };

    // Made in the constructor, so pool threads may take references.
    juce::WeakReference<TVKGlobalInfo>::Master masterReference;
    friend class juce::WeakReference<TVKGlobalInfo>;

    JUCE_DECLARE_NON_COPYABLE (TVKGlobalInfo)
};
