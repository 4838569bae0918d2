/*
 * These functions hold no state: the caller passes the highlight and the row count in and stores
 * what comes back. A result is told apart by its optional fields, tested in a fixed order:
 * automation, report path, chat, then product. The check for a built surface tests the first two
 * in that same order, so both functions judge a result alike.
 */
#include "app/palette/PaletteMoves.h"

#include "app/root/SurfaceFactory.h"
#include "chat/ChatOpening.h"
#include "chat/sessions/ReportOpening.h"
#include "core/ChatModel.h"
#include "core/Navigation.h"
#include "core/TaskReports.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"

#include <algorithm>

namespace orvane::app {

int PaletteMoves::down(int selection, qsizetype count)
{
    // With 3 rows, 2 stays 2. With none, count - 1 is -1, raised to 0, and min(1, 0) gives 0.
    return std::min(selection + 1, int(std::max<qsizetype>(count - 1, 0)));
}

int PaletteMoves::up(int selection)
{
    return std::max(selection - 1, 0);
}

PaletteMoves::Below PaletteMoves::below(qsizetype count, const QString& query)
{
    if (count > 0)
        return Below::Results;
    return query.isEmpty() ? Below::Nothing : Below::NothingMatches;
}

bool PaletteMoves::leadsToBuilt(const ChatModel& model, const SearchResult& result)
{
    if (result.automationID)
        return SurfaceFactory::shared().hasScreenFor(model, Route::automation(*result.automationID));
    if (result.reportPath)
        return SurfaceFactory::shared().has(SurfaceFactory::Overlay::ReportViewer);
    return true;
}

void PaletteMoves::open(ChatModel& model, const SearchResult& result)
{
    if (result.automationID) {
        model.navigation().navigate(Route::automation(*result.automationID));
        return;
    }
    if (result.reportPath) {
        ChatOpening::openProduct(model, result.productID);
        ReportOpening::openOfProduct(model, result.productID, *result.reportPath, result.title);
        return;
    }
    // A chat that could not be opened falls through to its product.
    if (result.chatID && ChatOpening::openChat(model, *result.chatID))
        return;
    ChatOpening::openProduct(model, result.productID);
    if (result.taskID && result.kind == SearchResult::Kind::Report) {
        if (const auto task = model.backlog().task(*result.taskID))
            model.taskReports().prepareTaskReport(*task);
    }
}

} // namespace orvane::app
