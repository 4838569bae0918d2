// The model as the window's frame, its commands and the tray see it.
#include "core/AppModel.h"

namespace orvane {

ChatModel& AppModel::shellChats() const
{
    // The accessor is const, yet chats are changed through what it returns. The cast is valid as
    // long as the model object itself was not created const.
    return const_cast<AppModel&>(*this);
}

PowerKeeper& AppModel::powerKeeper() const
{
    return power();
}

const QList<Route>& AppModel::backRoutes() const
{
    return backStack();
}

const QList<Route>& AppModel::forwardRoutes() const
{
    return forwardStack();
}

const std::optional<ReportViewer>& AppModel::viewedReport() const
{
    return reportViewer();
}

const std::optional<QUrl>& AppModel::previewedPage() const
{
    return webPreview();
}

bool AppModel::findBarShown() const
{
    return findBarOpen();
}

void AppModel::requestFind(FindRequest request)
{
    // The id carries no meaning of its own. A fresh one differs from the stored one, so a second
    // Next in a row is announced like the first, where an equal value would notify nobody.
    switch (request) {
    case FindRequest::Open: setFindOpenRequest(QUuid::createUuid()); break;
    case FindRequest::Next: setFindNextRequest(QUuid::createUuid()); break;
    case FindRequest::Previous: setFindPreviousRequest(QUuid::createUuid()); break;
    }
}

QMetaObject::Connection AppModel::whenShellChanged(ShellChange change, const QObject* context, std::function<void()> then)
{
    void (AppModel::*signal)() = nullptr;
    switch (change) {
    case ShellChange::BackRoutes: signal = &AppModel::backStackChanged; break;
    case ShellChange::ForwardRoutes: signal = &AppModel::forwardStackChanged; break;
    case ShellChange::ViewedReport: signal = &AppModel::reportViewerChanged; break;
    case ShellChange::PreviewedPage: signal = &AppModel::webPreviewChanged; break;
    case ShellChange::FindBarShown: signal = &AppModel::findBarOpenChanged; break;
    case ShellChange::StartingChats: signal = &AppModel::startingChatsChanged; break;
    case ShellChange::ChatErrors: signal = &AppModel::chatErrorsChanged; break;
    }
    // The connection ends when `context` is destroyed. `context` must not be null, since Qt then
    // connects nothing. `then` receives no value, only the word that something changed.
    return connect(this, signal, context, std::move(then));
}

ShellModel& shellModelOf(AppModel& model)
{
    return model;
}

} // namespace orvane
