/*
 * Builds the handlers LinkHeldActions makes for held work and checks that they act only while
 * things still stand as they did when the action was offered. Each handler is given the ids or the
 * state it belongs to, a way to look up the present state, and a callback that does the work. The
 * tests change that state, run the handler through invokeHeld, and check both the answer and how
 * often the callback ran. An empty answer means the action went through; an error means it was
 * refused or failed.
 */
#include "chat/gates/ChatHolds.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ManualScheduler.h"
#include "persistence/ConversationStore.h"
#include "phonelink/projection/LinkHeldActions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace orvane;
using orvane::test::u;

namespace {

// Runs a handler with some input (which none of them reads) and gives its one answer.
std::optional<LinkError> invokeHeld(const LinkHeldActions::Handler& handler)
{
    // The outer optional says whether an answer came, the inner one is that answer, empty for
    // success. The callback holds this local by reference, so the handler has to answer before it
    // returns.
    std::optional<std::optional<LinkError>> got;
    handler(QJsonValue(QJsonObject{{u("ignored"), true}}), [&](std::optional<LinkError> error) {
        EXPECT_FALSE(got) << "one answer";
        got = error;
    });
    EXPECT_TRUE(got);
    // Without an answer this gives an error rather than an empty optional, so silence cannot pass
    // for success.
    return got.value_or(LinkError{u("none"), u("none")});
}

const QUuid kHeldChat = QUuid::fromString(u("AAAAAAAA-1111-4222-8333-444444444444"));
const QUuid kHeldEntry = QUuid::fromString(u("BBBBBBBB-1111-4222-8333-444444444444"));

} // namespace

// The ask was built for one run holding the folder: any field of the hold changed since makes
// it another question.
TEST(LinkHeldActions, AHandoffAnswerRunsOnlyForTheHoldItWasShown)
{
    // The last four cases below differ from this value in one field each, so a field left out of
    // the comparison fails the case that changes it.
    const PendingHandoff seen{u("Nightly run"), u("/work/app"), u("orv-17"), false};
    const struct {
        const char* name;
        std::optional<PendingHandoff> now;
        bool runs;
    } cases[] = {
        {"the same hold", seen, true},
        {"no hold any more", std::nullopt, false},
        {"another session", PendingHandoff{u("Nightly run"), u("/work/app"), u("orv-18"), false}, false},
        {"another holder", PendingHandoff{u("Other run"), u("/work/app"), u("orv-17"), false}, false},
        {"another folder", PendingHandoff{u("Nightly run"), u("/work/other"), u("orv-17"), false}, false},
        {"resumes its own session now", PendingHandoff{u("Nightly run"), u("/work/app"), u("orv-17"), true}, false},
    };
    for (const auto& c : cases) {
        ChatHolds holds;
        // The empty case sets nothing, so the chat has no hold at all rather than one with blank
        // fields.
        if (c.now)
            holds.setHandoffBlocked(kHeldChat, *c.now);
        int answered = 0;
        const auto handler = LinkHeldActions::handoff(&holds, kHeldChat, kHeldEntry, seen, [&](const QUuid& entry, const QUuid& chat) {
            EXPECT_EQ(entry, kHeldEntry);
            EXPECT_EQ(chat, kHeldChat);
            ++answered;
        });
        const std::optional<LinkError> error = invokeHeld(handler);
        EXPECT_EQ(!error, c.runs) << c.name;
        if (error)
            EXPECT_EQ(*error, LinkProjection::stale()) << c.name;
        EXPECT_EQ(answered, c.runs ? 1 : 0) << c.name;
    }
    // The holds are gone with the model.
    auto holds = std::make_unique<ChatHolds>();
    // This hold equals the one shown, so the refusal below can only come from the model being
    // gone.
    holds->setHandoffBlocked(kHeldChat, seen);
    bool answered = false;
    const auto handler = LinkHeldActions::handoff(holds.get(), kHeldChat, kHeldEntry, seen,
                                                  [&](const QUuid&, const QUuid&) { answered = true; });
    // The handler was built from a raw pointer and is called after the object died, so it must
    // notice that before reading any hold.
    holds.reset();
    EXPECT_EQ(invokeHeld(handler), LinkProjection::stale());
    EXPECT_FALSE(answered);
}

TEST(LinkHeldActions, ClaudeAnswersInsteadOnlyWhileTheMessageWaitsForCodex)
{
    const QString dir = test::makeTempDir(u("held-codex"));
    CoalescedWrites writer(std::make_unique<ManualScheduler>());
    ConversationStore store(dir + u("/conversations.json"), dir + u("/chats.json"), writer);
    const QUuid product = QUuid::createUuid();
    const QUuid chat = store.createChat(product).id;
    const auto add = [&](bool wall) {
        ConversationEntry entry;
        entry.id = QUuid::createUuid();
        entry.productID = product;
        entry.chatID = chat;
        entry.kind = ConversationEntry::Kind::User;
        entry.text = u("hello");
        // The two entries differ in this note alone, apart from their ids, so it decides whether
        // the handler runs.
        if (wall)
            entry.codexWall = u("Codex has no window left.");
        store.append(entry);
        return entry.id;
    };
    const QUuid waiting = add(true);
    const QUuid plain = add(false);
    const struct {
        const char* name;
        QUuid entry;
        // The last id is random and was never appended, so it stands for an entry the store does
        // not have.
        bool runs;
    } cases[] = {{"waits for Codex", waiting, true}, {"no Codex note", plain, false}, {"gone", QUuid::createUuid(), false}};
    for (const auto& c : cases) {
        int let = 0;
        const auto handler = LinkHeldActions::codexOut(&store, c.entry, chat, [&](const QUuid&, const QUuid&) { ++let; });
        const std::optional<LinkError> error = invokeHeld(handler);
        EXPECT_EQ(!error, c.runs) << c.name;
        EXPECT_EQ(let, c.runs ? 1 : 0) << c.name;
    }
}

TEST(LinkHeldActions, ACardActionRunsOnlyInTheStateTheCardShowed)
{
    QObject model;
    const QUuid task = QUuid::createUuid();
    // The lookup captures this by reference, so changing it between calls shows that the handler
    // reads the state when invoked, not when built.
    std::optional<WorkState> now = WorkState::Running;
    int ran = 0;
    const auto handler = LinkHeldActions::taskCardGuard(
        &model, [&](const QUuid& id) { return id == task ? now : std::nullopt; }, task, WorkState::Running,
        [&](LinkHeldActions::Answer answer) {
            ++ran;
            answer(LinkError{u("failed"), u("The engine said no.")});
        });
    // The action ran and failed by itself: its error comes through unchanged and is not turned
    // into a stale answer.
    EXPECT_EQ(invokeHeld(handler), (LinkError{u("failed"), u("The engine said no.")})) << "the action's own answer";
    now = WorkState::ReportReady;
    EXPECT_EQ(invokeHeld(handler), LinkProjection::stale());
    // A task with no state is refused just like one in another state.
    now.reset();
    EXPECT_EQ(invokeHeld(handler), LinkProjection::stale());
    EXPECT_EQ(ran, 1);
}
