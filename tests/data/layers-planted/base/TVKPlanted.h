#pragma once

// The layer check must refuse this file: the bottom layer reaching up into
// the services' logger.
#include "services/TVKLogger.h"
