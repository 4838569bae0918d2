/*
 * Turns the model into the short lists and texts of the tray panel. One pass builds a glance for
 * each product that has a state; the two selection functions then filter that list without
 * touching the model again. All functions are static and keep nothing between calls, so a caller
 * gets fresh data by calling glances() again. The text functions work from the numbers or the
 * glance passed in.
 */
#include "app/TrayGlances.h"

#include "core/ChatModel.h"
#include "core/EngineInstanceViews.h"
#include "model/common/TextFormat.h"
#include "model/common/UiText.h"
#include "model/product/Product.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/BacklogStore.h"
#include "persistence/ProductsStore.h"
#include "products/ProductLookups.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace orvane::app {

namespace {

// A lower rank is listed earlier; -1 marks a state that does not need the user, and needsYou()
// filters on it.
int needsRank(WorkState state)
{
    switch (state) {
    case WorkState::NeedsAnswer: return 0;
    case WorkState::Partial: return 1;
    case WorkState::Failed: return 2;
    case WorkState::ReportReady: return 3;
    default: return -1;
    }
}

QString trayCount(const char* key, qint64 n)
{
    // Qt picks the plural form from an int, so the count is capped for that purpose alone. The
    // text still shows the full number: 3,000,000,000 chooses its form by 2,147,483,647 but is
    // printed whole.
    const int plural = int(std::min<qint64>(n, std::numeric_limits<int>::max()));
    return fillPlaceholders(QCoreApplication::translate("orvane", key, nullptr, plural), {QString::number(n)});
}

} // namespace

qint64 TrayGlances::workingInstances(const ChatModel& model)
{
    return qint64(EngineInstanceViews(model.snapshot(), model.backlog().tasks()).busyInstances().size());
}

std::vector<TrayGlances::Glance> TrayGlances::glances(ChatModel& model, const ProductStatusNeighbours* neighbours)
{
    const ProductStatus status(model, neighbours);
    const ProductLookups lookups(model, neighbours);
    std::vector<Glance> list;
    for (const Product& product : model.products().sortedProducts()) {
        // A product without a state gets no glance, so the list can be shorter than the product
        // list.
        const std::optional<WorkState> state = status.productStatus(product);
        if (!state)
            continue;
        std::optional<QDateTime> startedAt;
        // The start time is copied at once, so the glance does not depend on the instance pointer;
        // without a live instance it stays empty.
        if (const SupervisorInstance* instance = lookups.liveInstance(product))
            startedAt = instance->startedAt;
        list.push_back({product.id, product.name, product.initials(), *state, lookups.reviewCount(product), startedAt});
    }
    return list;
}

std::vector<TrayGlances::Glance> TrayGlances::needsYou(const std::vector<Glance>& glances)
{
    std::vector<Glance> list;
    for (const Glance& glance : glances)
        if (needsRank(glance.state) >= 0)
            list.push_back(glance);
    // Sorting comes before the cut, so an urgent product late in the list is not lost. With five
    // ready reports followed by one waiting for an answer, the answer moves to the front and the
    // last report drops out. Stability keeps product order within a rank.
    std::stable_sort(list.begin(), list.end(),
                     [](const Glance& a, const Glance& b) { return needsRank(a.state) < needsRank(b.state); });
    if (list.size() > kNeedsYouLimit)
        list.resize(kNeedsYouLimit);
    return list;
}

std::vector<TrayGlances::Glance> TrayGlances::workingNow(const std::vector<Glance>& glances)
{
    std::vector<Glance> list;
    for (const Glance& glance : glances) {
        // No ranking is applied here, so the scan can stop at the limit: the first matches are the
        // ones to show.
        if (list.size() == kWorkingNowLimit)
            break;
        if (glance.state == WorkState::Running || glance.state == WorkState::Paused)
            list.push_back(glance);
    }
    return list;
}

QString TrayGlances::countsLine(qint64 running, qint64 waiting)
{
    // A zero count is left out, not shown as 0: 0 running and 2 waiting give "2 waiting", and both
    // at zero give the idle text.
    QStringList parts;
    if (running > 0)
        parts.append(trayCount(QT_TRANSLATE_NOOP("orvane", "%lld running"), running));
    if (waiting > 0)
        parts.append(trayCount(QT_TRANSLATE_NOOP("orvane", "%lld waiting"), waiting));
    return parts.isEmpty() ? uiText("Nothing in flight") : parts.join(QStringLiteral(" · "));
}

QString TrayGlances::needsDetail(const Glance& glance)
{
    switch (glance.state) {
    case WorkState::NeedsAnswer: return uiText("Needs your answer");
    case WorkState::ReportReady:
        // A count of 0 or 1 uses the fixed text; 3 reports give "3 ready to read".
        return glance.reports < 2 ? uiText("Report ready")
                                  : trayCount(QT_TRANSLATE_NOOP("orvane", "%lld ready to read"), glance.reports);
    case WorkState::Partial: return uiText("Partly done");
    case WorkState::Failed: return uiText("Stopped");
    // States that needsRank() gives -1 have no detail and yield an empty text.
    default: return {};
    }
}

QString TrayGlances::title(qint64 running)
{
    return running > 0 ? uiText("Orvane is working") : uiText("Orvane is idle");
}

} // namespace orvane::app
