#pragma once

#include "chat/find/BuiltRows.h"
#include "chat/find/FindPlace.h"

#include <QPointer>

#include <chrono>
#include <vector>

namespace orvane {

class ConversationScrollHost;
class ViewScheduler;

// Bringing a find place to the top of a conversation whose rows are built lazily: first it
// walks toward the place's row at most 12 rows a pass until that row is built, then it
// scrolls to the exact anchor again until the offset and the height hold still. Each pass
// goes on only while the view is pinned to this place. Main thread only.
class FindScroll final {
public:
    FindScroll(BuiltRows& rows, ConversationScrollHost& host, ViewScheduler& scheduler, QObject* context);

    // The anchor a place scrolls to: an occurrence inside prose "…@n", else the place's anchor.
    [[nodiscard]] static QString target(const FindPlace& place);
    // The entry index the next walking pass scrolls to, from the built indices (ascending).
    [[nodiscard]] static int nextStep(int target, const std::vector<int>& built);

    // Scrolls the place's anchor to the top and starts settling on it; the caller has pinned
    // the view to the place.
    void start(const FindPlace& place);

    static constexpr int kStepRows = 12;
    static constexpr int kWalkPasses = 60;
    static constexpr int kSettleCycles = 40;
    static constexpr int kStableReadings = 3;
    static constexpr std::chrono::milliseconds kWalkWait{40};
    static constexpr std::chrono::milliseconds kSettleWait{50};
    static constexpr std::chrono::milliseconds kReadWait{30};

private:
    struct Task {
        QString target;
        QUuid entryID;
        int pass = 0;
        int cycle = 0;
        int stable = 0;
        double previousOffset = 0;
    };
    [[nodiscard]] bool stillCurrent(const Task& task) const;
    void walk(Task task);
    void beginSettling(Task task);
    void settle(Task task);
    void read(Task task);

    BuiltRows& m_rows;
    ConversationScrollHost& m_host;
    ViewScheduler& m_scheduler;
    QPointer<QObject> m_context;
};

} // namespace orvane
