#pragma once

#include "model/work/BacklogTask.h"
#include "phonelink/HomeDTO.h"

#include <QDateTime>
#include <QList>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

class LinkProjection;
struct Chat;
struct SupervisorInstance;

// The phone's home record put together from parts read off the model, and the parts of it
// that are rules over plain values: chat summaries, the finished list and the working counter.
// Pure; the ids it hands out depend only on what they name, so a rebuild finds them again.
class LinkHome final {
public:
    struct Parts {
        LinkDesktop desktop;
        QList<ProductDTO> products;
        // Gathered per product in product order, then the readiness problems, then the start
        // gates; sorted here.
        QList<AttentionDTO> attention;
        ComposerOptionsDTO composer;
        QList<ReadinessDTO> readiness;
        QList<FinishedDTO> finished;
        qint64 working = 0;
        std::optional<LimitsDTO> limits;
        std::optional<WeekSnapshot> week;
    };

    // Attention newest first; the counters are the lists' lengths; no live part and no phone
    // apps (the endpoint adds those).
    [[nodiscard]] static HomeDTO assemble(Parts parts);

    [[nodiscard]] static QString idText(const QUuid& id);
    [[nodiscard]] static qint64 ms(const QDateTime& at);

    [[nodiscard]] static ChatSummaryDTO chatSummary(const Chat& chat, StatusDTO status,
                                                    std::optional<QString> automation);

    // Engine instances working now plus the Codex turns in flight.
    [[nodiscard]] static qint64 working(const std::vector<SupervisorInstance>& instances, qint64 codexTurns,
                                        const QDateTime& now);

    struct ReviewTask {
        QUuid productID;
        BacklogTask task;
    };
    // One item per task in review, newest update first; each task's report id enters the
    // projection's report table.
    [[nodiscard]] static QList<FinishedDTO> finished(const QList<ReviewTask>& tasks, LinkProjection& into);
};

} // namespace orvane
