#pragma once

// The settings live in their own layer so that presets can store them.
#include "processor/settings/TVKProcessingSettings.h"
