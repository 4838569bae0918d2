// The product route of the real window: the detail surface shows the product's open chat with
// the entry views as rows and the composer under them, and a message typed there goes through
// the model's one sending door to the turn routes.
#include "AppTestSupport.h"

#include "app/MainWindow.h"
#include "app/ShellState.h"
#include "app/wiring/AreaScreens.h"
#include "app/root/DetailSurface.h"
#include "app/root/RootView.h"
#include "app/root/SurfaceFactory.h"
#include "chat/ChatArea.h"
#include "chat/ChatState.h"
#include "chat/gates/ChatHolds.h"
#include "chat/sending/ChatSending.h"
#include "chat/sending/ChatSendingNeighbours.h"
#include "chat/sending/ChatTurnRoutes.h"
#include "chat/views/composer/Composer.h"
#include "chat/views/composer/MessageEditor.h"
#include "chat/views/composer/WorkCopyBar.h"
#include "chat/views/conversation/ConversationView.h"
#include "chat/views/conversation/FindBar.h"
#include "chat/views/conversation/LazyRows.h"
#include "chat/views/entries/EntryView.h"
#include "core/Navigation.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileDevice>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace orvane;
using app::SurfaceFactory;

namespace {

// Where the sending door hands its turns: written down, never started.
struct Turns {
    // The two lists grow together: the text at an index and the chat at the same index belong to
    // one turn.
    QStringList texts;
    QList<QUuid> chats;
};

// Both overrides write into the same lists, so a test need not know which agent the chat runs on.
// The done callback is dropped uncalled, so a turn handed over here never reports an end.
class RecordingRoutes final : public ChatTurnRoutes {
public:
    explicit RecordingRoutes(std::shared_ptr<Turns> turns)
        : m_turns(std::move(turns))
    {
    }
    void deliverClaudeTurn(ClaudeTurn turn, ChatTurnDone) override
    {
        m_turns->texts << turn.agentText;
        m_turns->chats << turn.chatID;
    }
    void runCodexTurn(CodexTurn turn, ChatTurnDone) override
    {
        m_turns->texts << turn.agentText;
        m_turns->chats << turn.chatID;
    }

private:
    // Shared with the test's own pointer, because the routes object itself is moved into the
    // sending door and the test can no longer reach it there.
    std::shared_ptr<Turns> m_turns;
};

// Member order matters here. Members are destroyed in reverse, so the holds and the state, which
// the sending door was given by reference, outlive the model, and the window would go before the
// model and the shell it shows.
struct ProductChatWindow {
    ChatHolds holds;
    ChatState state;
    test::AppModelFixture fixture;
    // Bound to the fixture's model, so it has to be declared after the fixture.
    AppModel& model = *fixture.model;
    app::ShellState shell;
    std::shared_ptr<Turns> turns = std::make_shared<Turns>();
    QUuid product;
    Chat chat;
    std::unique_ptr<app::MainWindow> window;
    // Not owned: it comes from the window's showRoot and must not be used once the window is
    // reset.
    app::RootView* root = nullptr;

    explicit ProductChatWindow(const QString& name)
        : fixture(name)
    {
        // The sending door comes first, since its address is handed to the screens registered
        // below. The recording routes take the place of real ones, so no agent is started by a
        // message sent in these tests.
        ChatSending& sending = ChatSending::attach(model, holds, state, std::make_unique<RecordingRoutes>(turns));
        // The factory is shared by the whole process. It is cleared before registering so that
        // pieces set by an earlier test do not mix with these, and the registration has to be done
        // before showRoot builds the screens.
        SurfaceFactory::shared().reset();
        app::registerAreaScreens(SurfaceFactory::shared(), nullptr, &holds, &sending);
        product = model.products().createProduct(QStringLiteral("Shop"), {}, {}).id;
        chat = model.conversations().createChat(product);
        // The chat is made the product's open one before there is a window, so a later navigation
        // to the product finds it already chosen.
        model.conversations().setOpenChat(chat.id, product);
        window = std::make_unique<app::MainWindow>();
        root = window->showRoot(model, shell, nullptr);
        window->resize(1200, 800);
        window->show();
    }
    ~ProductChatWindow()
    {
        // The window goes first, while the holds, the door and the model its screens were given
        // are still alive. Only then is the factory cleared of the entries that carry pointers to
        // this object's members.
        window.reset();
        SurfaceFactory::shared().reset();
    }

    // Puts an entry straight into the store, past the sending door, so it leaves the recorded
    // turns empty. The returned entry carries the fresh id by which a test looks up its row.
    ConversationEntry append(ConversationEntry::Kind kind, const QString& text)
    {
        ConversationEntry e;
        e.id = QUuid::createUuid();
        e.productID = product;
        e.chatID = chat.id;
        e.kind = kind;
        e.at = test::kNow;
        e.text = text;
        model.conversations().append(e);
        return e;
    }

    // Null when the detail surface shows some other kind of screen, so callers check it first. Ask
    // again after navigating to another product or route: the view held from before is then due to
    // be destroyed.
    [[nodiscard]] ConversationView* conversation() const
    {
        return qobject_cast<ConversationView*>(root->detail()->screen());
    }
};

// The plain texts shown inside a row, whatever view of its kind draws them.
QString rowText(QWidget* row)
{
    // Two passes, because a row may draw its text in labels or in text widgets that offer a
    // plainText property. Visibility is asked relative to the row, so a part hidden inside the row
    // is left out, while a row that is itself not on screen still gives its text.
    QStringList texts;
    for (QLabel* label : row->findChildren<QLabel*>()) {
        if (label->isVisibleTo(row))
            texts << label->text();
    }
    for (QWidget* widget : row->findChildren<QWidget*>()) {
        if (const QVariant plain = widget->property("plainText"); plain.isValid() && widget->isVisibleTo(row))
            texts << plain.toString();
    }
    return texts.join(u'\n');
}

TEST(DetailSurfaceConversation, AProductRouteShowsItsChatAndSendsWhatIsTypedInTheComposer)
{
    ProductChatWindow w(QStringLiteral("conversation-route"));
    // The markup is part of the message: the row must show the tags as typed, not a bold word.
    const ConversationEntry asked = w.append(ConversationEntry::Kind::User, QStringLiteral("Fix the <b>cart</b>"));
    const ConversationEntry answered = w.append(ConversationEntry::Kind::Foreman, QStringLiteral("The cart is fixed."));

    w.model.navigation().navigate(Route::product(w.product));
    ConversationView* view = w.conversation();
    ASSERT_NE(view, nullptr) << w.root->detail()->screen()->objectName().toStdString();
    EXPECT_EQ(view->productID(), w.product);
    EXPECT_EQ(view->chatID(), w.chat.id);

    // One entry view per entry, each showing its own text.
    for (const ConversationEntry& entry : {asked, answered}) {
        // Rows are built lazily, so null is a possible answer for an entry whose row has not been
        // made.
        QWidget* row = view->rows()->builtRow(entry.id);
        ASSERT_NE(row, nullptr);
        auto* entryView = row->findChild<EntryView*>();
        ASSERT_NE(entryView, nullptr);
        EXPECT_EQ(entryView->entry().id, entry.id);
    }
    // The row is looked up again on each try, and the text may arrive on a later turn of the event
    // loop than the row.
    EXPECT_TRUE(test::waitFor([&] {
        return rowText(view->rows()->builtRow(asked.id)).contains(QStringLiteral("Fix the <b>cart</b>"));
    }));

    // The composer is the chat's; what is typed and sent reaches the routes once, as a row.
    auto* composer = view->findChild<Composer*>();
    ASSERT_NE(composer, nullptr);
    ASSERT_EQ(view->composer(), composer);
    composer->editor()->setFocus();
    QTest::keyClicks(composer->editor(), QStringLiteral("Ship it"));
    // The button follows the typed text, perhaps a turn later. A click on a button that is still
    // disabled would do nothing, and the wait below would then fail for the wrong reason.
    ASSERT_TRUE(test::waitFor([&] { return composer->sendButton()->isEnabled(); }));
    QTest::mouseClick(composer->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([&] { return !w.turns->texts.isEmpty(); }));
    EXPECT_EQ(w.turns->texts.size(), 1);
    // Contains, not equals: the text for the agent may carry more than what was typed. The row
    // checked below must hold exactly the typed words.
    EXPECT_TRUE(w.turns->texts.front().contains(QStringLiteral("Ship it"))) << w.turns->texts.front().toStdString();
    EXPECT_EQ(w.turns->chats.front(), w.chat.id);
    const std::vector<ConversationEntry>& shown = view->shownEntries();
    // Two entries appended at the start and the one just sent make three. The recorded turn never
    // reports an end, so no answer from an agent joins them.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown.back().kind, ConversationEntry::Kind::User);
    EXPECT_EQ(shown.back().text, QStringLiteral("Ship it"));
    EXPECT_NE(view->rows()->builtRow(shown.back().id), nullptr);
    EXPECT_TRUE(composer->editor()->toPlainText().isEmpty());

    // Find works on the real screen, and the flag goes with the screen.
    w.model.setFindOpenRequest(QUuid::createUuid());
    ASSERT_TRUE(view->isFindShown());
    // The word is in both "Fix the <b>cart</b>" and "The cart is fixed." but not in "Ship it", so
    // the find bar counts two matches and stands on the first.
    QTest::keyClicks(view->findBar()->field(), QStringLiteral("cart"));
    EXPECT_EQ(view->findBar()->positionText(), QStringLiteral("1/2"));
    // The pointer clears itself when the view is destroyed. That may happen on a later turn of the
    // event loop, hence the wait, and the model's flag is read only after it.
    QPointer<ConversationView> gone(view);
    w.model.navigation().navigate(Route::of(Route::Kind::Skills));
    EXPECT_TRUE(test::waitFor("the chat's screen to go", [&] { return gone.isNull(); }));
    EXPECT_FALSE(w.model.findBarOpen());
}

// Starts on a product that has no chat, then moves to the one that has. The composer must be there
// even with nothing to show.
TEST(DetailSurfaceConversation, AProductWithoutAChatInvitesAndEachProductGetsItsOwnScreen)
{
    ProductChatWindow w(QStringLiteral("conversation-route-empty"));
    const QUuid other = w.model.products().createProduct(QStringLiteral("Other"), {}, {}).id;
    w.model.navigation().navigate(Route::product(other));
    ConversationView* view = w.conversation();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->productID(), other);
    EXPECT_TRUE(view->shownEntries().empty());
    ASSERT_NE(view->findChild<Composer*>(), nullptr);

    // Waiting for the first view to be destroyed proves that the second product was given a view
    // of its own and not the first one with its product changed.
    QPointer<ConversationView> first(view);
    w.model.navigation().navigate(Route::product(w.product));
    EXPECT_TRUE(test::waitFor("the first screen to go", [&] { return first.isNull(); }));
    ASSERT_NE(w.conversation(), nullptr);
    EXPECT_EQ(w.conversation()->productID(), w.product);
}

} // namespace

TEST(DetailSurfaceConversation, AChatInASeparateCopyShowsWhereItWorksAboveTheConversation)
{
    ProductChatWindow w(QStringLiteral("conversation-route-copy"));
    // The copy is saved before the chat is tied to its id, so the id already leads to a stored
    // copy when the chat is shown.
    WorkCopy copy;
    copy.id = QUuid::createUuid();
    copy.path = w.fixture.stateFolder + QStringLiteral("/copy");
    copy.branch = QStringLiteral("orvane/fix-cart");
    copy.baseRef = QStringLiteral("main");
    copy.state = WorkCopy::State::Active;
    copy.createdAt = test::kNow;
    w.model.automations().saveWorkCopy(copy);
    w.model.conversations().setWorkCopy(copy.id, w.chat.id);
    const Chat own = w.model.conversations().createChat(w.product);

    // The open chat is named again because a second chat was just created. The test then does not
    // depend on what createChat does to the choice.
    w.model.conversations().setOpenChat(w.chat.id, w.product);
    w.model.navigation().navigate(Route::product(w.product));
    ConversationView* view = w.conversation();
    ASSERT_NE(view, nullptr);
    auto* bar = view->findChild<WorkCopyBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(test::waitFor([&] { return bar->isVisible(); }));
    // Only the start of the text is fixed, with the branch and the base taken from the copy above;
    // whatever follows is left open.
    EXPECT_TRUE(bar->detailText().startsWith(QStringLiteral("Working in a separate copy on orvane/fix-cart, from main")))
        << bar->detailText().toStdString();
    // Above the conversation's rows.
    EXPECT_LT(bar->mapTo(view, QPoint()).y(), view->scrollArea()->mapTo(view, QPoint()).y());

    // A chat that works in the product's own folder shows no bar.
    w.model.conversations().setOpenChat(own.id, w.product);
    // The switch of chat is awaited first. Until the view has moved to the other chat, the bar
    // rightly still shows for the old one.
    ASSERT_TRUE(test::waitFor([&] { return view->chatID() == own.id; }));
    EXPECT_FALSE(bar->isVisible());
    w.model.conversations().setOpenChat(w.chat.id, w.product);
    EXPECT_TRUE(test::waitFor([&] { return bar->isVisible(); }));
}

TEST(DetailSurfaceConversation, ASignInBlockedMessageGetsItsCardAndTheCardOpensATerminalWithTheLoginCommand)
{
    // A terminal stub first on the PATH writes down its arguments.
    const QString bin = test::makeTempDir(QStringLiteral("route-terminal"));
    // The log lies in the temporary folder beside the stub, and its full path is written into the
    // script, so the script's working folder does not matter.
    const QString log = bin + QStringLiteral("/argv.log");
    QFile stub(bin + QStringLiteral("/x-terminal-emulator"));
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    // Prints one argument per line into a side file and then renames it. The log therefore appears
    // only when it is complete, and the test can take its existence as the sign to read it.
    stub.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part' && mv '%1.part' '%1'\n").arg(log).toUtf8());
    stub.close();
    // Without the execute bit the lookup on the PATH would pass the stub over. The file is closed
    // before this because a program still open for writing cannot be run.
    stub.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    // Put in front, not in place of the old value, so the stub wins the lookup while the shell
    // tools it uses are still found.
    qputenv("PATH", bin.toUtf8() + ':' + oldPath);

    ProductChatWindow w(QStringLiteral("conversation-route-signin"));
    ConversationEntry held;
    held.id = QUuid::createUuid();
    held.productID = w.product;
    held.chatID = w.chat.id;
    held.kind = ConversationEntry::Kind::User;
    held.at = test::kNow;
    held.text = QStringLiteral("Fix the cart");
    // The message stands as not delivered. It is appended directly, so nothing has been handed to
    // the routes.
    held.delivery = ConversationEntry::Delivery::Failed;
    w.model.conversations().append(held);

    w.model.navigation().navigate(Route::product(w.product));
    ConversationView* view = w.conversation();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(test::waitFor("the held message's row", [&] { return view->rows()->builtRow(held.id) != nullptr; }));
    // The block comes after the message is drawn: its card follows at once.
    w.holds.setSignInBlocked(w.chat.id, SignInBlock{std::nullopt, held.id});
    // Filled in by the wait below, and non-null once that wait has succeeded.
    QAbstractButton* signIn = nullptr;
    ASSERT_TRUE(test::waitFor("the sign-in card's button", [&] {
        // Fetched on each try and not kept from above, since the row may be built anew when the
        // block arrives.
        QWidget* row = view->rows()->builtRow(held.id);
        if (!row)
            return false;
        for (auto* card : row->findChildren<QWidget*>(QStringLiteral("gate.card"))) {
            // Laid out, so a click lands on it.
            if (auto* button = card->findChild<QAbstractButton*>();
                button && button->isVisible() && !button->size().isEmpty())
                signIn = button;
        }
        return signIn != nullptr;
    }));
    QTest::mouseClick(signIn, Qt::LeftButton);
    ASSERT_TRUE(test::waitFor("the terminal's arguments", [&] { return QFile::exists(log); }));
    QFile written(log);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Four arguments, each on a line of its own. This also shows that the command reaches the
    // terminal as separate words and not as one quoted string.
    EXPECT_EQ(QString::fromUtf8(written.readAll()), QStringLiteral("-e\nclaude\nauth\nlogin\n"));
    // The environment belongs to the whole process, so the old value goes back for the tests that
    // follow.
    qputenv("PATH", oldPath);
}
