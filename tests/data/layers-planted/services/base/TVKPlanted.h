#pragma once

// The layer check must refuse this file: the bottom of services reaching up
// into the logger.
#include "services/TVKLogger.h"
