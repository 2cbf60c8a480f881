#pragma once

#include <map>
#include <memory>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "constants/TVKNodeNames.h"
#include "interface/TVKProcessorInterface.h"
#include "messaging/TVKMessageListener.h"
#include "messaging/TVKSafeListenerList.h"

class TVKParameter;
class TVKProcessorNodeBase;
class TVKAudioGraphManagerInterface;
class TVKModulationMatrixState;
class TVKModulationHighlightState;
class TVKModulatorQuickViewState;

/** The five settings a modulation connection keeps in its parameter's node state. */
enum class TVKModulationPropertyKind : int
{
    amount = 0,
    bypass = 1,
    bipolar = 2,
    remapSkew = 3,
    depthRange = 4
};

/** One connection of a modulator to a parameter, as read or as it was before a
    disconnection. */
struct TVKModulationConnection
{
    bool valid = false;
    int modulator = -1;
    int parameter = -1;
    float amount = 0.0f;
    bool bypassed = false;
    bool bipolar = false;
    float remapSkew = 0.0f;
    int depthModulator = -1;
    float depthRange = 0.0f;
    bool hasDepthModulation = false;
};

struct TVKDepthModulationConnection
{
    int depthModulator = -1;
    float depthRange = 0.0f;
    bool valid = false;
};

/** Shared facts of the modulation sources: modulator m (0 to 19) is graph node
    m + 3 and sends on its output channel 0. */
namespace TVKModulation
{
inline constexpr int numModulators = TVKConstants::numModulationSources;
inline constexpr int sourceChannel = 0;
inline constexpr int noModulator = -1;
/** A parameter's depth input for connection m is its modulation input m plus this. */
inline constexpr int depthChannelOffset = numModulators;

[[nodiscard]] constexpr bool isModulator (int m) noexcept
{
    return m >= 0 && m < numModulators;
}

/** The graph node of modulator m; -1, which the graph rejects, for any other index. */
[[nodiscard]] constexpr int nodeForModulator (int m) noexcept
{
    return isModulator (m) ? m + TVKConstants::firstMacroNode : -1;
}

/** The modulator sending from a node; -1 for a node that is not a source. */
[[nodiscard]] constexpr int modulatorForNode (int node) noexcept
{
    return isModulator (node - TVKConstants::firstMacroNode) ? node - TVKConstants::firstMacroNode : -1;
}

[[nodiscard]] bool isParameterIndex (int p) noexcept;

/** Writes one error line naming the operation and the rejected index. */
void logRejectedIndex (TVKProcessorInterface* processorInterface, const char* operation, const char* what, int index);
} // namespace TVKModulation

/** Connects the twenty modulation sources to parameters as graph connections
    and keeps every connection's amount, bypass, polarity, remap skew and depth
    range in the node state of the parameter's node. Owns the editor's matrix,
    highlight and quick-view states.

    Parameters are named by catalogue index (0 to 1149), modulators by index (0
    to 19). An index outside those ranges is rejected with an error line and no
    effect: an invalid record, false, 0 or -1.

    Threads: message thread only (editor actions, preset loads, node settings
    copies). The audio thread sees the settings only through the nodes' atomic
    cached values of their state. */
class TVKModulationManager final : public TVKMessageListener, public TVKProcessorAccess
{
public:
    /** Told of bypass changes; registers with the manager while it lives. */
    class Listener
    {
    public:
        explicit Listener (TVKProcessorInterface* processorInterface);
        virtual ~Listener();

        virtual void connectionBypassChanged (int /*parameter*/, int /*modulator*/) {}

    protected:
        TVKProcessorInterface* processorInterface;

    private:
        JUCE_DECLARE_NON_COPYABLE (Listener)
    };

    struct ColourPair
    {
        juce::Colour first;
        juce::Colour second;
    };

    explicit TVKModulationManager (TVKProcessorInterface* processorInterfaceToUse);
    ~TVKModulationManager() override;

    void connectModulator (int p, int m, bool notifyParameter);
    void connectDepthModulator (int p, int source, int target, bool moveAmountToRange, bool notifyParameter);
    TVKModulationConnection disconnectModulator (int p, int m);
    TVKDepthModulationConnection disconnectDepthModulator (int p, int source, int target);

    /** Makes the connection `from` (possibly one not yet made, as a matrix row
        being filled in holds it) into modulator m's connection to parameter p
        with depth source d (-1 for none), keeping its bypass, polarity and
        skew: the amount becomes the depth range when a depth source comes, and
        the range the amount when it goes. With m or p -1 it only disconnects.
        Returns the connection as made (invalid when incomplete). */
    TVKModulationConnection moveConnection (const TVKModulationConnection& from, int m, int p, int d);

    /** A modulator slot now runs node newNode instead of oldNode: every
        connection of the old node's modulator (amounts, shape, depth sources,
        and its place as a depth source) passes to the new one in one rebuild,
        the old node returns to its defaults, the matrix's view of it moves
        along, and "MODULATOR_SLOT_NODE_SWAPPED" is posted with both nodes. */
    void swapModulatorNode (int oldNode, int newNode);

    /** Modulator m's node back to its defaults with the output faded out, and
        "MODULATOR_RESET" posted with the node. False, doing nothing, for an
        index that names no node. */
    bool resetModulator (int m);

    [[nodiscard]] TVKModulationConnection getConnection (int p, int m);
    [[nodiscard]] bool canConnect (int p, int m);
    [[nodiscard]] std::vector<int> getConnectedModulators (int p);
    [[nodiscard]] int getNumConnectedModulators (int p);

    /** Whether modulator m's connection to parameter p is in the graph; false for
        a parameter that is not modulatable or an index out of range (not logged). */
    [[nodiscard]] bool isModulatorConnected (int p, int m);

    void setModulationAmount (int p, int m, float amount);
    [[nodiscard]] float getModulationAmount (int p, int m);
    void setModulationBypassed (int p, int m, bool bypassed);
    [[nodiscard]] bool isModulationBypassed (int p, int m);
    void setModulationBipolar (int p, int m, bool bipolar);
    [[nodiscard]] bool isModulationBipolar (int p, int m);
    /** Limited to -1..1. */
    void setModulationRemapSkew (int p, int m, float skew);
    [[nodiscard]] float getModulationRemapSkew (int p, int m);
    void setDepthModulationRange (int p, int m, float range);
    [[nodiscard]] float getDepthModulationRange (int p, int m);

    [[nodiscard]] const ColourPair& getConnectionColours (int p, int m);
    [[nodiscard]] const ColourPair& getConnectionColoursFor (int p, int m, int compareWith);

    void sendConnectionBypassChangedMessage (int p, int m);

    TVKSafeListenerList<Listener> listeners;
    std::unique_ptr<TVKModulationMatrixState> matrixState;
    std::unique_ptr<TVKModulationHighlightState> highlightState;
    std::unique_ptr<TVKModulatorQuickViewState> quickViewState;
    /** Catalogue index -> amount of a new connection; the editor fills it. */
    std::map<int, float> defaultAmounts;
    bool matrixViewAvailable = false;

    const ColourPair shownColours { juce::Colour (0xfffbcb15), juce::Colour (0xffa78500) };
    const ColourPair normalColours { juce::Colour (0xff8d7aff), juce::Colour (0xff665cea) };
    const ColourPair bypassedColours { juce::Colour (0xffa6aec0), juce::Colour (0xff6f788a) };

private:
    /** The parameter and its node's facts; parameter is null when p is out of range. */
    struct Target
    {
        TVKParameter* parameter = nullptr;
        TVKProcessorNodeBase* node = nullptr;
        int nodeID = 0;
        int first = -1;
        bool modulatable = false;
    };

    [[nodiscard]] Target getTarget (int p);
    [[nodiscard]] bool checkIndices (const char* operation, int p, int m);
    [[nodiscard]] TVKAudioGraphManagerInterface& graph();
    [[nodiscard]] bool isMainConnected (const Target& target, int m);
    [[nodiscard]] juce::var readProperty (const Target& target, int m, TVKModulationPropertyKind kind,
                                          const juce::var& fallback);
    void writeProperty (const Target& target, int m, TVKModulationPropertyKind kind, const juce::var& value);
    [[nodiscard]] int depthSourceOf (const Target& target, int m);
    void countUsage (int kind);

    JUCE_DECLARE_NON_COPYABLE (TVKModulationManager)
};
