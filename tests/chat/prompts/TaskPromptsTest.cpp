/*
 * Drives TaskPrompts from the outside: a test puts a question or a commit request into ChatHolds,
 * looks at the dialog that appears, then clicks or dismisses it. Answers go to RecordedAnswers,
 * which writes down the call and clears the hold, and a cleared hold takes its dialog away.
 * Dismissing clears the hold too, but without an answer. At most one dialog is up at a time, so
 * what is set while another is showing waits in the holds until its turn comes.
 */
#include "chat/views/prompts/TaskPrompts.h"

#include "chat/gates/ChatHolds.h"
#include "kit/Buttons.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

namespace orvane {
namespace taskprompts {

using Shown = TaskPrompts::Shown;

// The gates as the dialogs see them: every answer recorded, and the holds changed as the
// real ones change them.
struct RecordedAnswers final : TaskPromptAnswers {
    // Both pointers are borrowed from the Fixture and have to be set before the first answer
    // arrives, since the overrides use them unchecked.
    ChatHolds* holds = nullptr;
    QStringList* calls = nullptr;

    void keepChangesAndStart(const DirtyTreeAsk& ask) override
    {
        *calls << "keep " + ask.task.title;
        holds->setDirtyTreeAsk(std::nullopt);
    }
    void commitForTask(const DirtyTreeAsk& ask) override
    {
        *calls << "commit " + ask.task.title;
        holds->setDirtyTreeAsk(std::nullopt);
        // Swaps one hold for another: the question is already cleared, and a request with a fresh
        // id takes over its task, folder and tree. Setting this request is what brings up the
        // commit sheet.
        holds->setCommitAsMe(CommitAsMeRequest{QUuid::createUuid(), CommitAsMeRequest::TaskTarget{ask.task}, ask.folder, ask.tree});
    }
    void startWhenClean(const DirtyTreeAsk& ask) override
    {
        *calls << "whenClean " + ask.task.title;
        holds->setDirtyTreeAsk(std::nullopt);
    }
    void answerMcpAsk(const McpAsk& ask, EngineCommands::ToolServerChoice choice) override
    {
        *calls << QStringLiteral("mcp %1 %2").arg(choice == EngineCommands::ToolServerChoice::Enable ? "enable" : "skip",
                                                  ask.task.title);
        holds->setMcpAsk(std::nullopt);
    }
};

struct Fixture {
    ChatHolds holds;
    QStringList calls;
    QList<CommitAsMeRequest> sheetsMade;
    QWidget window;
    // Declared last so that it is destroyed first, while the holds, the call list and the parent
    // window it was given still exist.
    std::unique_ptr<TaskPrompts> prompts;

    explicit Fixture(bool withSheets = true)
    {
        window.resize(900, 700);
        window.show();
        // The tests look at visibility, positions and widths and send real mouse clicks, so the
        // window has to be on screen before a dialog opens over it.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The pointers are filled in while the fixture still has hold of the object; after the
        // move below it belongs to prompts.
        auto answers = std::make_unique<RecordedAnswers>();
        answers->holds = &holds;
        answers->calls = &calls;
        prompts = std::make_unique<TaskPrompts>(holds, &window, std::move(answers));
        if (withSheets)
            prompts->setCommitSheetFactory([this](const CommitAsMeRequest& request, QWidget* parent) -> QDialog* {
                // Keeps the request each sheet was made for, so a test can count the sheets and
                // compare ids. The sheet itself is an empty QDialog, enough to be shown and
                // rejected.
                sheetsMade << request;
                auto* sheet = new QDialog(parent);
                sheet->setObjectName(QStringLiteral("commitSheet"));
                return sheet;
            });
    }

    // Null when nothing is shown and also when the commit sheet is up, because that is a plain
    // QDialog. Tests that want the sheet go through prompts->dialog().
    TaskPromptDialog* dialog() const { return qobject_cast<TaskPromptDialog*>(prompts->dialog()); }

    QStringList buttonTexts() const
    {
        QStringList out;
        if (dialog())
            for (kit::OrvaneButton* b : dialog()->buttons())
                out << b->text();
        return out;
    }

    // Top to bottom on screen, as drawn, none cut short.
    bool buttonsInOrder() const
    {
        // Starting at -1 lets a first button at the very top, y = 0, pass the comparison.
        int y = -1;
        for (kit::OrvaneButton* b : dialog()->buttons()) {
            // Measured in the dialog's own coordinates, so the positions stay comparable even if
            // the buttons sit in different inner widgets.
            const int at = b->mapTo(dialog(), QPoint()).y();
            // An equal y fails as well, so two buttons side by side do not count as ordered. A
            // button narrower than its size hint would have its text cut.
            if (at <= y || b->width() < b->sizeHint().width())
                return false;
            y = at;
        }
        return true;
    }
};

BacklogTask task(const QString& title)
{
    BacklogTask t;
    t.id = QUuid::createUuid();
    t.title = title;
    return t;
}

DirtyTreeAsk dirtyAsk(const QString& title, bool keep = true, bool unborn = false)
{
    DirtyTree tree;
    tree.dirty = true;
    tree.keepPossible = keep;
    tree.unborn = unborn;
    // The total is larger than the list on purpose: 10 files with 3 listed leaves 7 to be summed
    // up.
    tree.total = 10;
    // One file of each sort the message marks differently: untracked, modified and in conflict, in
    // git's two-letter status form.
    tree.files = {{QStringLiteral("??"), QStringLiteral("a.txt")}, {QStringLiteral(" M"), QStringLiteral("b.c")},
                  {QStringLiteral("UU"), QStringLiteral("c.h")}};
    return DirtyTreeAsk{QUuid::createUuid(), task(title), QStringLiteral("/work/p"), tree};
}

// Left without servers, this is the ask for a project whose servers could not be read.
McpAsk mcpAsk(const QString& title, QList<PendingToolServer> servers = {})
{
    return McpAsk{QUuid::createUuid(), task(title), QStringLiteral("/work/p"), std::move(servers)};
}

// Servers named "a", "b", ... each running "run-a", "run-b", ...
QList<PendingToolServer> lettered(int count)
{
    QList<PendingToolServer> servers;
    for (int i = 0; i < count; ++i) {
        // Counts up from 'a', so 0 gives "a" and 8 gives "i"; beyond 26 the names would no longer
        // be letters.
        const QString name(QChar(u'a' + i));
        servers.append({name, QStringLiteral("run-") + name});
    }
    return servers;
}

TEST(TaskPrompts, UncommittedChangesDialogAsksInItsFixedOrder)
{
    Fixture f;
    // The title holds everything that could be misread on its way to the screen: markup, a "%1"
    // that a later arg() would fill in, and an ampersand. All of it has to come out unchanged.
    const DirtyTreeAsk ask = dirtyAsk("Fix <b>the</b> %1 & login");
    f.holds.setDirtyTreeAsk(ask);
    ASSERT_EQ(f.prompts->shown(), Shown::DirtyTask);
    ASSERT_TRUE(f.dialog() && f.dialog()->isVisible());
    EXPECT_EQ(f.dialog()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(f.dialog()->titleLabel()->text(),
              QStringLiteral("“Fix <b>the</b> %1 & login” did not start: the folder has uncommitted changes. "
                             "Nothing was committed."));
    EXPECT_EQ(f.dialog()->titleLabel()->textFormat(), Qt::PlainText);
    // The engine listed three of ten: the seven others are counted.
    EXPECT_EQ(f.dialog()->messageLabel()->text(), QStringLiteral("+  a.txt\nM  b.c\n!  c.h\nand 7 more"));
    EXPECT_EQ(f.buttonTexts(), QStringList({"Start, leave my changes", "Commit as me…",
                                            "I’ll sort it out — start when it’s clean", "Not now"}));
    EXPECT_TRUE(f.buttonsInOrder());
    // Clearing the hold from outside, with no button pressed, is enough to take the dialog down.
    f.holds.setDirtyTreeAsk(std::nullopt);
    EXPECT_EQ(f.prompts->shown(), Shown::None);

    // An unborn repository that cannot keep: no keep, the first commit.
    f.holds.setDirtyTreeAsk(dirtyAsk("T", false, true));
    // Two separate effects: keep = false removes the first button, and unborn = true renames the
    // commit button. The others move up but keep their order.
    EXPECT_EQ(f.buttonTexts(),
              QStringList({"Make the first commit…", "I’ll sort it out — start when it’s clean", "Not now"}));
    EXPECT_TRUE(f.buttonsInOrder());
}

TEST(TaskPrompts, EachUncommittedChangesButtonAnswersOnce)
{
    // Button numbers depend on keep. With it there are four buttons and "Not now" is 3; without it
    // the rest move down by one and "Not now" is 2. An empty call stands for "Not now", which
    // reaches no answer.
    const struct {
        bool keep;
        int button;
        QString call;
    } rows[] = {
        {true, 0, "keep T"},
        {true, 1, "commit T"},
        {true, 2, "whenClean T"},
        {false, 0, "commit T"},
        {false, 1, "whenClean T"},
        {true, 3, ""},
        {false, 2, ""},
    };
    for (const auto& r : rows) {
        // No sheet factory here. With one, "Commit as me…" would go on to show the commit sheet,
        // and the check for Shown::None would not hold for those rows.
        Fixture f(false);
        f.holds.setDirtyTreeAsk(dirtyAsk("T", r.keep));
        ASSERT_TRUE(f.dialog());
        QTest::mouseClick(f.dialog()->buttons()[r.button], Qt::LeftButton);
        EXPECT_EQ(f.calls, r.call.isEmpty() ? QStringList() : QStringList{r.call}) << r.button;
        // On the "Not now" rows no answer ran, so RecordedAnswers cannot have cleared the hold;
        // the prompts did it themselves.
        EXPECT_FALSE(f.holds.dirtyTreeAsk().has_value()) << r.button;
        EXPECT_EQ(f.prompts->shown(), Shown::None) << r.button;
    }
}

TEST(TaskPrompts, EscapeClosingAndReturnAreNotNow)
{
    // Return and Enter are two different keys in Qt, so each gets its own round. None of the five
    // may press "Enable them and start", since that lets the project's servers run code.
    for (const char* how : {"escape", "close", "return", "ctrl+return", "enter"}) {
        Fixture f;
        f.holds.setMcpAsk(mcpAsk("T", {{"db", "db-server"}}));
        TaskPromptDialog* dialog = f.dialog();
        ASSERT_TRUE(dialog);
        const QString way = QString::fromLatin1(how);
        if (way == "escape")
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (way == "close")
            dialog->close();
        else if (way == "return")
            QTest::keyClick(dialog, Qt::Key_Return);
        else if (way == "ctrl+return")
            QTest::keyClick(dialog, Qt::Key_Return, Qt::ControlModifier);
        else
            QTest::keyClick(dialog, Qt::Key_Enter);
        // An empty list alone would also fit a key that did nothing, so the two checks after it
        // confirm that the question really went away.
        EXPECT_TRUE(f.calls.isEmpty()) << how << f.calls.join(", ").toStdString();
        EXPECT_FALSE(f.holds.mcpAsk().has_value()) << how;
        EXPECT_EQ(f.prompts->shown(), Shown::None) << how;
    }
    // The same for the uncommitted-changes question.
    Fixture f;
    f.holds.setDirtyTreeAsk(dirtyAsk("T"));
    QTest::keyClick(f.dialog(), Qt::Key_Escape);
    EXPECT_TRUE(f.calls.isEmpty());
    EXPECT_FALSE(f.holds.dirtyTreeAsk().has_value());
}

TEST(TaskPrompts, ToolServerDialogAsksInItsFixedOrder)
{
    Fixture f;
    // An empty title is allowed: the quotes stay and close around nothing, and the recorded call
    // ends in a space, "mcp enable ".
    f.holds.setMcpAsk(mcpAsk("", lettered(9)));
    ASSERT_EQ(f.prompts->shown(), Shown::McpTask);
    EXPECT_EQ(f.dialog()->titleLabel()->text(),
              QStringLiteral("“” did not start: the project brings MCP servers Claude has to ask about, and an MCP "
                             "server can run code."));
    // Every server the answer covers, with what it runs: none is summed up as "and N more".
    QStringList lines;
    for (const PendingToolServer& s : lettered(9))
        lines << s.name + QStringLiteral(" — ") + s.command;
    EXPECT_EQ(f.dialog()->messageLabel()->text(), lines.join(u'\n'));
    EXPECT_EQ(f.dialog()->messageLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(f.buttonTexts(), QStringList({"Enable them and start", "Start without them", "Not now"}));
    EXPECT_TRUE(f.buttonsInOrder());
    QTest::mouseClick(f.dialog()->buttons()[0], Qt::LeftButton);
    EXPECT_EQ(f.calls, QStringList({"mcp enable "}));

    // A server without a command is listed by its name alone, without a dangling dash.
    f.holds.setMcpAsk(mcpAsk("T", {{"a", "run-a"}, {"b", ""}}));
    EXPECT_EQ(f.dialog()->messageLabel()->text(), QStringLiteral("a — run-a\nb"));
    QTest::mouseClick(f.dialog()->buttons()[1], Qt::LeftButton);
    // The fixture's list keeps growing over the whole test: index 0 is the enable from above, so
    // this skip is at 1 and the next at 2.
    EXPECT_EQ(f.calls.value(1), QStringLiteral("mcp skip T"));

    // Servers the engine could not list cannot be enabled; starting without them can.
    f.holds.setMcpAsk(mcpAsk("U"));
    EXPECT_EQ(f.dialog()->messageLabel()->text(),
              QStringLiteral("Could not read which MCP servers these are, so they cannot be enabled."));
    EXPECT_FALSE(f.dialog()->buttons()[0]->isEnabled());
    // A click on the disabled button has to go nowhere: the count stays at the two calls made
    // before, and the question stays open for the next button.
    QTest::mouseClick(f.dialog()->buttons()[0], Qt::LeftButton);
    EXPECT_EQ(f.calls.size(), 2);
    EXPECT_TRUE(f.dialog()->buttons()[1]->isEnabled());
    QTest::mouseClick(f.dialog()->buttons()[1], Qt::LeftButton);
    EXPECT_EQ(f.calls.value(2), QStringLiteral("mcp skip U"));
}

TEST(TaskPrompts, OneDialogAtATime)
{
    Fixture f;
    // Set before the uncommitted-changes question, so it is the one on screen although its title
    // says "Second". What is already showing wins.
    f.holds.setMcpAsk(mcpAsk("Second"));
    f.holds.setDirtyTreeAsk(dirtyAsk("First"));
    // The question on screen stays; the other waits its turn.
    ASSERT_EQ(f.prompts->shown(), Shown::McpTask);
    EXPECT_EQ(f.window.findChildren<TaskPromptDialog*>().size(), 1);
    // Dismissing one question brings up the waiting one at once, with no further change to the
    // holds by the test.
    QTest::keyClick(f.dialog(), Qt::Key_Escape);
    ASSERT_EQ(f.prompts->shown(), Shown::DirtyTask);
    EXPECT_TRUE(f.dialog()->titleLabel()->text().startsWith(QStringLiteral("“First”")));
    EXPECT_TRUE(f.holds.dirtyTreeAsk().has_value());

    // "Commit as me…" turns the question into the commit sheet for that task.
    QTest::mouseClick(f.dialog()->buttons()[1], Qt::LeftButton);
    ASSERT_EQ(f.prompts->shown(), Shown::CommitSheet);
    ASSERT_EQ(f.sheetsMade.size(), 1);
    // The sheet has to be made for the very request in the holds, compared by id, not for an
    // equal-looking copy with an id of its own.
    EXPECT_EQ(f.sheetsMade[0].id, f.holds.commitAsMe()->id);
    EXPECT_TRUE(f.prompts->dialog()->isVisible());
    EXPECT_EQ(f.prompts->dialog()->windowModality(), Qt::WindowModal);

    // A question arriving meanwhile waits for the sheet.
    f.holds.setMcpAsk(mcpAsk("Third"));
    EXPECT_EQ(f.prompts->shown(), Shown::CommitSheet);
    // Rejecting the sheet drops the commit request, and only then does the question that arrived
    // meanwhile get its turn.
    f.prompts->dialog()->reject();
    EXPECT_FALSE(f.holds.commitAsMe().has_value());
    EXPECT_EQ(f.prompts->shown(), Shown::McpTask);
}

TEST(TaskPrompts, ANewerRequestSurvivesTheOlderDialog)
{
    Fixture f;
    const DirtyTreeAsk first = dirtyAsk("Old");
    f.holds.setDirtyTreeAsk(first);
    // A guarded pointer, because the old dialog may be deleted when the next ask replaces it. The
    // check further down accepts either a deleted dialog or a hidden one.
    QPointer<QDialog> old = f.prompts->dialog();
    const DirtyTreeAsk second = dirtyAsk("New");
    f.holds.setDirtyTreeAsk(second);
    // The older dialog went without taking the newer question with it.
    ASSERT_TRUE(f.holds.dirtyTreeAsk().has_value());
    // Ids tell the two asks apart. A closing dialog that cleared the hold without comparing them
    // would throw away the newer question.
    EXPECT_EQ(f.holds.dirtyTreeAsk()->id, second.id);
    EXPECT_TRUE(!old || !old->isVisible());
    ASSERT_EQ(f.prompts->shown(), Shown::DirtyTask);
    EXPECT_TRUE(f.dialog()->titleLabel()->text().startsWith(QStringLiteral("“New”")));
    EXPECT_TRUE(f.calls.isEmpty());

    // The same for two commit requests: the second sheet stays and so does its request.
    f.holds.setDirtyTreeAsk(std::nullopt);
    // Two requests with ids of their own, so that replacing the first by the second counts as a
    // new request and calls the factory again.
    const CommitAsMeRequest a{QUuid::createUuid(), CommitAsMeRequest::TaskTarget{task("A")}, "/w", {}};
    const CommitAsMeRequest b{QUuid::createUuid(), CommitAsMeRequest::TaskTarget{task("B")}, "/w", {}};
    f.holds.setCommitAsMe(a);
    QPointer<QDialog> sheetA = f.prompts->dialog();
    ASSERT_TRUE(sheetA);
    f.holds.setCommitAsMe(b);
    ASSERT_TRUE(f.holds.commitAsMe().has_value());
    EXPECT_EQ(f.holds.commitAsMe()->id, b.id);
    ASSERT_EQ(f.sheetsMade.size(), 2);
    EXPECT_EQ(f.sheetsMade[1].id, b.id);
    // The new sheet has to be another object, not the first one reused for the second request.
    EXPECT_NE(f.prompts->dialog(), sheetA.data());
    // A sheet that committed cleared the request itself: it closes, nothing else is touched.
    f.holds.setCommitAsMe(std::nullopt);
    EXPECT_EQ(f.prompts->shown(), Shown::None);
}

TEST(TaskPrompts, WithoutASheetFactoryCommitRequestsAreLeftAlone)
{
    Fixture f(false);
    f.holds.setCommitAsMe(CommitAsMeRequest{QUuid::createUuid(), CommitAsMeRequest::TaskTarget{task("A")}, "/w", {}});
    // With no factory the request cannot be shown, so it must not take up the single place for a
    // dialog either: the question set next still appears.
    EXPECT_EQ(f.prompts->shown(), Shown::None);
    f.holds.setDirtyTreeAsk(dirtyAsk("T"));
    EXPECT_EQ(f.prompts->shown(), Shown::DirtyTask);
    QTest::keyClick(f.dialog(), Qt::Key_Escape);
    // Dismissing the question clears only its own hold; the commit request is still there for
    // whoever can handle it.
    EXPECT_TRUE(f.holds.commitAsMe().has_value());
}

} // namespace taskprompts
} // namespace orvane
