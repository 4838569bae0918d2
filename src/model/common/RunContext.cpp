/*
 * Reads the environment on every call; only the exact value "1" counts.
 */
#include "model/common/RunContext.h"

#include <QtGlobal>

namespace orvane {

bool RunContext::underTests()
{
    return qEnvironmentVariable("ORVANE_UNDER_TESTS") == QLatin1String("1");
}

} // namespace orvane
