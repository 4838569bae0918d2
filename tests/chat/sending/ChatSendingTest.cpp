/*
 * Checks what sending a message does before and around routing: which messages are accepted, what
 * is stored, what text the agent receives and which marks and errors change. Each test drives the
 * chat sending through a fixture with fake routes, then compares the stored entry with the turn
 * recorded by the fake. The two can differ on purpose, since attachment paths and prefaces go into
 * the agent's text and not into the entry. Storing is checked right after the send, while a turn
 * has to be waited for. Where a test needs a second turn in the same chat, it must end the first.
 */
#include "sending/SendingTestSupport.h"

#include "chat/sending/ChatNotices.h"
#include "chat/sending/ChatRouting.h"
#include "chat/sending/ChatTurnQueue.h"
#include "model/common/Json.h"
#include "model/snapshot/EngineInstance.h"
#include "persistence/Persistence.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Delivery = ConversationEntry::Delivery;

// A stored path of nullopt makes an attachment that has a name but no file in the attachments
// folder, which the agent's text has to leave out.
Attachment sendingAttachment(const QString& name, const std::optional<QString>& stored,
                      const std::optional<QString>& url = std::nullopt)
{
    Attachment a;
    a.id = QUuid::createUuid();
    a.kind = AttachmentKind::File;
    a.filename = name;
    a.relativePath = stored;
    a.urlString = url;
    return a;
}

// The message ID is what makes a send repeatable without harm. A second send with a known ID
// answers alreadySent and stores nothing, even though its text differs.
TEST(ChatSending, SameMessageIdIsStoredAndRoutedOnce)
{
    SendingFixture f(QStringLiteral("send-once"));
    const Chat chat = f.model->conversations().createChat(f.product.id);
    const QUuid id = QUuid::createUuid();
    EXPECT_EQ(f.send(QStringLiteral("hello"), chat.id, id), AddressedSend::sent(id));
    EXPECT_EQ(f.send(QStringLiteral("hello again"), chat.id, id), AddressedSend::alreadySent(id));
    EXPECT_EQ(f.model->conversations().entriesInChat(chat.id).size(), 1);
    ASSERT_TRUE(waitFor("the routed turn", [&] { return f.record->turns.size() == 1; }));
    // The text of the first send stands; the repeat does not overwrite it.
    EXPECT_EQ(f.entry(id).text, QStringLiteral("hello"));
}

TEST(ChatSending, RefusalsByResultLeaveNoTrace)
{
    SendingFixture f(QStringLiteral("send-refused"));
    const Chat chat = f.model->conversations().createChat(f.product.id);
    // Calls the sending directly because the fixture's helper fills in its own product, and this
    // case needs an unknown one.
    EXPECT_EQ(f.sending->sendToChat(QStringLiteral("x"), {}, QUuid::createUuid(), chat.id, QUuid::createUuid(), ChatSending::WorkedOn::Mark),
              AddressedSend::noSuchProduct());
    // Nothing is left after trimming and there is no attachment, so the message is empty. The same
    // kind of blank text is accepted below when files come with it.
    EXPECT_EQ(f.send(QStringLiteral("  \n\t "), chat.id), AddressedSend::empty());
    EXPECT_TRUE(f.model->conversations().entriesInChat(chat.id).isEmpty());
    EXPECT_TRUE(f.model->sendingChatIDs().isEmpty());
}

TEST(ChatSending, TextIsTrimmedAndAttachmentOnlyMessageCarriesOnlyTheBlock)
{
    SendingFixture f(QStringLiteral("send-trim"));
    const Chat chat = f.model->conversations().createChat(f.product.id);
    const QUuid id = QUuid::createUuid();
    // Trimming takes off the outer blanks and line breaks and keeps the blank line between the two
    // paragraphs.
    f.send(QStringLiteral("\n  first\n\nsecond  \n"), chat.id, id);
    EXPECT_EQ(f.entry(id).text, QStringLiteral("first\n\nsecond"));

    const Attachment shot = sendingAttachment(QStringLiteral("shot.png"), QStringLiteral("A.png"));
    const Attachment bare = sendingAttachment(QStringLiteral("bare.txt"), std::nullopt);
    const QUuid second = QUuid::createUuid();
    EXPECT_EQ(f.send(QStringLiteral("   "), chat.id, second, {shot, bare}), AddressedSend::sent(second));
    // The path block is made for the agent alone; the entry keeps an empty text and carries both
    // files as attachments.
    EXPECT_EQ(f.entry(second).text, QString());
    EXPECT_EQ(f.entry(second).attachments.size(), 2u);
    ASSERT_TRUE(waitFor("the first turn", [&] { return f.record->turns.size() == 1; }));
    // The first turn holds the chat; end it so the second starts.
    f.record->turns[0].done();
    ASSERT_TRUE(waitFor("the second turn", [&] { return f.record->turns.size() == 2; }));
    EXPECT_EQ(f.record->turns[0].agentText, QStringLiteral("first\n\nsecond"));
    const QString folder = Persistence::attachmentsFolder();
    // The file named shot.png is stored as A.png, so its line pairs the shown name with the stored
    // path. The file bare.txt has no stored path and gets no line. With no message text, the block
    // starts without blank lines before it.
    EXPECT_EQ(f.record->turns[1].agentText,
              QStringLiteral("Attached files are available at these paths:\n- shot.png: ") + folder + QStringLiteral("/A.png"));
}

// Two prefaces meet in one message: the handoff after a folder move and the note that the previous
// message is replaced. The handoff comes first, then the note, then the text, with a blank line
// between them.
TEST(ChatSending, ReplacementPrefaceComesOnceAfterTakeBack)
{
    SendingFixture f(QStringLiteral("send-preface"));
    const Chat chat = f.model->conversations().createChat(f.product.id);
    f.state.add(ChatState::Mark::Superseded, chat.id);
    f.calls->handoff = QStringLiteral("We moved.");
    f.send(QStringLiteral("new text"), chat.id);
    // The mark is used up by the send itself, before the turn starts, so the next message cannot
    // announce a replacement again.
    EXPECT_FALSE(f.state.chats(ChatState::Mark::Superseded).contains(chat.id));
    // The fake returns the same handoff on each call until it is cleared, so it is cleared here to
    // leave the second message bare.
    f.calls->handoff.reset();
    f.send(QStringLiteral("after"), chat.id);
    ASSERT_TRUE(waitFor("the first turn", [&] { return f.record->turns.size() == 1; }));
    f.record->turns[0].done();
    ASSERT_TRUE(waitFor("the second turn", [&] { return f.record->turns.size() == 2; }));
    EXPECT_EQ(f.record->turns[0].agentText,
              QStringLiteral("We moved.\n\nIgnore my previous message — I sent it before I had finished. This replaces it:"
                             "\n\nnew text"));
    EXPECT_EQ(f.record->turns[1].agentText, QStringLiteral("after"));
}

// With both marks set, routing turns the message away because the folder is moving, yet the
// superseded mark is gone. It belongs to the message that was stored, not to its successful
// delivery.
TEST(ChatSending, SupersededMarkIsConsumedEvenWhenRoutingRefuses)
{
    SendingFixture f(QStringLiteral("send-preface-refused"));
    const Chat chat = f.model->conversations().createChat(f.product.id);
    f.state.add(ChatState::Mark::Superseded, chat.id);
    f.state.add(ChatState::Mark::MovingFolder, chat.id);
    const QUuid id = QUuid::createUuid();
    f.send(QStringLiteral("text"), chat.id, id);
    EXPECT_FALSE(f.state.chats(ChatState::Mark::Superseded).contains(chat.id));
    EXPECT_EQ(f.entry(id).delivery, Delivery::Failed);
}

// A chat ID is honoured if the chat belongs to the product being sent to. Otherwise the message
// lands in that product's own open chat, so a message cannot end up in another product's
// conversation.
TEST(ChatSending, UnknownOrForeignChatIdGoesToTheProductsOpenChat)
{
    SendingFixture f(QStringLiteral("send-foreign"));
    const Product other = f.model->products().createProduct(QStringLiteral("Other"), {}, {});
    const Chat foreign = f.model->conversations().createChat(other.id);
    const QUuid viaForeign = QUuid::createUuid();
    f.send(QStringLiteral("mine"), foreign.id, viaForeign);
    const auto stored = f.entry(viaForeign);
    ASSERT_TRUE(stored.chatID);
    EXPECT_NE(*stored.chatID, foreign.id);
    EXPECT_EQ(f.model->conversations().chat(*stored.chatID)->productID, f.product.id);
    EXPECT_TRUE(f.model->conversations().entriesInChat(foreign.id).isEmpty());

    const QUuid viaUnknown = QUuid::createUuid();
    f.send(QStringLiteral("again"), QUuid::createUuid(), viaUnknown);
    // The second stray message joins the chat that took the first; it does not open one more.
    EXPECT_EQ(f.entry(viaUnknown).chatID, stored.chatID);
}

TEST(ChatSending, SendClearsChatErrorWithdrawsProposalsAndMarksWorkedOn)
{
    SendingFixture f(QStringLiteral("send-side"));
    const Chat chat = f.model->conversations().createChat(f.product.id);
    // Plants an error from an earlier attempt, so its absence after the send shows that the send
    // removed it.
    f.model->editChatErrors([&](QHash<QUuid, QString>& errors) { errors.insert(chat.id, QStringLiteral("old")); });
    f.send(QStringLiteral("hi"), chat.id);
    EXPECT_FALSE(f.model->chatErrors().contains(chat.id));
    EXPECT_EQ(f.calls->withdrawnChats, QList<QUuid>{chat.id});
    // Looks the product up again, because the fixture holds a copy made before the send. The time
    // is set because the helper sends with WorkedOn::Mark.
    EXPECT_TRUE(f.model->products().product(f.product.id)->lastWorkedAt.has_value());
}

TEST(ChatSending, ComposerSendsOnlyWhileAProductIsShown)
{
    SendingFixture f(QStringLiteral("send-composer"));
    // On this route no product is shown, so the composer has no chat to send to and the text must
    // not be stored anywhere.
    f.model->setRoute(Route::of(Route::Kind::Products));
    f.sending->sendComposerMessage(QStringLiteral("lost"), {});
    EXPECT_EQ(f.model->conversations().entryCount(), 0);
    f.model->setRoute(Route::product(f.product.id));
    f.sending->sendComposerMessage(QStringLiteral("kept"), {});
    // Asks for the current chat after the send, so the entry is looked for in the product's open
    // chat, whichever that is by now.
    const Chat current = f.model->conversations().currentChat(f.product.id);
    ASSERT_EQ(f.model->conversations().entriesInChat(current.id).size(), 1);
}

TEST(ChatSending, BusyChatStoresTheMessageQueuedAndStillRoutesIt)
{
    SendingFixture f(QStringLiteral("send-busy"));
    const Chat chat = f.model->conversations().createChat(f.product.id);
    const QString folder = makeTempDir(QStringLiteral("send-busy-folder"));
    // The binding and the instance below agree on the folder and on the session "s1". That is how
    // the chat is recognised as the one whose worker is busy.
    ChatSessionBinding binding;
    binding.projectPath = folder;
    binding.claudeSessionID = QStringLiteral("s1");
    binding.startedAt = kNow;
    f.model->conversations().setSession(binding, chat.id);
    SupervisorInstance instance;
    instance.slug = QStringLiteral("busy");
    instance.projectPath = folder;
    instance.sessionID = QStringLiteral("s1");
    instance.workerStatus = QStringLiteral("busy");
    SupervisorSnapshot snapshot;
    snapshot.instances = {instance};
    f.model->setSnapshot(snapshot);

    const QUuid id = QUuid::createUuid();
    EXPECT_EQ(f.send(QStringLiteral("while busy"), chat.id, id), AddressedSend::sent(id));
    // No turn of this chat is ahead in the queue, so the queued delivery comes from the busy
    // worker alone. A first message to an idle chat has no delivery value.
    EXPECT_EQ(f.entry(id).delivery, Delivery::Queued);
    // On disk as the send returns, with its mark: a kill now loses neither.
    const QJsonArray disk = storedEntries(f.base.statePath("conversations.json"));
    const auto stored = std::find_if(disk.begin(), disk.end(), [&](const QJsonValue& v) {
        return v[QStringLiteral("id")].toString() == json::uuidText(id);
    });
    // Has to stop the test, because the iterator is dereferenced in the next checks.
    ASSERT_NE(stored, disk.end());
    EXPECT_EQ((*stored)[QStringLiteral("text")].toString(), QStringLiteral("while busy"));
    EXPECT_EQ((*stored)[QStringLiteral("delivery")].toString(), QStringLiteral("queued"));
    // Queued is how the entry is shown; it does not hold the message back from its route.
    ASSERT_TRUE(waitFor("the routed turn", [&] { return f.record->turns.size() == 1; }));
}

TEST(ChatSending, AgentTextLongerThanOneArgumentReachesTheRouteWhole)
{
    SendingFixture f(QStringLiteral("send-long"));
    const Chat chat = f.model->conversations().createChat(f.product.id);
    // That is 204,800 characters, more than the 131,072 bytes Linux accepts for one program
    // argument with 4 KiB pages. Text of this size must therefore reach the route without being
    // cut or refused.
    const QString pasted = QString(200 * 1024, QLatin1Char('x'));
    f.send(pasted, chat.id);
    ASSERT_TRUE(waitFor("the routed turn", [&] { return f.record->turns.size() == 1; }));
    EXPECT_EQ(f.record->turns[0].agentText, pasted);
}

// A chat whose pipeline cannot run as it is takes no message: the send is refused in the
// picker's words, nothing is stored or routed, and the chat shows why.
TEST(ChatSending, APipelineThatCannotRunRefusesTheMessageAndKeepsNothing)
{
    SendingFixture f(QStringLiteral("send-pipeline-refused"));
    // Leaves the fields other than the ID at their defaults, so each summary below differs in the
    // one field that makes it unusable.
    const auto row = [](const char* id) {
        PipelineSummary r;
        r.id = QString::fromLatin1(id);
        return r;
    };
    PipelineSummary off = row("off");
    off.armed = false;
    PipelineSummary faulty = row("faulty");
    faulty.errors = 2;
    PipelineSummary unreadable = row("unreadable");
    unreadable.broken = QStringLiteral("not JSON");
    PipelineSummary fine = row("fine");
    fine.armed = true;
    fine.errors = 0;
    f.model->setPipelineLibrary({off, faulty, unreadable, fine});
    const QString sentence = QStringLiteral("This pipeline cannot run as it is. Open it to see why.");
    struct Case {
        const char* pipeline;
        QString refusal;
    };
    // The reason in brackets follows from the summary's state. "gone" is not in the library, so
    // there is no state to name and the bare sentence is used.
    for (const Case& c : {Case{"off", sentence + QStringLiteral(" (switched off)")},
                          Case{"faulty", sentence + QStringLiteral(" (needs fixing)")},
                          Case{"unreadable", sentence + QStringLiteral(" (cannot be read)")}, Case{"gone", sentence}}) {
        // A new chat for each row, so an error or an entry cannot be left over from the row
        // before.
        const Chat chat = f.model->conversations().createChat(f.product.id);
        f.model->conversations().setPipelineID(QString::fromLatin1(c.pipeline), chat.id);
        EXPECT_EQ(f.send(QStringLiteral("do it"), chat.id), AddressedSend::refused(c.refusal)) << c.pipeline;
        EXPECT_TRUE(f.model->conversations().entriesInChat(chat.id).isEmpty()) << c.pipeline;
        EXPECT_EQ(f.model->chatErrors().value(chat.id), c.refusal) << c.pipeline;
        // The way to the pipeline, and no repair of a message that never went.
        const auto toast = std::find_if(f.model->toasts().cbegin(), f.model->toasts().cend(),
                                        [&](const ToastMessage& t) { return t.text == c.refusal; });
        ASSERT_NE(toast, f.model->toasts().cend()) << c.pipeline;
        ASSERT_EQ(toast->actions.size(), 1) << c.pipeline;
        EXPECT_EQ(toast->actions[0].title, QStringLiteral("Open the pipeline"));
        // Runs the action as a click would and checks where it leads. The missing pipeline gets
        // the same route, built from its ID.
        toast->actions[0].perform();
        EXPECT_EQ(f.model->route(), Route::pipelineRoute(QString::fromLatin1(c.pipeline))) << c.pipeline;
        EXPECT_TRUE(f.calls->repairs.empty()) << c.pipeline;
    }
    EXPECT_TRUE(f.record->turns.empty());

    // The counterpart to the refusals: in the same library, an armed pipeline without errors lets
    // the message through.
    const Chat chat = f.model->conversations().createChat(f.product.id);
    f.model->conversations().setPipelineID(QStringLiteral("fine"), chat.id);
    const QUuid id = QUuid::createUuid();
    EXPECT_EQ(f.send(QStringLiteral("do it"), chat.id, id), AddressedSend::sent(id));
    ASSERT_TRUE(waitFor("the routed turn", [&] { return f.record->turns.size() == 1; }));

    // Until the library is loaded nothing is known to be wrong: the message goes.
    f.model->setPipelineLibrary({});
    const Chat unknown = f.model->conversations().createChat(f.product.id);
    // The same ID that was refused above is accepted now, because an empty library counts as not
    // loaded and not as one that lacks the pipeline.
    f.model->conversations().setPipelineID(QStringLiteral("off"), unknown.id);
    const QUuid second = QUuid::createUuid();
    EXPECT_EQ(f.send(QStringLiteral("do it"), unknown.id, second), AddressedSend::sent(second));
}

} // namespace
} // namespace orvane::test
