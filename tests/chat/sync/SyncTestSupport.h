#pragma once

#include "chat/ChatState.h"
#include "chat/gates/ChatHolds.h"
#include "chat/sending/ChatNotices.h"
#include "chat/sending/ChatSendingNeighbours.h"
#include "chat/sync/ChatSync.h"
#include "core/ChatFeeds.h"
#include "core/CoreTestSupport.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/ConversationStore.h"

#include <QDir>

#include <memory>
#include <optional>
#include <vector>

namespace orvane::test {

// One notice as the sync posted it.
struct SyncNotice {
    QUuid chatID;
    QString text;
    std::optional<QString> key;
    int mode = 2;
    std::optional<QUuid> entryID;
};

// A model over its own state folders, the chat notices of chat sending, and the chat sync
// wired to them with a recording of every notice and every report look-up.
struct SyncFixture {
    ChatHolds holds;
    ChatState state;
    ModelFixture fixture;
    AppModel& model;
    ChatSendingNeighbours neighbours;
    ChatNotices notices;
    std::vector<SyncNotice> posted;
    std::vector<QString> lookedUp;
    // What the report look-up answers per key.
    QHash<QString, QString> reportPages;
    std::vector<QUuid> lostChecks;
    std::vector<QUuid> healed;
    // The transcript feeds the run would follow.
    ChatFeeds::Feeds feeds;
    std::unique_ptr<ChatSync> sync;

    // The sync's neighbours: every notice, look-up, lost-message check and heal recorded, the
    // notices posted as chat sending posts them; the engine instances are the chat phase's.
    class Recording final : public ModelChatSyncNeighbours {
    public:
        explicit Recording(SyncFixture& f)
            : ModelChatSyncNeighbours(f.model)
            , m_f(f)
        {
        }
        void postNotice(const QUuid& chat, const QString& text, const std::optional<QString>& key, int mode,
                        const std::optional<QUuid>& entry) override
        {
            m_f.posted.push_back({chat, text, key, mode, entry});
            m_f.notices.postChatNotice(chat, text, key, mode, entry);
        }
        void reportArtifactPath(const QString& key, const QString&, QObject*,
                                std::function<void(std::optional<QString>)> done) override
        {
            m_f.lookedUp.push_back(key);
            const auto page = m_f.reportPages.constFind(key);
            done(page == m_f.reportPages.constEnd() ? std::nullopt : std::optional<QString>(*page));
        }
        void checkLostMessages(const Chat& chat) override { m_f.lostChecks.push_back(chat.id); }
        void healChatReport(const QUuid& chat) override { m_f.healed.push_back(chat); }
        std::shared_ptr<ChatTranscriptFeed> chatFeed(const QUuid& chat) const override { return m_f.feeds.value(chat); }

    private:
        SyncFixture& m_f;
    };

    explicit SyncFixture(const QString& name)
        : fixture(name)
        , model(fixture.open())
        , notices(model, neighbours)
    {
        sync = std::make_unique<ChatSync>(model, holds, state, std::make_unique<Recording>(*this));
    }

    ConversationStore& store() const { return model.conversations(); }

    // A chat of a fresh product bound to a session in `folder`.
    Chat boundChat(const QString& folder, std::optional<QString> runID, std::optional<QString> sessionID)
    {
        Chat chat = store().createChat(QUuid::createUuid());
        ChatSessionBinding binding;
        binding.projectPath = folder;
        binding.activeRunID = std::move(runID);
        binding.claudeSessionID = std::move(sessionID);
        binding.startedAt = kNow.addSecs(-3600);
        store().setSession(binding, chat.id);
        return *store().chat(chat.id);
    }

    ConversationEntry userMessage(const Chat& chat, const QString& text, double ageSeconds,
                                  std::optional<ConversationEntry::Delivery> delivery, const QUuid& id = {})
    {
        ConversationEntry entry;
        entry.id = id.isNull() ? QUuid::createUuid() : id;
        entry.productID = chat.productID;
        entry.chatID = chat.id;
        entry.kind = ConversationEntry::Kind::User;
        entry.at = fixture.clockNow.addMSecs(static_cast<qint64>(-ageSeconds * 1000));
        entry.text = text;
        entry.delivery = delivery;
        store().append(entry);
        return entry;
    }

    static PendingUserQuestion question(const QString& text)
    {
        PendingUserQuestion::Item item;
        item.question = text;
        PendingUserQuestion q;
        q.questions = {item};
        return q;
    }

    static SupervisorInstance instanceIn(const QString& folder, std::optional<QString> runID,
                                         std::optional<QString> sessionID, bool live = true)
    {
        SupervisorInstance i;
        i.slug = QStringLiteral("inst-") + QDir(folder).dirName();
        i.projectPath = folder;
        i.runID = std::move(runID);
        i.sessionID = std::move(sessionID);
        i.watchdogAlive = live;
        return i;
    }

    void showSnapshot(std::vector<SupervisorInstance> instances)
    {
        SupervisorSnapshot snapshot = SupervisorSnapshot::empty(fixture.clockNow);
        snapshot.instances = std::move(instances);
        model.setSnapshot(snapshot);
    }

    [[nodiscard]] std::optional<ConversationEntry::Delivery> mark(const QUuid& entryID) const
    {
        return model.conversations().entry(entryID)->delivery;
    }

    [[nodiscard]] int eventsContaining(const QUuid& chatID, const QString& part) const
    {
        int count = 0;
        for (const ConversationEntry& e : model.conversations().entriesInChat(chatID))
            count += e.kind == ConversationEntry::Kind::Event && e.text.contains(part) ? 1 : 0;
        return count;
    }
};

} // namespace orvane::test
