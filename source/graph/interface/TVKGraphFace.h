#pragma once

#include <functional>
#include <utility>

#include <juce_core/juce_core.h>

class TVKNodeFace;
class TVKProcessorGroupFace;
class TVKEffectsBankFace;
class TVKProcessorInterface;

/** The audio graph as the editor sees and edits it: the nodes, slots and rack
    through their faces, which inputs are connected, the rebuild listeners,
    and the edit that wraps a view's change of the topology in one fade and
    one rebuild. A view holds this; the engine reaches the rest of the graph
    through TVKAudioGraphManagerInterface. Node numbers are the graph's
    1-based node IDs.

    Threads: message thread. */
class TVKGraphFace
{
public:
    /** Told on the message thread after every rebuild of the render sequence. */
    class GraphListener
    {
    public:
        virtual ~GraphListener() = default;
        virtual void audioGraphRebuilt() = 0;
    };

    /** One change of the graph made as a whole: while it lives the output is
        faded out and rebuilds are held, so the render sequence is rebuilt once,
        when it ends, before the output fades in again. An edit begun inside
        another leaves the fade and the rebuild to the outer one. */
    class [[nodiscard]] ScopedEdit final
    {
    public:
        ScopedEdit (ScopedEdit&& other) noexcept : graph (std::exchange (other.graph, nullptr)) {}
        ScopedEdit& operator= (ScopedEdit&&) = delete;
        ScopedEdit (const ScopedEdit&) = delete;
        ScopedEdit& operator= (const ScopedEdit&) = delete;

        ~ScopedEdit()
        {
            if (graph != nullptr)
                graph->endEditing();
        }

    private:
        friend class TVKGraphFace;
        explicit ScopedEdit (TVKGraphFace& graphToEdit) noexcept : graph (&graphToEdit) {}

        TVKGraphFace* graph;
    };

    virtual ~TVKGraphFace() = default;

    /** Starts an edit that lasts as long as the object returned. */
    ScopedEdit beginEdit()
    {
        beginEditing();
        return ScopedEdit (*this);
    }

    /** The node; null for no such node. */
    virtual TVKNodeFace* getNodeFace (int node) = 0;
    /** Every node, in node order. */
    virtual juce::Array<TVKNodeFace*> getAllNodeFaces() = 0;
    /** Group and bank; null for no such index. */
    virtual TVKProcessorGroupFace* getProcessorGroupFace (int index) = 0;
    virtual TVKEffectsBankFace* getEffectsBankFace (int index) = 0;

    virtual bool isConnected (int sourceNode, int sourceChannel, int destinationNode, int destinationChannel) = 0;
    virtual bool feedsDirectly (int sourceNode, int destinationNode) = 0;
    virtual bool isInputConnected (int node, int inputChannel) = 0;
    /** -1 when the input has no connection. */
    virtual int getInputSourceNode (int node, int inputChannel) = 0;

    /** Rebuilds the render sequence now, for a change the graph cannot see (a
        node's new order of work). */
    virtual void rebuildNow() = 0;

    virtual void addGraphListener (GraphListener* listener) = 0;
    virtual void removeGraphListener (GraphListener* listener) = 0;

protected:
    /** The two halves of an edit: fade out and hold; lift the hold and fade in. */
    virtual void beginEditing() = 0;
    virtual void endEditing() = 0;
};

/** Runs `change` while the node numbered `node` is kept out of rendering (the
    hold its block runs under), so its next block sees the whole change; runs
    it without a hold when there is no graph or no such node. Message thread;
    waits at most for one block of that node. */
void performWithNodeHeld (TVKProcessorInterface* processorInterface, int node, const std::function<void()>& change);

/** Has node `node` report the latency of its current state and rebuilds the
    graph once, so that the host hears the new latency with the change that
    caused it. Message thread; nothing without a graph or such a node. */
void applyNodeLatencyChange (TVKProcessorInterface* processorInterface, int node);
