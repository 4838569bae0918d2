#pragma once

#include "core/AppModelRecords.h"
#include "core/Route.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

namespace orvane {

class AppModel;
class ChatModel;
class PowerKeeper;

// What the window's frame, its menu commands, the tray and keeping awake read and change of
// the shared model beyond the chats' view of it: the history of routes, what covers the
// window, the find bar and the power keeper. The rest (the stores, the route, the snapshot,
// the settings) they read and change through the chats' view, which is also what the chat
// openings they start are handed. These parts are handed this, never the model itself.
// Main thread only.
//
// The model implements it (AppModel.cpp): every member behaves as the model's own
// of the matching name.
class ShellModel {
public:
    virtual ~ShellModel() = default;

    // The chats' view of the same model.
    [[nodiscard]] virtual ChatModel& shellChats() const = 0;
    // Holds the machine awake while work runs; held for the life of the model.
    [[nodiscard]] virtual PowerKeeper& powerKeeper() const = 0;

    // The routes Back and Forward go to, the nearest last.
    [[nodiscard]] virtual const QList<Route>& backRoutes() const = 0;
    [[nodiscard]] virtual const QList<Route>& forwardRoutes() const = 0;
    // The report viewer over the window, and the page previewed in a sheet.
    [[nodiscard]] virtual const std::optional<ReportViewer>& viewedReport() const = 0;
    [[nodiscard]] virtual const std::optional<QUrl>& previewedPage() const = 0;

    // The chat's find bar is open; each request is a fresh value, so two are two requests.
    [[nodiscard]] virtual bool findBarShown() const = 0;
    enum class FindRequest { Open, Next, Previous };
    virtual void requestFind(FindRequest request) = 0;

    // The model's observed properties the shell follows beyond the chats' ones. `then` runs on
    // every change the model announces, for as long as `context` exists, in the order the
    // connections were made.
    enum class ShellChange { BackRoutes, ForwardRoutes, ViewedReport, PreviewedPage, FindBarShown, StartingChats, ChatErrors };
    virtual QMetaObject::Connection whenShellChanged(ShellChange change, const QObject* context, std::function<void()> then) = 0;

protected:
    ShellModel() = default;
    ShellModel(const ShellModel&) = default;
    ShellModel& operator=(const ShellModel&) = default;
};

// The shell's view of the model, for the few places that are handed the model itself and
// pass it on; the model's header stays out of theirs.
[[nodiscard]] ShellModel& shellModelOf(AppModel& model);

} // namespace orvane
