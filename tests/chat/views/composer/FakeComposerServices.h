#pragma once

#include "chat/ChatState.h"
#include "chat/controls/ModelComposerServices.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <deque>

namespace orvane::test {

// The composer's services over a real test model, with the slow and outside answers
// scripted: listings and folder moves wait until the test answers them, sends answer what
// the test says, busy and closed chats are set by hand.
// The chats' state the services keep their drafts in, and neighbours that answer nothing,
// made before them.
struct FakeComposerState {
    ChatState chatState;
    ModelComposerNeighbours noNeighbours;
};

class FakeComposerServices final : private FakeComposerState, public ModelComposerServices {
public:
    explicit FakeComposerServices(ChatModel& model)
        : FakeComposerState()
        , ModelComposerServices(model, chatState, {}, noNeighbours)
    {
    }

    [[nodiscard]] ChatState& state() { return chatState; }


    struct Listing {
        SlashCommandCatalog::Roots roots;
        QPointer<QObject> context;
        std::function<void(std::vector<ClaudeSlashCommand>)> done;
    };
    std::deque<Listing> listings;
    // Answers one waiting listing (the oldest by default) through the event loop.
    void answerListing(std::vector<ClaudeSlashCommand> commands, size_t index = 0)
    {
        Listing l = listings.at(index);
        listings.erase(listings.begin() + qsizetype(index));
        if (QObject* target = l.context.data())
            QMetaObject::invokeMethod(target, [l, commands] { l.done(commands); }, Qt::QueuedConnection);
    }
    void answerAll(const std::vector<ClaudeSlashCommand>& commands)
    {
        while (!listings.empty())
            answerListing(commands);
    }

    struct Sent {
        QString text;
        QList<Attachment> attachments;
        QUuid productID;
        QUuid key;
    };
    std::vector<Sent> sent;
    AddressedSend sendAnswer = AddressedSend::sent(QUuid::createUuid());
    QSet<QUuid> busy;
    QSet<QUuid> stopping;
    QSet<QUuid> blocked;
    std::vector<QUuid> stops;
    QHash<QUuid, ChatClosure> closures;
    std::vector<QUuid> runsStarted;
    SlashCommandCatalog::Roots roots{QStringLiteral("/projects/shop"), {}, QStringLiteral("/home/u")};
    std::optional<WhereItWorksFacts> facts;
    struct Move {
        ChatFolderChoice choice;
        QPointer<QObject> context;
        std::function<void(std::optional<QString>)> done;
    };
    std::vector<Move> moves;
    std::vector<QString> errors;
    std::vector<std::pair<bool, QUuid>> wantsCopy;

    // Tells the widgets that the scripted state changed.
    void poke() { emit changed(); }

    bool isBusy(const std::optional<QUuid>& chatID) const override { return chatID && busy.contains(*chatID); }
    bool isStopping(const QUuid& chatID) const override { return stopping.contains(chatID); }
    bool isSendBlocked(const QUuid& chatID) const override { return blocked.contains(chatID); }
    QString hint(const std::optional<QUuid>&) const override { return QStringLiteral("Working · 0:12"); }
    void stopAnswer(const QUuid& chatID) override { stops.push_back(chatID); }
    AddressedSend send(const QString& text, const QList<Attachment>& attachments, const QUuid& productID,
                       const QUuid& key) override
    {
        sent.push_back({text, attachments, productID, key});
        return sendAnswer;
    }
    SlashCommandCatalog::Roots slashCommandRoots(const QUuid&, const std::optional<QUuid>&) const override
    {
        return roots;
    }
    void listSlashCommands(const SlashCommandCatalog::Roots& r, QObject* context,
                           std::function<void(std::vector<ClaudeSlashCommand>)> done) override
    {
        listings.push_back({r, context, std::move(done)});
    }
    std::optional<ChatClosure> closure(const std::optional<QUuid>& chatID) const override
    {
        if (chatID && closures.contains(*chatID))
            return closures.value(*chatID);
        return std::nullopt;
    }
    void runAutomationNow(const QUuid& id) override { runsStarted.push_back(id); }
    WhereItWorksFacts whereItWorks(const QUuid& productID, const std::optional<QUuid>& chatID) const override
    {
        return facts ? *facts : ModelComposerServices::whereItWorks(productID, chatID);
    }
    void moveChatFolder(const ChatFolderChoice& choice, const QUuid&, const std::optional<QUuid>&, QObject* context,
                        std::function<void(std::optional<QString>)> done) override
    {
        moves.push_back({choice, context, std::move(done)});
    }
    void answerMove(std::optional<QString> refusal)
    {
        Move m = moves.front();
        moves.erase(moves.begin());
        if (m.context)
            m.done(std::move(refusal));
    }
    void setWantsCopy(bool value, const QUuid& productID) override { wantsCopy.emplace_back(value, productID); }
    void postError(const QString& text) override
    {
        errors.push_back(text);
        ModelComposerServices::postError(text);
    }
};

} // namespace orvane::test
