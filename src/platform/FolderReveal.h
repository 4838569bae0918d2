#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QDBusConnection;

namespace orvane::platform {

// Shows an item selected in the desktop's file manager through the freedesktop FileManager1
// service. The path travels as a D-Bus argument, never inside a command. `done` says whether
// a file manager took it (false without a session bus or the service), so the caller can
// open the folder another way; it is dropped when `context` goes first. Main thread.
class FolderReveal final {
public:
    // On the session bus.
    static void reveal(const QString& path, QObject* context, std::function<void(bool shown)> done);
    static void reveal(const QString& path, QObject* context, std::function<void(bool shown)> done,
                       const QDBusConnection& bus);
};

} // namespace orvane::platform
