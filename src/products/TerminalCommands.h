#pragma once

#include "core/ToastMessage.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

namespace orvane {

class ChatModel;

// The fixes that run a command in the user's own terminal. When no terminal starts, or the
// one started fails at once, the command goes to the clipboard and a toast says so, so the
// fix is never lost. Main thread.
namespace TerminalCommands {

// Where a fix's notices go: to `tell`, for as long as `context` lives.
struct Notices {
    QPointer<QObject> context;
    std::function<void(ToastMessage)> tell;
};

// The notices posted to the model while it lives.
[[nodiscard]] Notices modelNotices(ChatModel& model);

// Runs `argv` in a terminal window.
void run(const Notices& notices, const QStringList& argv);
// Installs the packages through the package manager in a terminal window; names that are
// not package names are refused with a toast, and nothing runs.
void installPackages(const Notices& notices, const QStringList& packages);
// The toast of a command that went to the clipboard instead.
[[nodiscard]] ToastMessage clipboardToast(const QString& commandLine);

} // namespace TerminalCommands

} // namespace orvane
