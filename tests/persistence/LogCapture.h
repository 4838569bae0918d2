#pragma once

// The log capture lives with the helpers every area shares.
#include "support/LogCapture.h"
