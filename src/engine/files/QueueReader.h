#pragma once

#include "model/snapshot/QueueState.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace orvane {

// The engine's queue folder ("queue" in the state folder): runner, current entry, stop
// request, and the pending, done and needs-user entries. Reads files only; every problem
// gives the field's default.
class QueueReader final {
public:
    explicit QueueReader(QString stateDir);

    [[nodiscard]] QueueState queueState() const;
    // The finished entries of "done" or "needs-user", newest first.
    [[nodiscard]] static std::vector<QueueDoneEntry> queueDoneEntries(const QString& folder);
    // The folder name split at "-" with empty pieces dropped, the first piece as a decimal
    // number; 0 when there is none or it does not read.
    [[nodiscard]] static int entryNumber(QStringView dirName);
    // The runner's pid names a live queue runner, not a program that got the pid since.
    [[nodiscard]] static bool runnerAlive(const QString& pidFile);

private:
    QString m_stateDir;
};

} // namespace orvane
