#include "ui/resynthesis/TVKVocoderModulationToolbar.h"

TVKVocoderModulationToolbar::TVKVocoderModulationToolbar (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse)
{
}

TVKVocoderModulationToolbar::~TVKVocoderModulationToolbar() = default;
