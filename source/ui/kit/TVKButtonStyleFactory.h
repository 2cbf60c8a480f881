#pragma once

#include <memory>

#include "ui/kit/TVKButtonStyleBase.h"

/** A new painter of style `number` (0 to 40) for `owner`, with its starting
    settings; null for any other number. */
std::unique_ptr<TVKButtonStyleBase> createButtonStyle (int number, TVKButton& owner);
