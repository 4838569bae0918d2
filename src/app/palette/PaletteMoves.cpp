#include "app/palette/PaletteMoves.h"

#include "app/sidebar/RowMarks.h"
#include "base/FilePaths.h"
#include "chat/find/ArchivedChat.h"
#include "core/AppModel.h"
#include "core/Navigation.h"
#include "core/TaskReports.h"
#include "core/ToastMessage.h"
#include "core/services/ProductIcons.h"
#include "engine/files/SupervisorPaths.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "model/common/UiText.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace orvane::app {

int PaletteMoves::down(int selection, qsizetype count)
{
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

bool PaletteMoves::reportAllowed(const QString& path, const QStringList& roots)
{
    const QFileInfo info(path);
    if (!info.isAbsolute() || info.isSymLink() || !info.isFile())
        return false;
    const QString file = info.canonicalFilePath();
    if (file.isEmpty())
        return false;
    return std::any_of(roots.begin(), roots.end(), [&](const QString& root) {
        const QString folder = QFileInfo(root).canonicalFilePath();
        return FilePaths::isInside(file, folder, FilePaths::FolderItself::Outside);
    });
}

void PaletteMoves::openReport(AppModel& model, const QUuid& productID, const QString& path, const QString& title)
{
    QStringList roots;
    if (const auto product = model.products().product(productID))
        roots = ProductIcons::productFolders(*product, model.projects());
    roots.append(SupervisorPaths::defaultStateDir());
    if (reportAllowed(path, roots)) {
        model.setReportViewer(ReportViewer{std::nullopt, std::nullopt, title, QUrl::fromLocalFile(path), false});
        return;
    }
    ToastMessage toast;
    toast.text = uiText("The report file is missing.");
    toast.kind = ToastMessage::Kind::Error;
    model.postToast(std::move(toast));
}

void PaletteMoves::open(AppModel& model, const SearchResult& result)
{
    ConversationStore& conversations = model.conversations();
    const Route productRoute = Route::product(result.productID);
    if (result.automationID) {
        model.navigation().navigate(Route::automation(*result.automationID));
        return;
    }
    if (result.reportPath) {
        conversations.leaveAutomationChat(result.productID);
        model.navigation().navigate(productRoute);
        openReport(model, result.productID, *result.reportPath, result.title);
        return;
    }
    if (result.chatID) {
        if (const auto chat = conversations.chat(*result.chatID)) {
            if (chat->archived)
                RowMarks::openChatByID(model, chat->id);
            else
                ArchivedChat::openChat(model, *chat);
            return;
        }
    }
    conversations.leaveAutomationChat(result.productID);
    model.navigation().navigate(productRoute);
    if (result.taskID && result.kind == SearchResult::Kind::Report) {
        if (const auto task = model.backlog().task(*result.taskID))
            model.taskReports().prepareTaskReport(*task);
    }
}

} // namespace orvane::app
