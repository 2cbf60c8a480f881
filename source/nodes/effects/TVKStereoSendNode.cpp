/*
 * Builds the node with as many input as output channels, and calls finishPrepare itself because
 * the base's prepare, which must run first, leaves that to the derived node.
 */
#include "nodes/effects/TVKStereoSendNode.h"

TVKStereoSendNode::TVKStereoSendNode (int nodeNumber, TVKProcessorInterface* processorInterface)
    : TVKProcessorNodeBase (nodeNumber, sendNodeKind, makeBuses (numChannels, numChannels), processorInterface)
{
}

void TVKStereoSendNode::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    TVKProcessorNodeBase::prepareToPlay (sampleRate, maximumBlockSize);
    finishPrepare();
}

void TVKStereoSendNode::validateLoadedState (bool fromHostSession)
{
    TVKProcessorNodeBase::validateLoadedState (fromHostSession);
}
