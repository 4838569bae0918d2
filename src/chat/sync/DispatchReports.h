#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

class ChatSyncNeighbours;
class ConversationStore;
struct Chat;
struct SupervisorInstance;

// Records in a chat's binding the report pages of its finished dispatches, as the engine
// names them for each report key. A key whose page was found is not asked for again, and one
// without a page yet is asked again only after kRetrySeconds, so the refresh every few
// seconds does not read the engine's report folders over and over. Main thread.
class DispatchReports final : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kRetrySeconds = 60;

    // `neighbours` look up the page the engine wrote for a report key in the folder's run
    // (done on the main thread), and outlive this object.
    DispatchReports(ConversationStore& store, ChatSyncNeighbours& neighbours, QObject* parent = nullptr);

    void sync(const Chat& chat, const SupervisorInstance& instance, const QDateTime& now);

private:
    void ask(const QUuid& chatID, QStringList keys, QString projectPath);

    QPointer<ConversationStore> m_store;
    ChatSyncNeighbours& m_neighbours;
    // Per chat: the keys whose page was recorded or already known, and when each open key
    // was last asked for.
    QHash<QUuid, QSet<QString>> m_settled;
    QHash<QUuid, QHash<QString, QDateTime>> m_asked;
    QSet<QUuid> m_busy;
};

} // namespace orvane
