#pragma once

#include "care/repair/RepairSession.h"

#include <QHash>
#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>

namespace orvane {

class ProcessTreeStop;
class RepairCare;

// Runs the repair agents of the chats' repairs and hands each outcome back to the repairs;
// ends them all when the application stops, and at start the ones a crashed launch left.
// Main thread.
class RepairAgents final : public QObject {
    Q_OBJECT
public:
    // The request of a repair in its folder; the default names the chat's operation and the
    // folder, in English.
    using RequestFor = std::function<RepairSession::Request(const ChatRepair&, const QString& folder)>;

    RepairAgents(RepairCare& care, QString stateDir, RequestFor requestFor = {}, RepairSession::Host host = {},
                 QObject* parent = nullptr);

    // What RepairCareNeighbours::startAgent answers: the stop of the run just started.
    std::shared_ptr<ProcessTreeStop> start(const ChatRepair& repair, const QString& folder);
    // At quit: every running agent is cancelled (its marker left, its tree ended).
    void stopRepairs();
    [[nodiscard]] int running() const { return int(m_runs.size()); }

    // At start: ends every agent whose pid file is left in "<state>/repairs" while the pid
    // still names the recorded process, and removes the pid files and markers. The count ended.
    static int endLeftoverRepairs(const QString& stateDir);

    [[nodiscard]] static RepairSession::Request defaultRequest(const ChatRepair& repair, const QString& folder);

private:
    RepairCare& m_care;
    QString m_stateDir;
    RequestFor m_requestFor;
    RepairSession::Host m_host;
    QHash<QUuid, std::shared_ptr<ProcessTreeStop>> m_runs;
};

} // namespace orvane
