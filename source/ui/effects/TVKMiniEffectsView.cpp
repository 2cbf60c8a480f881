#include "ui/effects/TVKMiniEffectsView.h"

TVKMiniEffectsView::TVKMiniEffectsView (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse) {}

TVKMiniEffectsView::~TVKMiniEffectsView() = default;
