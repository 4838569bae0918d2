#pragma once

#include "week/WeekRaw.h"

#include <QDateTime>
#include <QString>

namespace orvane::weekcollector {

// Adds from the engine's decision log the tasks given, the consultations of Codex, the
// questions to the user and, per day, how finished dispatches ended (the last word of each
// dispatch decides). Only lines with start <= "ts" < end count.
void readDecisions(WeekRaw& raw, const QString& path, const QDateTime& start, const QDateTime& end);
// Adds the user's messages per day from the application's conversation file, used whole or
// not at all, with the changes its journal holds since it was last written whole.
void readConversations(WeekRaw& raw, const QString& path, const QDateTime& end);

} // namespace orvane::weekcollector
