#pragma once

#include <sys/resource.h>

namespace orvane::platform {

// Raises this process's soft limit on open descriptors to its hard limit (capped by the
// kernel's own ceiling), so the listeners' caps, not the usual 1,024, decide when connections
// are refused. Returns the soft limit now in force; call in main before anything opens many.
rlim_t raiseDescriptorLimit();

} // namespace orvane::platform
