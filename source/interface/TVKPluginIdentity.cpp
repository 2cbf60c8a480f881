/*
 * Joins the generated version and build numbers into one display string.
 */
#include "interface/TVKPluginIdentity.h"

juce::String getPluginVersionString()
{
    return juce::String (TVKPluginIdentity::versionNumber) + "r" + juce::String (TVKPluginIdentity::buildNumber);
}
