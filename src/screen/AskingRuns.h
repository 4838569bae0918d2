#pragma once

#include "core/services/RequestPass.h"
#include "core/services/RequestProof.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace orvane {

// Who asks a screen request, and what the run its session works in may still spend. A request
// proves its session (RequestProof) on the pass's worker; the proven one reaches the main
// thread with the session's secret under "turn" (in memory only), and the run is the one that
// secret was given to: a dispatched task run's own, or the engine instance of the chat it was
// given to. A task run's limits are the budgets its runspec.json held when the application
// dispatched it; a chat's run's, its instance's runspec.json "budgets". What was spent is
// counted here, never in a file the agents can reach, so neither their variables nor their
// budget-used.json count. Main thread, but for Spent.
class AskingRuns final {
public:
    using Prove = std::function<RequestPass::Rules::Proof(const QString& id, const QByteArray& bytes)>;
    // The run a proven request spends from.
    struct Run {
        // What its spending is counted under: the same run, the same count.
        QString key;
        // Its limits by kind, as the application holds them; none: those of `instance`'s
        // runspec.json, counted afresh for each of its run-ids.
        std::optional<QHash<QString, qint64>> limits;
        // The engine instance folder it works in.
        QString instance;
    };
    struct Wiring {
        // What proves a pass's requests, answering with these refusals, their time under
        // `timeKey`; none: requests are not asked for a proof (only tests of other things).
        std::function<Prove(RequestProof::Refusals refusals, const QString& timeKey)> prover;
        // The run of the session holding this live secret; none: no run, so no budget.
        std::function<std::optional<Run>(const QString& secret)> runOf;
    };

    // A door whose requests use "at" themselves has the proof's time under `timeKey`.
    explicit AskingRuns(QString timeKey = QStringLiteral("at"))
        : m_timeKey(std::move(timeKey))
    {
    }
    void setWiring(Wiring wiring) { m_wiring = std::move(wiring); }
    // The refusals a door answers with, each `reply(text)`.
    [[nodiscard]] static RequestProof::Refusals refusals(const std::function<QJsonObject(const QString& text)>& reply);
    // The pass's prover; none without wiring.
    [[nodiscard]] Prove prover(const std::function<QJsonObject(const QString& text)>& reply) const;
    [[nodiscard]] bool proving() const { return bool(m_wiring.prover); }

    // The secret a proven request was taken with, taken out of it.
    [[nodiscard]] static QString takeSecret(QJsonObject& request);
    // The run of the session holding `secret`; none without one (or without wiring).
    [[nodiscard]] std::optional<Run> runOf(const QString& secret) const;

    // What the runs spent, by run and kind. Safe from any thread.
    class Spent final {
    public:
        // Takes one of `run`'s budget `kind` ("screenshots", "ui_interactions"): none when the
        // run has it left (or names no such budget), else why not, in the door's own words.
        // May read the run's files: off the main thread.
        [[nodiscard]] std::optional<QString> take(const Run& run, const QString& kind);

    private:
        std::mutex m_mutex;
        QHash<QString, qint64> m_spent;
    };
    [[nodiscard]] const std::shared_ptr<Spent>& spent() const { return m_spent; }

private:
    QString m_timeKey;
    Wiring m_wiring;
    std::shared_ptr<Spent> m_spent = std::make_shared<Spent>();
};

} // namespace orvane
