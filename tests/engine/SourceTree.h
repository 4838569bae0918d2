#pragma once

#include <QString>

namespace orvane::test {

// The source tree this test was built from.
inline QString sourceTree()
{
    return QStringLiteral(ORVANE_TEST_SOURCE_DIR);
}

// The engine stand-in the application carries.
inline QString engineResource()
{
    return sourceTree() + QStringLiteral("/resources/engine");
}

} // namespace orvane::test
