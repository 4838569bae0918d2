#include "agents/codex/CodexLog.h"

Q_LOGGING_CATEGORY(lcCodex, "app.orvane.codex")
