#pragma once

#include <juce_core/juce_core.h>

#include "interface/TVKProcessorInterface.h"

/** The zip a user sends to support: the instance's log, the machine-wide
    settings and the current preset, gathered in a package folder inside the
    support folder, zipped beside it and the folder removed.

    Threads: the message thread; collect blocks it until the zip is written. */
namespace TVKSupportPackage
{
/** "Orvia_" version "_" local date (%Y-%m-%d) "_" the logger's instance id. */
[[nodiscard]] juce::String makePackageName (TVKProcessorInterface* processor, juce::Time now);

/** The product data folder's "Support", created when missing. */
[[nodiscard]] juce::File getSupportFolder();

/** The preset's file name: a legal file name with ".xml" appended unless it
    already ends so in any case. */
[[nodiscard]] juce::String makePresetFileName (const juce::String& presetName);

/** Copies source into folder under its own name, replacing a file there. Does
    nothing for an empty path, a missing source or a folder; a failed copy is
    logged and reported with false. Only a regular file with one link below
    the data folder is copied, opened part by part from the data folder
    without following a link and read from what was opened: a link in its
    place or on its path, a hard link, or anything but a regular file is
    skipped with a WARN line and a line added to skipped (false too), so
    nothing from outside reaches the zip a user sends. The zip's entries are
    read the same way. */
bool copySupportFile (TVKProcessorInterface* processor, const juce::File& source, const juce::File& folder,
                      juce::StringArray* skipped = nullptr);

/** The package's list of what it left out, one line per file, written only
    when something was. */
inline constexpr const char* skippedListFileName = "Skipped files.txt";

/** Runs the whole collection. On success the zip is revealed, the "Support
    info collected" notice queued and the zip returned; otherwise the failure
    is logged (or the disk-permission notice queued) and an empty file
    returned. */
juce::File collect (TVKProcessorInterface* processor);
} // namespace TVKSupportPackage
