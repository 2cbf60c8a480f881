#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The machine-wide settings as the rest of the system sees them (see
    TVKGlobalInfo). The order of the operations is part of the interface. */
class TVKGlobalInfoInterface
{
public:
    virtual ~TVKGlobalInfoInterface() = default;

    virtual void loadFromFile() = 0;
    virtual void saveToFile() = 0;
    [[nodiscard]] virtual juce::var getProperty (const juce::Identifier& key, const juce::var& defaultValue) const = 0;
    [[nodiscard]] virtual bool isPointingToStaging() const = 0;
    virtual void setProperty (const juce::Identifier& key, const juce::var& value) = 0;
    virtual void setPropertyIfAbsent (const juce::Identifier& key, const juce::var& value) = 0;
    virtual juce::ValueTree& getValueTree() = 0;
    [[nodiscard]] virtual double getMsPerFrame() const = 0;
    [[nodiscard]] virtual double getFramesPerSecond() const = 0;
    [[nodiscard]] virtual bool isDevFeaturesMode() const = 0;
    [[nodiscard]] virtual bool hasDevFeature (const juce::Identifier& key) const = 0;
    [[nodiscard]] virtual bool getDevFeature (const juce::Identifier& key) const = 0;
    virtual void setDevFeature (const juce::Identifier& key, bool value) = 0;
    [[nodiscard]] virtual juce::File getSettingsFile() const = 0;
};
