/*
 * Teaches GoogleTest to print strings and run statuses in readable form when a comparison fails.
 */
#pragma once

#include "automations/presentation/AutomationPresentation.h"

#include <QString>

#include <optional>
#include <ostream>

// GoogleTest finds PrintTo through the argument's own namespace, so this overload must sit where
// QString lives, even in a Qt built with one.
QT_BEGIN_NAMESPACE
// Readable failures: the text itself, not its bytes.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace orvane {

inline void PrintTo(const AutomationRunStatus& status, std::ostream* os)
{
    *os << '{' << '"' << status.text.toStdString() << "\", " << status.systemImage.toStdString() << ", tint "
        << int(status.tint) << ", wash " << int(status.wash) << '}';
}

} // namespace orvane
