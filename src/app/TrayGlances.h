#pragma once

#include "model/work/WorkState.h"
#include "products/ProductStatus.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {
class ChatModel;
struct Product;
}

namespace orvane::app {

// What the tray panel shows at a glance: per product its state, its reports waiting for
// review and when its live engine instance started; the products needing the user and those
// working now; the line of counts. Rules only, computed afresh from the model. Main thread.
class TrayGlances final {
public:
    struct Glance {
        QUuid productID;
        QString name;
        QString initials;
        WorkState state = WorkState::Planned;
        qint64 reports = 0;
        std::optional<QDateTime> startedAt;
        bool operator==(const Glance&) const = default;
    };

    static constexpr std::size_t kNeedsYouLimit = 5;
    static constexpr std::size_t kWorkingNowLimit = 4;

    // One glance per product with a state (ProductStatus, with `neighbours` judging the
    // products' automation runs), in sidebar order.
    [[nodiscard]] static std::vector<Glance> glances(ChatModel& model, const ProductStatusNeighbours* neighbours);

    // Waiting for an answer, then partly done, failed and reports ready; stable; at most five.
    [[nodiscard]] static std::vector<Glance> needsYou(const std::vector<Glance>& glances);
    // Running or paused, in product order; at most four.
    [[nodiscard]] static std::vector<Glance> workingNow(const std::vector<Glance>& glances);
    // "2 running · 1 waiting", or "Nothing in flight".
    [[nodiscard]] static QString countsLine(qint64 running, qint64 waiting);
    [[nodiscard]] static QString needsDetail(const Glance& glance);
    [[nodiscard]] static QString title(qint64 running);

    [[nodiscard]] static qint64 workingInstances(const ChatModel& model);
};

} // namespace orvane::app
