#pragma once

#include <cctype>
#include <string>
#include <tuple>

#include <juce_core/juce_core.h>

#include "base/TVKAppFolders.h"

/** Name order of every name-keyed container of the browser side: bytes
    compared after folding A to Z only (the C locale's tolower), so names that
    differ only in the case of ASCII letters are one key. */
struct CaseInsensitiveLess
{
    static int fold (char c) noexcept
    {
        const auto value = static_cast<int> (static_cast<signed char> (c));
        return value >= 'A' && value <= 'Z' ? value + ('a' - 'A') : value;
    }

    static int compare (const std::string& a, const std::string& b) noexcept
    {
        const auto length = std::min (a.size(), b.size());

        for (size_t i = 0; i < length; ++i)
            if (const auto difference = fold (a[i]) - fold (b[i]); difference != 0)
                return difference;

        return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    }

    static bool equivalent (const std::string& a, const std::string& b) noexcept { return compare (a, b) == 0; }

    bool operator() (const std::string& a, const std::string& b) const noexcept { return compare (a, b) < 0; }
};

/** One preset file as the browser sees it; paths compare as the platform's
    file names do (comparePaths). Values; any thread. */
struct TVKPresetViewModelPreset
{
    std::string name;
    std::string packName;
    int packType = 0;
    juce::String filePath;

    bool operator== (const TVKPresetViewModelPreset& other) const
    {
        return name == other.name && packName == other.packName && packType == other.packType &&
               pathsEqual (filePath, other.filePath);
    }

    bool operator!= (const TVKPresetViewModelPreset& other) const { return ! operator== (other); }

    bool operator<(const TVKPresetViewModelPreset& other) const
    {
        if (const auto byName = std::tie (name, packName, packType);
            byName != std::tie (other.name, other.packName, other.packType))
            return byName < std::tie (other.name, other.packName, other.packType);

        return comparePaths (filePath, other.filePath) < 0;
    }
};

/** One pack (disk or virtual) as the browser sees it. */
struct TVKPresetViewModelPack
{
    std::string name;
    int type = 0;
    juce::String folder;

    bool operator<(const TVKPresetViewModelPack& other) const
    {
        if (const auto byName = std::tie (name, type); byName != std::tie (other.name, other.type))
            return byName < std::tie (other.name, other.type);

        return comparePaths (folder, other.folder) < 0;
    }

    bool operator== (const TVKPresetViewModelPack& other) const { return ! (*this < other) && ! (other < *this); }
};
