/*
 * Builds a model with chat sending attached, in which engines and neighbours are replaced by
 * recorders. A message sent through the fixture passes the real sending, routing and queue code
 * and ends as an entry in a shared record. Nothing answers it: the turn stays open until the test
 * calls or drops the recorded callback. The records are held by shared pointer from both sides, so
 * a test can read them, and set the answers the fake neighbours give, while the model owns the
 * fakes.
 */
#pragma once

#include "chat/ChatState.h"
#include "chat/gates/ChatHolds.h"
#include "chat/sending/ChatSending.h"
#include "chat/sending/ChatSendingNeighbours.h"
#include "chat/sending/ChatTurnRoutes.h"
#include "core/CoreTestSupport.h"
#include "model/product/Product.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <QList>

#include <memory>
#include <optional>
#include <vector>

namespace orvane::test {

// Records every turn handed over and keeps its `done` so the test decides when it ends.
struct RecordedTurns {
    // The fake routes fill this by position, so a change in the order of the fields must be made
    // there too.
    struct Turn {
        bool codex = false;
        QUuid chatID;
        QUuid entryID;
        QString agentText;
        std::optional<DirtyTreeChoice> dirtyAnswer;
        RunChoices choices;
        // Holding this keeps the turn open; a later turn of the same chat starts once it is called
        // or dropped.
        ChatTurnDone done;
    };
    QList<Turn> turns;
};

class FakeTurnRoutes final : public ChatTurnRoutes {
public:
    explicit FakeTurnRoutes(std::shared_ptr<RecordedTurns> record)
        : m_record(std::move(record))
    {
    }
    void deliverClaudeTurn(ClaudeTurn turn, ChatTurnDone done) override
    {
        m_record->turns.append({false, turn.chatID, turn.entryID, turn.agentText, turn.dirtyAnswer, turn.choices, done});
    }
    void runCodexTurn(CodexTurn turn, ChatTurnDone done) override
    {
        // A Codex turn brings no dirty-tree answer and no run choices, so these two stay empty in
        // the record.
        m_record->turns.append({true, turn.chatID, turn.entryID, turn.agentText, std::nullopt, {}, done});
    }

private:
    std::shared_ptr<RecordedTurns> m_record;
};

// Records what sending asked of its neighbours.
struct NeighbourCalls {
    QList<QUuid> withdrawnChats;
    QList<ChatRepairRequest> repairs;
    QList<std::pair<QUuid, QUuid>> fixes;
    // Set by a test as the refusal to give. It stays in force for each later call until it is
    // reset, and nullopt lets the message pass.
    std::optional<QString> newerRun;
    // Handed out again on each call until the test resets it; the fake does not clear it after
    // use.
    std::optional<QString> handoff;
    QList<QUuid> deliveryStarted;
};


class FakeNeighbours final : public ChatSendingNeighbours {
public:
    explicit FakeNeighbours(std::shared_ptr<NeighbourCalls> calls)
        : m_calls(std::move(calls))
    {
    }
    void withdrawPendingProposals(const QUuid& chatID, const QUuid&) override { m_calls->withdrawnChats.append(chatID); }
    std::optional<QString> newerRunRefusal(const Chat&) override { return m_calls->newerRun; }
    std::optional<QString> folderMoveHandoff(const QUuid&, const QUuid&) override { return m_calls->handoff; }
    void repairDelivery(const ChatRepairRequest& request) override { m_calls->repairs.append(request); }
    void fixChatDelivery(const QUuid& chatID, const QUuid& entryID) override { m_calls->fixes.append({chatID, entryID}); }
    void claudeDeliveryStarted(const QUuid& chatID, const RunChoices&) override { m_calls->deliveryStarted.append(chatID); }

private:
    std::shared_ptr<NeighbourCalls> m_calls;
};

// A model with chat sending attached over fake routes and neighbours, and one product.
struct SendingFixture {
    // Made first: the chat sending keeps them as long as the model.
    ChatHolds holds;
    // Members are destroyed in reverse order, so the model in base goes before the state and holds
    // that the sending refers to.
    ChatState state;
    ModelFixture base;
    // Declared after base and so released before it, which does no harm because the fakes hold
    // shares of their own.
    std::shared_ptr<RecordedTurns> record = std::make_shared<RecordedTurns>();
    std::shared_ptr<NeighbourCalls> calls = std::make_shared<NeighbourCalls>();
    // Borrowed from base, as is the sending below; both are valid for as long as the fixture
    // lives.
    AppModel* model = nullptr;
    ChatSending* sending = nullptr;
    // A copy from the moment of creation. Later changes have to be read from the products store.
    Product product;

    explicit SendingFixture(const QString& name)
        : base(name)
    {
        model = &base.open();
        sending = &ChatSending::attach(*model, holds, state, std::make_unique<FakeTurnRoutes>(record),
                                       std::make_unique<FakeNeighbours>(calls));
        product = model->products().createProduct(QStringLiteral("Shop"), {}, {});
    }

    // The default ID is made anew on each call, so sends without an ID count as different
    // messages.
    AddressedSend send(const QString& text, const QUuid& chatID, const QUuid& messageID = QUuid::createUuid(),
                       std::vector<Attachment> attachments = {})
    {
        return sending->sendToChat(text, attachments, product.id, chatID, messageID, ChatSending::WorkedOn::Mark);
    }

    // The ID must belong to a stored message, since the result is dereferenced without a check.
    [[nodiscard]] ConversationEntry entry(const QUuid& id) const { return *model->conversations().entry(id); }

    void setSettings(const std::function<void(AppSettings&)>& change)
    {
        AppSettings settings = model->settings();
        change(settings);
        model->setSettings(settings);
    }
};

} // namespace orvane::test
