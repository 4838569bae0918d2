#pragma once

#include <QDBusConnection>
#include <QString>

#include <functional>
#include <map>

class QObject;

namespace orvane {
class ChatModel;
struct ToastMessage;
}

namespace orvane::app {

// The ways into a project folder or one of its files from the product menu and the inspector.
// A path always travels as a program's argument or a D-Bus argument, never inside a command
// text, and only an absolute path is handed on, so it can never read as an option.
//
// The desktop's opener is used for folders only: for a file it may run a script or a launcher
// an agent wrote, so a file opens in an editor or is shown in the file manager. Main thread.
class ProductFolders final {
public:
    // How `openInEditor` went.
    enum class Opened { InEditor, WithOpener, Revealed };
    // How `reveal` went: the file manager took it, the desktop's opener did, or nothing could
    // show it (no file manager answers and the opener gave up).
    enum class Shown { InFileManager, WithOpener, Nothing };

    // Prints the path of the first of cursor and code on the PATH; nothing without either.
    [[nodiscard]] static QString editorLookupScript();

    // Selected in the file manager; without one, the folder (a file's own folder) through the
    // desktop's opener.
    static void reveal(const QString& path, QObject* context, QDBusConnection bus = QDBusConnection::sessionBus(),
                       std::map<QString, QString> environment = {}, std::function<void(Shown)> done = {});
    // The same from the window: where nothing could show it, a notice says so and offers the
    // folder's path to copy, so the click is never met by nothing at all.
    static void revealTelling(const QString& path, ChatModel& model, QObject* context,
                              QDBusConnection bus = QDBusConnection::sessionBus(),
                              std::map<QString, QString> environment = {});
    // That notice, for the folder nothing could show.
    [[nodiscard]] static ToastMessage nothingShowedNotice(const QString& folder);

    // In Cursor, else VS Code, started on their own with the path as their one argument and
    // left running; without either, a folder through the desktop's opener and a file revealed.
    // `environment` (the PATH the editors are looked up in) and `bus` are for tests.
    static void openInEditor(const QString& path, QObject* context, std::map<QString, QString> environment = {},
                             std::function<void(Opened)> done = {},
                             QDBusConnection bus = QDBusConnection::sessionBus());
};

} // namespace orvane::app
