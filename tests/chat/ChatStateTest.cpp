/*
 * Checks the changed signal of ChatState together with the values it reports. A Listener writes
 * down each signal as an id and an aspect; tests clear that record, make their calls and compare
 * it at once. Two rules are kept apart: setters stay silent when given the value already held,
 * while marks, folder checks and the end of an explanation signal on each call, even if nothing
 * changes.
 */
#include "chat/ChatState.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace orvane::test {
namespace {

using Aspect = ChatState::Aspect;
using Mark = ChatState::Mark;

// Each change as the state told it: the chat it named and what changed.
struct Told {
    // Holds the product's id for a dictation slot, and the null id for aspects that belong to no
    // single chat.
    QUuid chatID;
    Aspect aspect;
    // Lets whole vectors be compared, so an extra or misplaced signal fails as well as a wrong
    // one.
    bool operator==(const Told&) const = default;
};

struct Listener {
    explicit Listener(ChatState& state)
    {
        // With context as the receiver, the connection ends together with the listener whose this
        // the lambda holds. State and listener live in one thread, so the slot runs directly and
        // told is filled before the changing call returns.
        QObject::connect(&state, &ChatState::changed, &context,
                         [this](const QUuid& chatID, Aspect aspect) { told.push_back({chatID, aspect}); });
    }
    QObject context;
    std::vector<Told> told;
};

// Each call makes a new id, so a test that needs the same attachment twice has to keep the object
// instead of calling this again.
Attachment attachment(const char* name)
{
    Attachment a;
    a.id = QUuid::createUuid();
    a.filename = QString::fromUtf8(name);
    return a;
}

TEST(ChatState, EachChangeNamesItsChatAndWhatChanged)
{
    ChatState state;
    Listener listener(state);
    const QUuid chat = QUuid::createUuid();
    const QUuid product = QUuid::createUuid();

    struct Case {
        const char* name;
        std::function<void()> change;
        Told told;
    };
    // The cases share one state and run in order, each with an id or aspect of its own to expect.
    // Removing the MovingFolder mark, which was not set, signals all the same, and the dictation
    // slot names the product, not the chat in it.
    const std::vector<Case> cases = {
        {"stopping", [&] { state.add(Mark::Stopping, chat); }, {chat, Aspect::Stopping}},
        {"superseded", [&] { state.add(Mark::Superseded, chat); }, {chat, Aspect::Superseded}},
        {"report", [&] { state.add(Mark::GeneratingReport, chat); }, {chat, Aspect::GeneratingReport}},
        {"moving", [&] { state.remove(Mark::MovingFolder, chat); }, {chat, Aspect::MovingFolder}},

        {"confirmed", [&] { state.confirmDelivery(chat, QUuid::createUuid()); }, {chat, Aspect::ConfirmedDelivery}},
        {"forgotten",
         [&] {
             // Forgetting signals only for an entry that was confirmed, so one is confirmed first
             // and its own signal is cleared from the record.
             const QUuid entry = QUuid::createUuid();
             state.confirmDelivery(chat, entry);
             listener.told.clear();
             state.forgetDelivery(chat, entry);
         },
         {chat, Aspect::ConfirmedDelivery}},
        {"draft", [&] { state.setDraft(chat, QStringLiteral("hi")); }, {chat, Aspect::Draft}},
        {"attachment", [&] { state.appendAttachment(chat, attachment("a.txt")); }, {chat, Aspect::Attachments}},
        {"dictation", [&] { state.setDictationSlot(product, chat); }, {product, Aspect::DictationSlot}},
        {"run", [&] { state.setRun(chat, ChatRun{}); }, {chat, Aspect::Run}},

        {"checking", [&] { state.addCheckingElsewhere(chat, QStringLiteral("/api")); }, {chat, Aspect::CheckingElsewhere}},
        {"revision", [&] { state.bumpElsewhereRevision(chat); }, {chat, Aspect::ElsewhereRevision}},
        // No single chat's: the null id.
        {"target", [&] { state.setConversationTarget(chat); }, {QUuid(), Aspect::ConversationTarget}},
        {"explain", [&] { state.beginExplain(QStringLiteral("k")); }, {QUuid(), Aspect::Explain}},
    };
    for (const Case& c : cases) {
        listener.told.clear();
        c.change();
        // Compares with a list of one, so a change that signals twice fails too.
        EXPECT_EQ(listener.told, std::vector<Told>{c.told}) << c.name;
    }
}

TEST(ChatState, ASetterGivenTheHeldValueTellsNobody)
{
    ChatState state;
    Listener listener(state);
    const QUuid chat = QUuid::createUuid();
    const QUuid product = QUuid::createUuid();
    const Attachment a = attachment("plan.pdf");

    state.setDraft(chat, QStringLiteral("text"));
    state.setAttachments(chat, {a});
    state.setDictationSlot(product, chat);
    state.setConversationTarget(chat);
    state.setRun(chat, ChatRun{});
    // Five first values, five signals; this shows that the silence below comes from equal values
    // and not from a listener that hears nothing.
    ASSERT_EQ(listener.told.size(), 5u);

    listener.told.clear();
    state.setDraft(chat, QStringLiteral("text"));
    // A chat without a draft already counts as holding an empty one. The same goes for no
    // attachments, no dictation slot and no run in the calls below.
    state.setDraft(QUuid::createUuid(), QString());
    state.setAttachments(chat, {a});
    state.setAttachments(QUuid::createUuid(), {});
    state.setDictationSlot(product, chat);
    state.setDictationSlot(QUuid::createUuid(), std::nullopt);
    state.setConversationTarget(chat);
    state.setRun(chat, ChatRun{});
    state.setRun(QUuid::createUuid(), std::nullopt);
    // This entry was not confirmed, so there is nothing to take away and nothing to tell.
    state.forgetDelivery(chat, QUuid::createUuid());
    EXPECT_TRUE(listener.told.empty());

    // Empty values remove the key.
    state.setDraft(chat, QString());
    state.setAttachments(chat, {});
    state.setDictationSlot(product, std::nullopt);
    EXPECT_FALSE(state.hasDraft(chat));
    EXPECT_FALSE(state.composerAttachments().contains(chat));
    EXPECT_TRUE(state.dictationSlots().isEmpty());
    // Each of the three removals had a value to remove, so each one signals.
    EXPECT_EQ(listener.told.size(), 3u);
}

TEST(ChatState, MarksAndRemovalsTellEveryCallAsAnInPlaceChangeDid)
{
    ChatState state;
    Listener listener(state);
    const QUuid chat = QUuid::createUuid();
    state.add(Mark::Stopping, chat);
    state.add(Mark::Stopping, chat);
    state.remove(Mark::MovingFolder, chat);
    state.removeCheckingElsewhere(chat, QStringLiteral("/nowhere"));
    // Four calls, four signals, although only the first changed anything: the second repeats a
    // mark, and the two removals name a mark and a folder that were not there.
    EXPECT_EQ(listener.told.size(), 4u);
    EXPECT_TRUE(state.has(Mark::Stopping, chat));
    EXPECT_FALSE(state.has(Mark::Superseded, chat));
    state.remove(Mark::Stopping, chat);
    // One removal undoes two adds: marks form a set and are not counted.
    EXPECT_TRUE(state.chats(Mark::Stopping).isEmpty());

}

TEST(ChatState, ChecksElsewhereListTheirFoldersUntilTheLastEnds)
{
    ChatState state;
    const QUuid chat = QUuid::createUuid();
    state.addCheckingElsewhere(chat, QStringLiteral("/api"));
    state.addCheckingElsewhere(chat, QStringLiteral("/web"));
    state.removeCheckingElsewhere(chat, QStringLiteral("/api"));
    EXPECT_EQ(state.checkingElsewhere(chat), QSet<QString>{QStringLiteral("/web")});
    state.removeCheckingElsewhere(chat, QStringLiteral("/web"));
    EXPECT_TRUE(state.checkingElsewhere(chat).isEmpty());
    // The revision is read without a chat: it is one counter for the whole state, and the id given
    // to a bump only goes into the signal. Adding and removing folders has not moved it from 0.
    EXPECT_EQ(state.elsewhereRevision(), 0);
    state.bumpElsewhereRevision(chat);
    EXPECT_EQ(state.elsewhereRevision(), 1);
}

TEST(ChatState, ExplanationMarks)
{
    ChatState state;
    state.setExplainError(QStringLiteral("k"), QStringLiteral("failed"));
    // Starting again clears the error left by the earlier attempt with this key.
    state.beginExplain(QStringLiteral("k"));
    EXPECT_TRUE(state.explainInFlight().contains(QStringLiteral("k")));
    EXPECT_FALSE(state.explainErrors().contains(QStringLiteral("k")));
    state.endExplain(QStringLiteral("k"));
    // The spy is attached after the first end, so it counts only the second one, which has nothing
    // left to end and still signals.
    QSignalSpy inFlight(&state, &ChatState::changed);
    state.endExplain(QStringLiteral("k"));
    EXPECT_EQ(inFlight.count(), 1);
}

} // namespace
} // namespace orvane::test
