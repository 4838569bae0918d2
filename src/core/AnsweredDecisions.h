#pragma once

#include "model/snapshot/SupervisorSnapshot.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>

namespace orvane {

class AppModel;
class ClientCore;

// Codex decisions the director answered stay out of view until the engine has taken the
// signed answer, at most 180 s; and the public decision key the engine checks answers with.
// Main thread only.
class AnsweredDecisions final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kHideFor{180};

    // The key is written on `client`'s executor.
    AnsweredDecisions(AppModel& model, const ClientCore& client);

    // When each decision answered lately was marked, by decision id.
    [[nodiscard]] const QHash<QString, QDateTime>& marks() const { return m_marks; }

    // The director's answer to the decision is on its way.
    void markAnswered(const QString& decisionID);
    // Its answer could not be written: show the decision again.
    void unmark(const QString& decisionID);

    // The snapshot to store: instances whose decision was answered lately lose the decision
    // and its question. Marks 180 s old or older are dropped.
    [[nodiscard]] SupervisorSnapshot hideAnswered(SupervisorSnapshot snapshot);

    // Writes "decision-key.pem" into the engine state folder off the main thread (the key is
    // read once per process). For start and for a move of the engine state folder only.
    void publishKey(const QString& engineStateDir) const;

signals:
    // The decision's mark was set, cleared or ran out.
    void marksChanged(const QString& decisionID);

private:
    AppModel& m_model;
    const ClientCore& m_client;
    QHash<QString, QDateTime> m_marks;
};

} // namespace orvane
