#pragma once

#include "foreman/session/ForemanKey.h"
#include "foreman/session/ForemanUpdate.h"
#include "foreman/turn/ForemanFolder.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

class ForemanModel;
class ForemanPool;
class ForemanSession;
struct Product;
struct Project;

// What a foreman chat turn asks of the rest of the application.
class ForemanChatNeighbours {
public:
    virtual ~ForemanChatNeighbours() = default;
    // The `claude` command was found.
    [[nodiscard]] virtual bool claudeAvailable() const = 0;
    // The state lines the foreman reads its numbers from, and the short summary posted when
    // the live foreman cannot answer.
    [[nodiscard]] virtual QString stateSummary() const = 0;
    [[nodiscard]] virtual QString statusSummary() const = 0;
    // A foreman note in the conversation of that product.
    virtual void postForemanMessage(const QString& text, const QUuid& productID) = 0;
};

// The application's side of a live foreman turn: it records an empty foreman entry for each
// message, sends the briefing and the state with the message to the chat's session, one
// message after the other per chat, and turns the session's updates into that entry's
// blocks and text, conversation notes and events. Each message has its own entry, and the
// answers fill them in order. Main thread only.
//
// This is the entry the application wires for a product chat's message to the foreman;
// the chat area itself never links the foreman.
class ForemanChatTurn final : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kEntryOffsetMs = 1;
    static constexpr qint64 kSaveEveryMs = 5000;

    ForemanChatTurn(ForemanModel& model, ForemanPool& pool, ForemanChatNeighbours& neighbours, QString stateFolder,
                    QObject* parent = nullptr);
    ~ForemanChatTurn() override;

    // The director's message to the product's live foreman; `at` is when it was written.
    void askForeman(const QString& text, const Product& product, const std::optional<QUuid>& chatID, const QDateTime& at);
    // The project is the folder the product's live foreman already reads.
    [[nodiscard]] bool isForemanFolder(const Project& project, const Product& product) const;
    // The text sent to the session; marks the key briefed.
    [[nodiscard]] QString foremanPrompt(const QString& text, const Product& product, const ForemanKey& key);
    void applyForemanUpdate(const ForemanUpdate& update, const ForemanKey& key);
    void saveForemanResumeID(const ForemanKey& key);

    [[nodiscard]] static QString instructions();
    [[nodiscard]] bool briefed(const ForemanKey& key) const { return m_briefed.contains(key); }
    [[nodiscard]] QList<QUuid> waitingEntries(const ForemanKey& key) const { return m_turnEntries.value(key); }

private:
    void sendNext(const ForemanKey& key);
    [[nodiscard]] bool live() const;
    void addEvent(const QString& title, int severity);

    struct Outgoing {
        QString folder;
        QString text;
    };

    ForemanModel& m_model;
    ForemanPool& m_pool;
    ForemanChatNeighbours& m_neighbours;
    ForemanFolder m_folder;
    QSet<ForemanKey> m_briefed;
    QHash<ForemanKey, QList<QUuid>> m_turnEntries;
    QHash<ForemanKey, QDateTime> m_checkpoint;
    // Per key, the messages not yet handed to the session, and whether one is on its way.
    QHash<ForemanKey, QList<Outgoing>> m_sendQueue;
    QSet<ForemanKey> m_sending;
};

} // namespace orvane
