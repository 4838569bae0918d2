#pragma once

#include "core/ToastMessage.h"

#include <QString>
#include <QStringList>

namespace orvane {

class AppModel;

// The fixes that run a command in the user's own terminal. When no terminal starts, or the
// one started fails at once, the command goes to the clipboard and a toast says so, so the
// fix is never lost. Main thread.
namespace TerminalCommands {

// Runs `argv` in a terminal window.
void run(AppModel& model, const QStringList& argv);
// Installs the packages through the package manager in a terminal window; names that are
// not package names are refused with a toast, and nothing runs.
void installPackages(AppModel& model, const QStringList& packages);
// The toast of a command that went to the clipboard instead.
[[nodiscard]] ToastMessage clipboardToast(const QString& commandLine);

} // namespace TerminalCommands

} // namespace orvane
