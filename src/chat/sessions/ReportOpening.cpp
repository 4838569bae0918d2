/*
 * Shows a report in the model's viewer or posts an error toast, so a caller gets no result back.
 * The plain way asks only for a regular file, while the product way first gathers the permitted
 * root folders and checks the path against them.
 */
#include "chat/sessions/ReportOpening.h"

#include "base/FilePaths.h"
#include "core/ChatModel.h"
#include "core/ToastMessage.h"
#include "engine/files/SupervisorPaths.h"
#include "model/common/UiText.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace orvane {

namespace {

void show(ChatModel& model, const QString& path, const QString& title)
{
    model.setReportViewer(ReportViewer{std::nullopt, std::nullopt, title, QUrl::fromLocalFile(path), false});
}

void sayMissing(ChatModel& model)
{
    ToastMessage toast;
    toast.text = uiText("The report file is missing.");
    toast.kind = ToastMessage::Kind::Error;
    model.postToast(std::move(toast));
}

} // namespace

void ReportOpening::open(ChatModel& model, const QString& path, const QString& title)
{
    // A folder is no page the viewer could show.
    if (QFileInfo(path).isFile())
        show(model, path, title);
    else
        sayMissing(model);
}

void ReportOpening::openOfProduct(ChatModel& model, const QUuid& productID, const QString& path, const QString& title)
{
    QStringList roots;
    if (const auto product = model.products().product(productID))
        roots = model.projects().folders(product->projectIDs());
    // Added even when the product is unknown, so reports in the engine's state folder still open.
    roots.append(SupervisorPaths::defaultStateDir());
    if (allowed(path, roots))
        show(model, path, title);
    else
        sayMissing(model);
}

bool ReportOpening::allowed(const QString& path, const QStringList& roots)
{
    const QFileInfo info(path);
    // A relative path would depend on the working directory. The link test covers only the last
    // part of the path.
    if (!info.isAbsolute() || info.isSymLink() || !info.isFile())
        return false;
    // Resolves links among the parent folders too: with the root /p and /p/link leading to /q, the
    // path /p/link/r.html becomes /q/r.html and is refused.
    const QString file = info.canonicalFilePath();
    if (file.isEmpty())
        return false;
    return std::any_of(roots.begin(), roots.end(), [&](const QString& root) {
        const QString folder = QFileInfo(root).canonicalFilePath();
        return FilePaths::isInside(file, folder, FilePaths::FolderItself::Outside);
    });
}

} // namespace orvane
