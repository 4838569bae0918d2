#pragma once

#include "model/work/ForemanRounds.h"

#include <QObject>

namespace orvane {

// The model's handle on the live foreman: a stop of every session and the foreman's round
// per product. The sessions and their resume ids belong to the foreman area's pool, the
// one reader and writer of "foreman-sessions.json".
class ForemanSessions final : public QObject {
    Q_OBJECT

public:
    explicit ForemanSessions(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    // The live sessions belong to the foreman area, which ends them on this signal.
    void stopAll() { emit stopRequested(); }

    // One more round for the id; the new count (1 for a new id).
    qint64 bumpRounds(const QUuid& id) { return m_rounds.bump(id); }
    [[nodiscard]] const ForemanRounds& rounds() const { return m_rounds; }

signals:
    void stopRequested();

private:
    ForemanRounds m_rounds;
};

} // namespace orvane
