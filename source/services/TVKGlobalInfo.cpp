/*
 * Keeps the program's settings in a JUCE value tree and mirrors them to an XML file shared by the
 * instances in the process. A load parses the file, drops values of the wrong kind and pulls
 * indices into range; the constructor then fills in missing defaults. A setter changes the tree
 * and, if the value differs, passes a StoredChange to saveChange, which re-reads the file, applies
 * the pending changes to what it holds and writes the result. Changes that fail to be written stay
 * queued for the next save. One process-wide lock covers loads, setters and saves, and a listener
 * on the tree keeps the frame rate in step.
 */
#include "services/TVKGlobalInfo.h"

#include <juce_events/juce_events.h>

#include "base/TVKAppFolders.h"
#include "base/TVKLogFile.h"
#include "base/TVKServiceKeys.h"
#include "base/TVKSharedFiles.h"
#include "base/TVKXmlReader.h"
#include "platform/TVKPlatformFiles.h"
#include "services/TVKActionableIssueManager.h"
#include "services/TVKUpdateIssues.h"
#include "services/TVKWebAddress.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

namespace
{
// Indexed by the stored FRAME_RATE_INDEX, so reordering the entries changes the meaning of files
// already saved.
constexpr double framesPerSecondTable[] = { 15.0, 30.0, 60.0 };
constexpr int defaultFrameRateIndex = 2;
// Derived from the table (three entries give 2), so the range check in knownSettingKeys and the
// clamp in getFramesPerSecondForIndex follow when a rate is added at the end.
constexpr int lastFrameRateIndex = static_cast<int> (std::size (framesPerSecondTable)) - 1;

// Longer than any number the program writes; JUCE's number reader is not safe
// on every long text.
constexpr int maxNumberLength = 32;
// Three digits cover the exponents a double can hold, which end at 308; larger three-digit ones
// are caught by the finite check in isNumberText.
constexpr int maxExponentDigits = 3;
// How much of a dropped value the log line shows.
constexpr int maxLoggedValueLength = 40;

// Selects the test checkValues applies to a stored text. An index out of range is mended; a value
// that fails its test is removed.
enum class ValueKind
{
    flag,
    index,
    number,
    address
};

// One row of the tables below: a property name and what its text must look like.
struct KnownKey
{
    juce::Identifier key;
    ValueKind kind;
    // Inclusive limits, read for ValueKind::index alone; rows of other kinds leave them at 0.
    int minimum = 0;
    int maximum = 0;
};

// The checked properties of the root node. A property without a row here passes through a load
// unchecked and unchanged, so a new setting needs a row if its text is to be validated.
const std::vector<KnownKey>& knownSettingKeys()
{
    namespace Keys = TVKServiceKeys;
    static const std::vector<KnownKey> keys {
        { Keys::TOOLTIP_STATE, ValueKind::flag },
        { Keys::FRAME_RATE_INDEX, ValueKind::index, 0, lastFrameRateIndex },
        { Keys::CRASH_LOG, ValueKind::flag },
        { Keys::ENABLE_OPEN_GL, ValueKind::flag },
        { Keys::EDITOR_SCALE_FACTOR, ValueKind::number },
        { Keys::ONBOARDING_FLOW_COMPLETED, ValueKind::flag },
        { Keys::LOG_LEVEL, ValueKind::index, minLogLevel, maxLogLevel },
        { Keys::POINT_TO_STAGING, ValueKind::flag },
        { Keys::DEV_FEATURES_MODE, ValueKind::flag },
        { Keys::NODE_START_RESET, ValueKind::flag },
        { Keys::NODE_STOP_RESET, ValueKind::flag },
        { Keys::API_HOST_PRODUCTION, ValueKind::address },
        { Keys::API_HOST_STAGING, ValueKind::address },
        { Keys::EVENTS_HOST_PRODUCTION, ValueKind::address },
        { Keys::EVENTS_HOST_STAGING, ValueKind::address },
    };
    return keys;
}

// The same for the properties of the developer-features child node, which readSettings checks
// separately.
const std::vector<KnownKey>& knownDevFeatureKeys()
{
    namespace Keys = TVKServiceKeys;
    static const std::vector<KnownKey> keys {
        { Keys::ENABLE_PLAY_VIEW, ValueKind::flag },
        { Keys::MODULATOR_PASSTHROUGH, ValueKind::flag },
        { Keys::CARRIER_PASSTHROUGH, ValueKind::flag },
        { Keys::PROCESSOR_PROFILING, ValueKind::flag },
        { Keys::PLAY_STANDALONE_TEST_SAMPLE, ValueKind::flag },
    };
    return keys;
}

bool isFlagText (const juce::String& text)
{
    // The numeric forms are matched exactly and the words in any case: "TRUE" passes, while "2",
    // "yes" and an empty text do not.
    return text == "0" || text == "1" || text.equalsIgnoreCase ("true") || text.equalsIgnoreCase ("false");
}

// True when the text from the pointer to its end is digits alone and their count lies within the
// limits. A minimum of 0 lets an empty text pass, which isNumberText needs for ".5" and "5.".
bool isDigits (juce::String::CharPointerType text, int minimum, int maximum)
{
    int count = 0;

    for (; text.isDigit(); ++text)
        ++count;

    // The loop stops at the first non-digit, so the text must be used up here; "12x" stops at the
    // x and fails.
    return text.isEmpty() && count >= minimum && count <= maximum;
}

// Decimal digits with an optional minus sign, read saturating so that every
// such text has a value; nullopt for any other text.
std::optional<juce::int64> readInteger (const juce::String& text)
{
    auto p = text.getCharPointer();
    const bool negative = *p == '-';

    if (negative)
        ++p;

    // At least one digit is required, so an empty text and a lone "-" are refused before the loop
    // below relies on seeing digits only.
    if (! isDigits (p, 1, std::numeric_limits<int>::max()))
        return std::nullopt;

    // The cap of 2^40 is far above the index limits in use, yet small enough that multiplying by
    // 10 and adding a digit cannot overflow 64 bits. A text of thirty nines therefore reads as
    // 2^40 and is later clamped like any other index that is too large.
    constexpr juce::int64 saturation = juce::int64 (1) << 40;
    juce::int64 value = 0;

    for (; ! p.isEmpty(); ++p)
        value = juce::jmin (saturation, value * 10 + (*p - '0'));

    return negative ? -value : value;
}

// [-]digits[.digits][e[+-]digits] with at least one digit before or after the
// point and a short exponent, finite.
bool isNumberText (const juce::String& text)
{
    // The length test comes before any conversion, so getDoubleValue below never sees a longer
    // text.
    if (text.isEmpty() || text.length() > maxNumberLength)
        return false;

    // Without an "e" the mantissa is the whole text and the exponent is empty. "-1.5e-3" splits
    // into mantissa "-1.5" and exponent "-3", then into whole "1" and fraction "5".
    const auto mantissa = text.upToFirstOccurrenceOf ("e", false, true);
    auto exponent = text.fromFirstOccurrenceOf ("e", false, true);
    const auto digits = mantissa.startsWithChar ('-') ? mantissa.substring (1) : mantissa;
    const auto whole = digits.upToFirstOccurrenceOf (".", false, false);
    const auto fraction = digits.fromFirstOccurrenceOf (".", false, false);

    // A second point ends up in the fraction and fails the digit test: "1.2.3" gives the fraction
    // "2.3". The sum of the lengths refuses "." and "-", whose two parts are both empty.
    if (! isDigits (whole.getCharPointer(), 0, maxNumberLength) ||
        ! isDigits (fraction.getCharPointer(), 0, maxNumberLength) || whole.length() + fraction.length() == 0)
        return false;

    // Asks the text and not the exponent, because "1e" also has an empty exponent and must be
    // refused, while plain "1" must pass.
    if (text.containsIgnoreCase ("e"))
    {
        if (exponent.startsWithChar ('+') || exponent.startsWithChar ('-'))
            exponent = exponent.substring (1);

        if (! isDigits (exponent.getCharPointer(), 1, maxExponentDigits))
            return false;
    }

    // The form alone does not bound the value: "1e999" is well formed but exceeds the range of a
    // double.
    return std::isfinite (text.getDoubleValue());
}

// Checks the tree's values of the keys; drops those that are not of their
// kind and stores an index outside its range as the nearest valid one.
void checkValues (juce::ValueTree tree, const std::vector<KnownKey>& keys, juce::StringArray& dropped)
{
    // The tree parameter is a handle on the caller's shared node, so the corrections made in this
    // loop show in the caller's tree although it is passed by value.
    for (const auto& known : keys)
    {
        // An absent property is no error; the constructor or the reader's default value supplies
        // it.
        if (! tree.hasProperty (known.key))
            continue;

        const auto text = tree.getProperty (known.key).toString();
        bool valid = false;

        switch (known.kind)
        {
            case ValueKind::flag:
                valid = isFlagText (text);
                break;

            case ValueKind::number:
                valid = isNumberText (text);
                break;

            case ValueKind::address:
                // An empty address is accepted as it stands, without asking for an allowed origin.
                valid = text.isEmpty() || TVKWebAddress::isAllowedOrigin (text);
                break;

            case ValueKind::index:
                if (const auto value = readInteger (text))
                {
                    valid = true;
                    // With limits 0 to 2, a stored "7" becomes "2" and "-3" becomes "0". Such a
                    // value counts as valid, so it is not listed among the dropped ones and causes
                    // no log line.
                    const auto clamped = juce::jlimit<juce::int64> (known.minimum, known.maximum, *value);

                    if (clamped != *value)
                        tree.setProperty (known.key, juce::String (clamped), nullptr);
                }
                break;
        }

        if (! valid)
        {
            // Line breaks become spaces so that a value taken from the file cannot split the log
            // entry, and the cut keeps a huge value from flooding it.
            const auto shown = text.substring (0, maxLoggedValueLength).replaceCharacters ("\r\n", "  ");
            dropped.add (known.key.toString() + "=" + shown.quoted());
            // Removing the property, instead of writing a default here, lets setPropertyIfAbsent
            // recognise it as missing.
            tree.removeProperty (known.key, nullptr);
        }
    }
}

// Shared by every instance in the process, so two saves never interleave.
juce::CriticalSection settingsLock;
} // namespace

TVKGlobalInfo::TVKGlobalInfo (TVKProcessorInterface* processorInterface, Storage storageToUse)
    : TVKProcessorAccess (processorInterface), storage (storageToUse), settings (TVKServiceKeys::GLOBAL_INFO)
{
    // Creates the shared weak-reference holder while one thread owns the object. JUCE otherwise
    // creates it at the first weak reference, which setPropertyOnMessageThread may take on another
    // thread.
    masterReference.getSharedPointer (this);
    // Registered before the defaults are set, because storing a default FRAME_RATE_INDEX computes
    // the frame rate through valueTreePropertyChanged.
    settings.addListener (this);
    loadFromFile();

    // The defaults come after the load, so they fill in only what the file lacks or what
    // checkValues dropped.
    setPropertyIfAbsent (TVKServiceKeys::TOOLTIP_STATE, true);
    setPropertyIfAbsent (TVKServiceKeys::FRAME_RATE_INDEX, defaultFrameRateIndex);
    setPropertyIfAbsent (TVKServiceKeys::CRASH_LOG, false);
    setPropertyIfAbsent (TVKServiceKeys::ENABLE_OPEN_GL, false);
}

TVKGlobalInfo::~TVKGlobalInfo()
{
    // Cleared first, so that a call still queued by setPropertyOnMessageThread finds null and does
    // nothing.
    masterReference.clear();
    settings.removeListener (this);
}

juce::File TVKGlobalInfo::getSettingsFile() const
{
    return getProductDataFile (settingsFileName);
}

void TVKGlobalInfo::loadFromFile()
{
    const juce::ScopedLock lock (settingsLock);
    const auto file = getSettingsFile();

    // In memory-only storage, or when no file exists yet, the tree stays empty and the
    // constructor's defaults apply.
    if (storage == Storage::settingsFile && file.existsAsFile())
    {
        const auto bytes = TVKPlatformFiles::readFile (file, TVKFileBounds::settingsBytes);
        auto read = bytes.ok() ? readSettings (bytes.bytes.getData(), bytes.bytes.getSize())
                               : ReadSettings { {}, TVKPlatformFiles::describe (bytes.status), {} };

        if (read.tree.isValid())
        {
            // Assignment keeps this object a listener of the settings tree.
            settings = read.tree;

            if (! read.droppedValues.isEmpty())
                writeLogLine ("Invalid values in global.settings file replaced by their defaults: " +
                                  read.droppedValues.joinIntoString (", ") + ". path=" + file.getFullPathName(),
                              TVKLogLevel::error);
        }
        else
        {
            writeLogLine ("Failed to parse global.settings file. path=" + file.getFullPathName(), TVKLogLevel::error);

            // Kept under a dated name before the defaults replace it, so the
            // user's values can still be found.
            if (const auto aside = keepUnreadableFileAside (file); aside != juce::File())
                writeLogLine ("The unreadable global.settings (" + read.error + ") was kept as " +
                                  aside.getFullPathName() + "; defaults apply",
                              TVKLogLevel::error);
            else
                writeLogLine ("The unreadable global.settings (" + read.error +
                                  ") could not be kept aside: " + file.getFullPathName(),
                              TVKLogLevel::error);
        }

        // Assigning a whole tree is reported to listeners as a redirection and not as a property
        // change, so the frame rate has to be computed explicitly here.
        if (settings.hasProperty (TVKServiceKeys::FRAME_RATE_INDEX))
            updateFrameRate();
    }

    // The mode is fixed by the load: setting DEV_FEATURES_MODE later stores the value but leaves
    // this flag alone, so the change shows when the settings are next loaded.
    devFeaturesMode = settings.hasProperty (TVKServiceKeys::DEV_FEATURES_MODE) &&
                      static_cast<bool> (settings.getProperty (TVKServiceKeys::DEV_FEATURES_MODE));

    // setDevFeature gives up when this node is missing, so an empty one is added as soon as the
    // mode is on.
    if (devFeaturesMode && ! settings.getChildWithName (TVKServiceKeys::DEV_FEATURES_VALUE_TREE).isValid())
        settings.appendChild (juce::ValueTree (TVKServiceKeys::DEV_FEATURES_VALUE_TREE), nullptr);
}

void TVKGlobalInfo::saveToFile()
{
    // Stores this instance's entire tree in place of the file's content, unlike the setters, which
    // merge a single value.
    saveChange ({ StoredChange::Kind::wholeTree, {}, {} });
}

// Replays one change on the tree about to be written. The stored tree is normally what the file
// holds now; ownSettings is this instance's live tree and is used by wholeTree alone.
void TVKGlobalInfo::StoredChange::applyTo (juce::ValueTree& stored, const juce::ValueTree& ownSettings) const
{
    switch (kind)
    {
        case Kind::set:
            stored.setProperty (key, value, nullptr);
            break;

        case Kind::setIfAbsent:
            // A value another instance stored meanwhile is the user's: it stays.
            if (! stored.hasProperty (key))
                stored.setProperty (key, value, nullptr);
            break;

        case Kind::setDevFeature:
            stored.getOrCreateChildWithName (TVKServiceKeys::DEV_FEATURES_VALUE_TREE, nullptr)
                .setProperty (key, value, nullptr);
            break;

        case Kind::wholeTree:
            // A copy is needed because assigning a ValueTree shares its node, and changes applied
            // after this one would then alter the live settings.
            stored = ownSettings.createCopy();
            break;
    }
}

void TVKGlobalInfo::saveChange (StoredChange change)
{
    if (storage == Storage::memoryOnly)
        return;

    // The lock is re-entrant, so the setters can call this while they already hold it.
    const juce::ScopedLock lock (settingsLock);
    const auto file = getSettingsFile();

    // A change that could not be written goes in with this one; a later one
    // of the same value takes its place.
    if (change.kind == StoredChange::Kind::wholeTree)
        unwrittenChanges.clear();

    // Drops a queued change that the new one supersedes: if A=1 failed to be written and A=2
    // follows, only A=2 remains. A developer feature and a root property may share a name but live
    // in different nodes, so they replace only their own sort.
    unwrittenChanges.erase (std::remove_if (unwrittenChanges.begin(), unwrittenChanges.end(),
                                            [&change] (const StoredChange& earlier)
                                            {
                                                return earlier.key == change.key &&
                                                       (earlier.kind == StoredChange::Kind::setDevFeature) ==
                                                           (change.kind == StoredChange::Kind::setDevFeature);
                                            }),
                            unwrittenChanges.end());
    unwrittenChanges.push_back (std::move (change));

    // A failed check is only logged; the write is still attempted and its outcome decides.
    if (! checkFolderAccess (file))
        writeLogLine ("Global settings file is not accessible: " + file.getFullPathName(), TVKLogLevel::error);

    juce::String refusal;

    // The change goes into what the file holds now, so what other instances
    // saved since this one read it stays.
    const auto outcome = TVKSharedFiles::update (
        file, TVKFileBounds::settingsBytes,
        [this, &file, &refusal] (const TVKPlatformFiles::ReadResult& bytes)
        {
            // The starting point when the file is missing or unreadable: a detached copy of this
            // instance's settings. A readable file replaces it below.
            auto stored = settings.createCopy();
            auto kind = TVKSharedFiles::Change::Kind::write;

            if (bytes.ok())
            {
                // Read as a load reads it: a value a load would drop or mend is mended here too.
                if (auto read = readSettings (bytes.bytes.getData(), bytes.bytes.getSize()); read.tree.isValid())
                    stored = read.tree;
                else
                {
                    refusal = read.error;
                    kind = TVKSharedFiles::Change::Kind::keepAsideThenWrite;
                }
            }
            else if (bytes.status != TVKPlatformFiles::ReadStatus::missing && ! file.isDirectory())
            {
                // A folder in its place is left to fail the write below.
                refusal = TVKPlatformFiles::describe (bytes.status);
                kind = TVKSharedFiles::Change::Kind::keepAsideThenWrite;
            }

            // Applied in the order they were queued, earlier failures first and the current change
            // last.
            for (const auto& unwritten : unwrittenChanges)
                unwritten.applyTo (stored, settings);

            return TVKSharedFiles::Change { kind, toSettingsText (stored).toStdString() };
        });

    if (outcome.keepAsideFailed)
        writeLogLine ("The unreadable global.settings (" + refusal +
                          ") could not be kept aside: " + file.getFullPathName(),
                      TVKLogLevel::error);
    else if (outcome.keptAside != juce::File())
        writeLogLine ("The unreadable global.settings (" + refusal + ") was kept as " +
                          outcome.keptAside.getFullPathName() + "; this instance's settings replace it",
                      TVKLogLevel::error);

    if (outcome.written)
    {
        // Cleared only after a successful write. If A failed earlier and B is saved now, both were
        // in the text just written.
        unwrittenChanges.clear();
        return;
    }

    // The file keeps its last complete content; the user is asked to make room
    // or grant access. Without a data folder at all the instance's missing
    // folder notice says it already.
    writeLogLine ("Failed to write global settings file: " + file.getFullPathName(), TVKLogLevel::error);

    if (auto* issues = processor != nullptr ? processor->getActionableIssueManager() : nullptr;
        issues != nullptr && file.getParentDirectory().isDirectory())
        issues->addIssue (std::make_shared<TVKIssues::DiskPermissionsFailed> (processor, file), true, true);
}

juce::var TVKGlobalInfo::getProperty (const juce::Identifier& key, const juce::var& defaultValue) const
{
    return settings.getProperty (key, defaultValue);
}

// Excludes a concurrent setProperty, which getProperty does not. The lock is also held during file
// writes by any instance in the process, so a caller may wait for disk access.
juce::var TVKGlobalInfo::readPropertyLocked (const juce::Identifier& key, const juce::var& defaultValue) const
{
    const juce::ScopedLock lock (settingsLock);
    return settings.getProperty (key, defaultValue);
}

void TVKGlobalInfo::setPropertyOnMessageThread (const juce::Identifier& key, const juce::var& value)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        setProperty (key, value);
        return;
    }

    // The key and value are captured by copy, and the weak reference is resolved only when the
    // call runs, by which time this object may be gone.
    juce::MessageManager::callAsync (
        [info = juce::WeakReference<TVKGlobalInfo> (this), key, value]
        {
            if (auto* liveInfo = info.get())
                liveInfo->setProperty (key, value);
        });
}

bool TVKGlobalInfo::isPointingToStaging() const
{
    return static_cast<bool> (settings.getProperty (TVKServiceKeys::POINT_TO_STAGING, false));
}

void TVKGlobalInfo::setProperty (const juce::Identifier& key, const juce::var& value)
{
    const juce::ScopedLock lock (settingsLock);
    // Compared before the tree is changed, since the pointer refers to the value held in the tree.
    // The type counts too: replacing the integer 1 with true is a change and is saved.
    const auto* previous = settings.getPropertyPointer (key);
    const bool changed = previous == nullptr || ! previous->equalsWithSameType (value);

    settings.setProperty (key, value, nullptr);

    if (changed)
        saveChange ({ StoredChange::Kind::set, key, value });
}

void TVKGlobalInfo::setPropertyIfAbsent (const juce::Identifier& key, const juce::var& value)
{
    const juce::ScopedLock lock (settingsLock);

    if (settings.hasProperty (key))
        return;

    settings.setProperty (key, value, nullptr);
    saveChange ({ StoredChange::Kind::setIfAbsent, key, value });
}

// Hands out the live tree. Changes made through it reach the listener but do not start a save;
// saveToFile writes them.
juce::ValueTree& TVKGlobalInfo::getValueTree()
{
    return settings;
}

double TVKGlobalInfo::getMsPerFrame() const
{
    return msPerFrame;
}

double TVKGlobalInfo::getFramesPerSecond() const
{
    return framesPerSecond;
}

bool TVKGlobalInfo::isDevFeaturesMode() const
{
    return devFeaturesMode;
}

bool TVKGlobalInfo::hasDevFeature (const juce::Identifier& key) const
{
    // A missing child gives an invalid tree, for which hasProperty answers false, so no separate
    // test is needed.
    return devFeaturesMode && settings.getChildWithName (TVKServiceKeys::DEV_FEATURES_VALUE_TREE).hasProperty (key);
}

bool TVKGlobalInfo::getDevFeature (const juce::Identifier& key) const
{
    if (! devFeaturesMode)
        return false;

    return static_cast<bool> (
        settings.getChildWithName (TVKServiceKeys::DEV_FEATURES_VALUE_TREE).getProperty (key, false));
}

void TVKGlobalInfo::setDevFeature (const juce::Identifier& key, bool value)
{
    if (! devFeaturesMode)
        return;

    const juce::ScopedLock lock (settingsLock);
    auto features = settings.getChildWithName (TVKServiceKeys::DEV_FEATURES_VALUE_TREE);

    if (! features.isValid())
        return;

    const auto* previous = features.getPropertyPointer (key);
    const bool changed = previous == nullptr || ! previous->equalsWithSameType (value);
    features.setProperty (key, value, nullptr);

    if (changed)
        saveChange ({ StoredChange::Kind::setDevFeature, key, value });
}

juce::String TVKGlobalInfo::toSettingsText (const juce::ValueTree& tree)
{
    // Existing CRLF pairs are first reduced to LF, so that the second replacement cannot turn them
    // into CR CR LF. An invalid tree yields no XML and an empty text.
    if (auto xml = tree.createXml())
        return xml->toString().replace ("\r\n", "\n").replace ("\n", "\r\n");

    return {};
}

// Shared by loadFromFile and saveChange, so both apply the same corrections. An invalid tree in
// the result means the data was refused, with the reason in error; dropped values alone do not
// refuse it.
TVKGlobalInfo::ReadSettings TVKGlobalInfo::readSettings (const void* data, size_t numBytes)
{
    auto parsed = TVKXmlReader::parseTree (data, numBytes);

    if (! parsed.tree.isValid())
        return { {}, parsed.error, {} };

    // Well-formed XML with another root is refused as a whole, so a foreign document is never
    // merged with the settings.
    if (parsed.tree.getType() != TVKServiceKeys::GLOBAL_INFO)
        return { {}, "the root is " + parsed.tree.getType().toString() + ", not GLOBAL_INFO", {} };

    juce::StringArray dropped;
    checkValues (parsed.tree, knownSettingKeys(), dropped);

    for (auto child : parsed.tree)
        if (child.hasType (TVKServiceKeys::DEV_FEATURES_VALUE_TREE))
            checkValues (child, knownDevFeatureKeys(), dropped);

    return { parsed.tree, {}, dropped };
}

double TVKGlobalInfo::getFramesPerSecondForIndex (int index) noexcept
{
    // Clamps again because setProperty accepts any number: -1 gives 15 frames per second and 9
    // gives 60.
    return framesPerSecondTable[juce::jlimit (0, lastFrameRateIndex, index)];
}

// Sets both figures from the same table entry so that they always describe one rate.
void TVKGlobalInfo::updateFrameRate()
{
    const auto frames =
        getFramesPerSecondForIndex (static_cast<int> (settings.getProperty (TVKServiceKeys::FRAME_RATE_INDEX)));
    framesPerSecond = frames;
    msPerFrame = millisecondsPerSecond / frames;
}

void TVKGlobalInfo::valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property)
{
    // A listener on the root also hears changes in child nodes, so the tree is compared as well as
    // the property name.
    if (changedTree == settings && property == TVKServiceKeys::FRAME_RATE_INDEX)
        updateFrameRate();
}
