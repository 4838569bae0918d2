#pragma once

#include "core/services/ModelPart.h"
#include "model/work/ForemanRounds.h"

namespace orvane {

struct AppModelParts;

// The model's handle on the live foreman: a stop of every session and the foreman's round
// per product. The sessions and their resume ids belong to the foreman area's pool, the
// one reader and writer of "foreman-sessions.json". The foreman area makes it; the model
// owns it and stops it with its run.
class ForemanSessions final : public ModelPart {
    Q_OBJECT

public:
    using ModelPart::ModelPart;

    // Makes the handle and gives it to the model's parts, which own it.
    static void placeIn(AppModelParts& parts, const QString& stateFolder);

    // The live sessions belong to the foreman area, which ends them on this signal.
    void stopAll() { emit stopRequested(); }
    void runStopped() override { stopAll(); }

    // One more round for the id; the new count (1 for a new id).
    qint64 bumpRounds(const QUuid& id) { return m_rounds.bump(id); }
    [[nodiscard]] const ForemanRounds& rounds() const { return m_rounds; }

signals:
    void stopRequested();

private:
    ForemanRounds m_rounds;
};

} // namespace orvane
