#include "platform/FolderReveal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QTimer>
#include <QUrl>

Q_LOGGING_CATEGORY(lcReveal, "app.orvane.reveal")

namespace orvane::platform {

void FolderReveal::reveal(const QString& path, QObject* context, std::function<void(bool)> done)
{
    reveal(path, context, std::move(done), QDBusConnection::sessionBus());
}

void FolderReveal::reveal(const QString& path, QObject* context, std::function<void(bool)> done,
                          const QDBusConnection& bus)
{
    if (!bus.isConnected()) {
        qCInfo(lcReveal) << "no session bus: the folder is opened instead of revealed";
        QTimer::singleShot(0, context, [done = std::move(done)] { done(false); });
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection(bus).asyncCall(call), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         const QDBusPendingReply<> reply = *finished;
                         if (reply.isError())
                             qCInfo(lcReveal).noquote() << "no file manager answers (" + reply.error().name()
                                                               + "); the folder is opened instead";
                         done(!reply.isError());
                     });
}

} // namespace orvane::platform
