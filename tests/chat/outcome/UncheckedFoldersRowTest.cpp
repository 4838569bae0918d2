/*
 * Checks how folders that changed without being checked are reported under a chat. The text tests
 * cover the summary sentence, the refresh key and the rule for which log files may be shown. The
 * row tests put a report into ScriptedOperations, select a chat with setChat and compare the texts
 * and buttons the row builds from it; later changes in ChatState make the row ask for the report
 * again. A separate set of operations holds its answers back, to see what happens when one arrives
 * late.
 */
#include "ConversationTestSupport.h"
#include "chat/ChatState.h"
#include "chat/outcome/UncheckedFoldersTexts.h"
#include "chat/views/conversation/UncheckedFoldersRow.h"
#include "core/CoreTestSupport.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Verdict = ElsewhereResult::Verdict;

// Without a verdict the result stays empty, which means the folder was not checked, and a log
// passed along with it is dropped. The path is always /work/ plus the name, so tests can write it
// out: "api" lives in /work/api.
UncheckedFolders::Folder folder(const QString& name, std::optional<Verdict> verdict = std::nullopt,
                                std::optional<QString> log = std::nullopt)
{
    UncheckedFolders::Folder f;
    f.name = name;
    f.path = QStringLiteral("/work/") + name;
    f.projectID = QUuid::createUuid();
    if (verdict)
        f.result = ElsewhereResult{*verdict, {QStringLiteral("unit tests")}, std::move(log)};
    return f;
}

TEST(UncheckedFoldersTexts, SummaryKeyAndAttention)
{
    UncheckedFolders report;
    report.primaryName = QStringLiteral("app");
    report.primaryUntouched = true;
    // Only folders without a result belong in the sentence, so docs, which passed, is missing from
    // "api, web".
    report.folders = {folder(QStringLiteral("api")), folder(QStringLiteral("web")),
                      folder(QStringLiteral("docs"), Verdict::Passed)};
    EXPECT_EQ(UncheckedFoldersTexts::summary(report),
              QStringLiteral("No checks ran: nothing changed in “app”. The changes are in api, web and were not checked."));
    // The same folders give another sentence once the primary folder has changes too, because its
    // own check did run.
    report.primaryUntouched = false;
    EXPECT_EQ(UncheckedFoldersTexts::summary(report),
              QStringLiteral("The changes in api, web were not checked: the check after an answer runs only in “app”."));

    // A folder with nothing to run counts as settled, just like one that passed.
    report.folders = {folder(QStringLiteral("a"), Verdict::Passed), folder(QStringLiteral("b"), Verdict::NothingToRun)};
    EXPECT_FALSE(report.needsAttention());
    EXPECT_EQ(UncheckedFoldersTexts::summary(report), std::nullopt);
    // An unfinished check is no pass, so a single one among settled folders is enough to ask for
    // attention.
    report.folders.push_back(folder(QStringLiteral("c"), Verdict::Unfinished));
    EXPECT_TRUE(report.needsAttention());

    // The parts are joined with bars, a missing value becomes a dash, and the activity is written
    // as true when busy. No chat, idle, no third value and 3 give "-|false|-|3".
    EXPECT_EQ(UncheckedFoldersTexts::refreshKey(std::nullopt, UncheckedFoldersTexts::Activity::Idle, std::nullopt, 3), QStringLiteral("-|false|-|3"));
    const QUuid chat = QUuid::createUuid();
    // The chat's id goes into the key in capitals and without braces.
    EXPECT_EQ(UncheckedFoldersTexts::refreshKey(chat, UncheckedFoldersTexts::Activity::Busy, std::nullopt, 0),
              chat.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("|true|-|0"));
}

TEST(UncheckedFoldersTexts, OnlyARegularLogInsideItsFoldersIsShown)
{
    const QString checked = makeTempDir(QStringLiteral("checked"));
    const QString elsewhere = makeTempDir(QStringLiteral("elsewhere"));
    // Returns the path so a file can be made and named in one line. Without permissions the file
    // keeps those it was created with.
    const auto write = [](const QString& path, QFile::Permissions permissions = {}) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("log\n");
        file.close();
        if (permissions)
            file.setPermissions(permissions);
        return path;
    };
    const QString log = write(checked + QStringLiteral("/check.log"));
    const QString outside = write(elsewhere + QStringLiteral("/run.desktop"));
    // The link lies inside the allowed folder while its target does not.
    QFile::link(outside, checked + QStringLiteral("/link.log"));
    QDir(checked).mkdir(QStringLiteral("folder.log"));
    const QStringList roots{checked};
    // The answer is the canonical path, which can differ from the given one when the temporary
    // folder is itself reached through a link.
    EXPECT_EQ(UncheckedFoldersTexts::readableLog(log, roots), QFileInfo(log).canonicalFilePath());
    EXPECT_EQ(UncheckedFoldersTexts::readableLog(outside, roots), std::nullopt);
    // What counts is where the link leads, not where it lies.
    EXPECT_EQ(UncheckedFoldersTexts::readableLog(checked + QStringLiteral("/link.log"), roots), std::nullopt);
    EXPECT_EQ(UncheckedFoldersTexts::readableLog(checked + QStringLiteral("/folder.log"), roots), std::nullopt);
    // This path begins with the allowed folder's own text, so comparing prefixes without resolving
    // ".." would let it through.
    EXPECT_EQ(UncheckedFoldersTexts::readableLog(checked + QStringLiteral("/../elsewhere/run.desktop"), roots),
              std::nullopt);
    // Inside its root, but a device and not a regular file; reading it would never come to an end.
    EXPECT_EQ(UncheckedFoldersTexts::readableLog(QStringLiteral("/dev/zero"), {QStringLiteral("/dev")}), std::nullopt);
}

class UncheckedFoldersRowTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, not in the order of this list. The state
    // and the operations, which are not listed, are therefore ready before the row that refers to
    // them.
    UncheckedFoldersRowTest()
        : m_fixture(QStringLiteral("unchecked-row"))
        , m_model(m_fixture.open())
        , m_product(m_model.products().createProduct(QStringLiteral("Shop"), {}, {}).id)
        , m_chat(m_model.conversations().createChat(m_product))
        , m_row(m_model, m_state, m_operations)
    {
        m_report.primaryName = QStringLiteral("app");
        m_report.canCheck = true;
        m_report.runID = QStringLiteral("run-7");
    }

    // Tests look a button up by its text each time they need it, since the row's buttons change
    // along with the report.
    QAbstractButton* button(const QString& text) const
    {
        for (QAbstractButton* b : m_row.buttons()) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }

    ModelFixture m_fixture;
    AppModel& m_model;
    ChatState m_state;
    QUuid m_product;
    Chat m_chat;
    ScriptedOperations m_operations;
    UncheckedFolders m_report;
    UncheckedFoldersRow m_row;
};

TEST_F(UncheckedFoldersRowTest, ShowsFoldersNeedingAttentionWithTheirButtons)
{
    m_report.folders = {folder(QStringLiteral("api")), folder(QStringLiteral("web"), Verdict::Failed),
                        folder(QStringLiteral("docs"), Verdict::Passed)};
    // Without a project there is nothing to move the chat to, so "web" gets a button to check
    // again but none to move.
    m_report.folders[1].projectID.reset();
    // This is a copy, so each later change to m_report has to be assigned again before the row can
    // see it.
    m_operations.report = m_report;
    m_row.setChat(m_chat.id);
    // The folder without a result comes first with its two buttons, then the failed one with the
    // names of its checks. The folder that passed does not appear.
    EXPECT_EQ(m_row.shownTexts(),
              (QStringList{"!", "The changes in api were not checked: the check after an answer runs only in “app”.",
                           "Check “api”", "Move the chat to “api”", "Checks in “web” failed: unit tests.",
                           "Check again"}));

    QTest::mouseClick(button(QStringLiteral("Check “api”")), Qt::LeftButton);
    // The report's run id goes along with the folder's name.
    EXPECT_TRUE(m_operations.calls.contains(QStringLiteral("check api run-7")));
    // The row follows the state without another setChat. The path has to equal the folder's own,
    // /work/api, for its check button to give way to the progress text.
    m_state.addCheckingElsewhere(m_chat.id, QStringLiteral("/work/api"));
    EXPECT_TRUE(m_row.shownTexts().contains(QStringLiteral("Checking “api”…")));
    EXPECT_FALSE(m_row.shownTexts().contains(QStringLiteral("Check “api”")));

    // No checks allowed and no move: only the texts stay.
    m_report.canCheck = false;
    m_operations.report = m_report;
    m_operations.mayMove = false;
    // A new report alone changes nothing on screen; raising the revision is what makes the row ask
    // for it again.
    m_state.bumpElsewhereRevision(m_chat.id);
    EXPECT_TRUE(m_row.buttons().isEmpty());

    // Nothing needs attention: nothing shows.
    m_report.folders = {folder(QStringLiteral("docs"), Verdict::Passed)};
    m_operations.report = m_report;
    m_state.bumpElsewhereRevision(m_chat.id);
    EXPECT_TRUE(m_row.shownTexts().isEmpty());
    // A row without texts takes up no height.
    EXPECT_EQ(m_row.heightForWidth(400), 0);
    m_row.setChat(std::nullopt);
    EXPECT_TRUE(m_row.shownTexts().isEmpty());
}

TEST_F(UncheckedFoldersRowTest, MovingAsksFirstAndARefusalBecomesAnErrorToast)
{
    m_report.folders = {folder(QStringLiteral("api"))};
    m_operations.report = m_report;
    m_row.setChat(m_chat.id);
    QTest::mouseClick(button(QStringLiteral("Move the chat to “api”")), Qt::LeftButton);
    // The dialog is open but does not block, so the row can hand it out for the test to answer.
    QMessageBox* box = m_row.moveConfirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Move this chat to “api”?"));
    EXPECT_TRUE(box->informativeText().contains(QStringLiteral("Its session in “app” ends")));
    box->reject();
    // Nothing moves until the question has been confirmed.
    EXPECT_FALSE(m_operations.calls.contains(QStringLiteral("move")));

    QTest::mouseClick(button(QStringLiteral("Move the chat to “api”")), Qt::LeftButton);
    for (QAbstractButton* b : m_row.moveConfirmation()->buttons()) {
        if (b->text() == QStringLiteral("Move"))
            b->click();
    }
    ASSERT_TRUE(m_operations.calls.contains(QStringLiteral("move")));
    // The refusal comes after the dialog has been answered, so it is shown as a toast of the
    // model. Its text arrives unchanged, tags included.
    m_operations.answer(QStringLiteral("A chat cannot work in <b>api</b>."));
    ASSERT_FALSE(m_model.toasts().isEmpty());
    EXPECT_EQ(m_model.toasts().last().text, QStringLiteral("A chat cannot work in <b>api</b>."));
    EXPECT_EQ(m_model.toasts().last().kind, ToastMessage::Kind::Error);
}

TEST_F(UncheckedFoldersRowTest, AStaleReportIsDropped)
{
    // Declared before the operations and the row, because the stored callbacks are used until the
    // end, even after the row is gone.
    std::vector<std::function<void(std::optional<UncheckedFolders>)>> held;
    // Implements the whole interface with empty answers; only the request for a report does
    // something, which is to keep its callback.
    struct Holding final : ConversationOperations {
        ScriptedOperations& base;
        std::vector<std::function<void(std::optional<UncheckedFolders>)>>& held;
        // The member is a reference, so decltype(held) is one too, and each callback lands in the
        // test's own vector and not in a copy.
        Holding(ScriptedOperations& b, decltype(held) h) : base(b), held(h) {}
        void syncChatFeeds() override {}
        bool attachDroppedItems(const QMimeData&, const QUuid&) override { return false; }
        QList<OutcomeAction> outcomeActions(const std::optional<QUuid>&) override { return {}; }
        void mergeRunCopy(const QUuid&, Answer) override {}
        void discardRunCopy(const QUuid&, Answer) override {}
        void markRunHandled(const QUuid&, Answer) override {}
        void mergeChatCopy(const QUuid&, Answer) override {}
        void discardChatCopy(const QUuid&, Answer) override {}
        void markRunSeen(const QUuid&) override {}
        void requestChatReport(const QUuid&) override {}
        void openChatReport(const QUuid&, const QString&, const QString&) override {}
        void uncheckedFolders(const std::optional<QUuid>&, std::function<void(std::optional<UncheckedFolders>)> a) override
        {
            held.push_back(std::move(a));
        }
        void runChecksElsewhere(const QUuid&, const UncheckedFolders::Folder&, const std::optional<QString>&) override {}
        bool canMoveChatFolder(const std::optional<QUuid>&) override { return true; }
        void moveChatFolder(const QUuid&, const QUuid&, const QUuid&, Answer) override {}
        QStringList logFolders() override { return {}; }
        void takeLeftOutSettings(const QString&, Answer) override {}
        void sendAgain(const QUuid&) override {}
        void closeTask(const BacklogTask&) override {}
        void closeWorkItem(const WorkItem&) override {}
    } holding(m_operations, held);
    // Held by pointer so that it can be destroyed before the last answer.
    auto row = std::make_unique<UncheckedFoldersRow>(m_model, m_state, holding);

    row->setChat(m_chat.id);
    const Chat other = m_model.conversations().createChat(m_product);
    row->setChat(other.id);
    // Each setChat asked once: held[0] belongs to the first chat and held[1] to the other.
    ASSERT_EQ(held.size(), 2u);
    m_report.folders = {folder(QStringLiteral("api"))};
    // The first chat's answer comes after the row has moved on, so it must not appear under the
    // other chat.
    held[0](m_report);
    EXPECT_TRUE(row->shownTexts().isEmpty());
    held[1](m_report);
    EXPECT_FALSE(row->shownTexts().isEmpty());
    row.reset();
    // The row no longer exists, so its callback has to notice that and do nothing. There is no
    // value to compare; getting past this line is the check.
    held[1](m_report);
}

} // namespace
} // namespace orvane::test
