#pragma once

#include <QDBusConnection>
#include <QString>

#include <functional>
#include <map>

class QObject;

namespace orvane {
struct CommandResult;
}

namespace orvane::app {

// The product menu's two ways into a project folder. The folder always travels as an
// argument ($1 or a D-Bus argument), never inside a command text, and only an absolute path
// is handed on, so it can never read as an option. Main thread.
class ProductFolders final {
public:
    // Started in a session of its own and left running: an editor must outlive the command's
    // time-out, which would end everything in the command's process group.
    [[nodiscard]] static QString editorScript();

    // In the file manager, selected; without one, the folder itself through the desktop's opener.
    static void reveal(const QString& folder, QObject* context, QDBusConnection bus = QDBusConnection::sessionBus(),
                       std::map<QString, QString> environment = {}, std::function<void(bool revealed)> done = {});

    // Cursor, else VS Code, else the desktop's opener. `done` gets the starting command's
    // result (it ends as soon as the editor is started); `environment` is for tests.
    static void openInEditor(const QString& folder, QObject* context, std::map<QString, QString> environment = {},
                             std::function<void(const CommandResult&)> done = {});
};

} // namespace orvane::app
