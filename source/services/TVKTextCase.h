#pragma once

#include <juce_core/juce_core.h>

/** Letter cases of label texts, with fixed spellings for technical words
    ("LFO", "Hz", "dB"). Pure functions; any thread. */

/** Kind 1 lower, 2 upper, 3 title, 4 title with the fixed spellings, 5
    sentence, 6 sentence with the fixed spellings; any other kind leaves the
    text unchanged. */
juce::String applyTextCase (const juce::String& text, int kind);

/** Lower case with the first ASCII letter raised; with applySpellings, words
    of the fixed list take the list's spelling. */
juce::String toSentenceCase (const juce::String& text, bool applySpellings);

/** Lower case with the first character of every word raised; a word starts
    after white space or punctuation. */
juce::String toTitleCase (const juce::String& text, bool applySpellings, bool trim);

/** A preset or pack name as shown on screen: title case with the fixed
    spellings, untrimmed, and the "QZ - " opening that title case lowers
    put back. */
juce::String formatPresetDisplayName (const juce::String& name);

/** Opens the product manual page in the system's default browser. */
void openProductManualPage();

/** The manual page's address: web site + "/" + "orvia" + "-manual". */
juce::URL getProductManualPage();
