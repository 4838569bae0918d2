#pragma once

#include "kit/Theme.h"

// The readiness screen's own colours, each for the light and the dark appearance.
namespace orvane::readinessColors {

const kit::ThemeColor& primaryText();
const kit::ThemeColor& secondaryText();
const kit::ThemeColor& noteText();
const kit::ThemeColor& faint();
const kit::ThemeColor& amber();
const kit::ThemeColor& amberTint();
const kit::ThemeColor& green();
const kit::ThemeColor& red();
const kit::ThemeColor& cardSurface();
const kit::ThemeColor& hairline();

} // namespace orvane::readinessColors
