/*
 * Opens the changes sheet over a real git repository and worktree, with status and diff coming
 * from the store and git. The test commits two files, adds a worktree, saves a record of it,
 * changes files there and then waits for the sheet to load. The record has to be in the store
 * before the sheet opens, since the loads are given the store beside the copy. A second sheet gets
 * a copy under an id the store never received, and has to end up empty.
 */
#include "DetailTestSupport.h"

#include "automations/views/detail/DetailScreenRules.h"
#include "automations/views/detail/RunChangesSheet.h"
#include "automations/views/detail/StoredCopyLoads.h"
#include "persistence/WorkCopies.h"
#include "workcopies/WorkCopyGit.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace orvane::detailtest {
namespace {

// Runs git without a shell, with the arguments as a list, so spaces and quotes in paths arrive
// unchanged. The identity is passed on the command line, so commits work on a computer where none
// is configured. A failure is reported with git's own error text, and the trimmed output is still
// returned.
QString gitIn(const QString& folder, const QStringList& args)
{
    QProcess git;
    git.setWorkingDirectory(folder);
    git.start(u"git"_s, QStringList{u"-c"_s, u"user.email=t@example.org"_s, u"-c"_s, u"user.name=t"_s} + args);
    EXPECT_TRUE(git.waitForFinished(60000));
    EXPECT_EQ(git.exitCode(), 0) << args.join(u' ').toStdString() << git.readAllStandardError().toStdString();
    return QString::fromUtf8(git.readAllStandardOutput()).trimmed();
}

// The file is flushed and closed when f goes out of scope, so a git command started afterwards
// sees the whole text. A failed ASSERT leaves this helper only, not the test that called it.
void writeText(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// Loads that go to the store and git, as the running application's do.
class StoredLoadsNeighbours final : public AutomationDetailNeighbours {
public:
    explicit StoredLoadsNeighbours(const AutomationStore& store)
        : m_store(store)
    {
    }
    [[nodiscard]] bool offers(Offer) const override { return true; }
    void runAutomationNow(const QUuid&) override {}
    void approveRun(const QUuid&) override {}
    void prepareRun(const QUuid&) override {}
    void skipRun(const QUuid&) override {}
    void stopRun(const QUuid&) override {}
    void openRunChat(const AutomationRun&) override {}
    void mergeRunCopy(const AutomationRun&, Answer) override {}
    void discardRunCopy(const AutomationRun&, Answer) override {}
    void markRunHandled(const AutomationRun&, Answer) override {}
    void openRunReport(const AutomationRun&) override {}
    void openRunArtifacts(const AutomationRun&) override {}
    void revealRunCopy(const WorkCopy&) override {}
    std::optional<QString> deleteAutomation(const QUuid&) override { return std::nullopt; }
    [[nodiscard]] bool chatWantsAnswer(const AutomationRun&) const override { return false; }
    [[nodiscard]] std::optional<QString> stillWorkingRefusal(const AutomationRun&) const override { return std::nullopt; }
    [[nodiscard]] bool hasReport(const AutomationRun&) const override { return false; }
    [[nodiscard]] bool writingReport(const AutomationRun&) const override { return false; }
    [[nodiscard]] bool hasArtifacts(const AutomationRun&) const override { return false; }
    void copyState(const WorkCopy& copy, QObject* context, std::function<void(WorkCopyStatus)> done) override
    {
        StoredCopyLoads::status(m_store, copy, context, std::move(done));
    }
    void copyDiff(const WorkCopy& copy, QObject* context, std::function<void(QString)> done) override
    {
        StoredCopyLoads::diff(m_store, copy, context, std::move(done));
    }
    void showAutomations() override {}
    void postToast(ToastMessage) override {}
    void openAddress(const QUrl&) override {}

private:
    // Kept by reference, so the store has to outlive this object. In the test the fixture owns it
    // and is declared earlier, which makes it go last.
    const AutomationStore& m_store;
};

// A real repository under a path with spaces, quotes and "$(…)", a worktree copy of it with
// changes in three files (one new) over more than 4,000 lines.
TEST(StoredCopyLoads, ShowTheChangesOfARealWorktreeCopy)
{
    // The count is compared as English text below, so the language is fixed before the sheet
    // builds its labels.
    DetailLanguage english(u"en"_s);
    DetailFixture f(u"detail-git"_s);
    // If a shell ever read this path, the `$(…)` part would run and leave a file named "pwned".
    // The loop further down looks for it.
    const QString root = test::makeTempDir(u"detail git 'q' $(touch pwned)"_s);
    const QString repo = root + u"/repo"_s;
    QDir().mkpath(repo);
    gitIn(repo, {u"init"_s, u"-q"_s, u"-b"_s, u"main"_s});
    writeText(repo + u"/a.txt"_s, u"a\n"_s);
    writeText(repo + u"/b.txt"_s, u"b\n"_s);
    gitIn(repo, {u"add"_s, u"-A"_s});
    gitIn(repo, {u"commit"_s, u"-q"_s, u"-m"_s, u"start"_s});
    const QString folder = root + u"/copy"_s;
    gitIn(repo, {u"worktree"_s, u"add"_s, u"--quiet"_s, u"-b"_s, u"orvane/tidy"_s, folder, u"main"_s});

    WorkCopy copy;
    copy.id = QUuid::createUuid();
    copy.checkoutRoot = folder;
    copy.path = folder;
    copy.sourceRoot = repo;
    copy.sourcePath = repo;
    copy.branch = u"orvane/tidy"_s;
    copy.baseRef = u"main"_s;
    // The later commit goes onto the copy's branch, so main stays at this commit and remains the
    // base of the comparison.
    copy.baseSHA = gitIn(repo, {u"rev-parse"_s, u"main"_s});
    copy.state = WorkCopy::State::Waiting;
    WorkCopies::markCopy(WorkCopies::liveMark(copy.id), folder);
    f.store().saveWorkCopy(copy);

    QString many;
    // 4,200 added lines push the diff past kMaxLines, so the view's block count can show that the
    // text is cut exactly at the limit.
    for (int i = 0; i < 4200; ++i)
        many += u"line %1\n"_s.arg(i);
    writeText(folder + u"/a.txt"_s, many);
    writeText(folder + u"/b.txt"_s, u"<b>bold</b> & more\n"_s);
    writeText(folder + u"/new file.txt"_s, u"new\n"_s);
    // Leaves the three files in three states: a.txt changed but not committed, b.txt committed on
    // the copy's branch, and the new file untracked. A count of 3 therefore needs all of these
    // compared with the base, not just the last commit or the index.
    gitIn(folder, {u"add"_s, u"b.txt"_s});
    gitIn(folder, {u"commit"_s, u"-q"_s, u"-m"_s, u"b"_s});

    StoredLoadsNeighbours n(f.store());
    RunChangesSheet sheet(copy, std::nullopt, n);
    sheet.show();
    ASSERT_TRUE(test::waitFor("the diff", [&] { return sheet.diff().has_value(); }));
    ASSERT_TRUE(sheet.status());
    EXPECT_TRUE(sheet.status()->inspected);
    // Checks the plural form by itself first, so a wrong label below points at the sheet and not
    // at the translation.
    EXPECT_EQ(DetailScreenRules::counted("%lld changed files", 3, QLocale()), u"3 changed files"_s);
    EXPECT_EQ(sheet.findChild<QLabel*>(u"copyChanges.count"_s)->text(), u"3 changed files"_s);
    ASSERT_TRUE(sheet.diffView());
    EXPECT_EQ(sheet.diffView()->blockCount(), CopyChangesRules::kMaxLines);
    // The markup characters have to come through unescaped and uninterpreted.
    EXPECT_TRUE(sheet.diff()->contains(u"+<b>bold</b> & more"_s));
    for (const QString& where : {root, repo, folder, QDir::currentPath()})
        EXPECT_FALSE(QFile::exists(where + u"/pwned"_s)) << where.toStdString();

    // The record gone before the sheet loads: nothing to show and no count.
    f.store().markCopyRemoved(copy.id);
    // The folder still exists on disk; only the id is new. So the empty result comes from the
    // absent record, not from an absent folder.
    WorkCopy unknown = copy;
    unknown.id = QUuid::createUuid();
    RunChangesSheet gone(unknown, std::nullopt, n);
    gone.show();
    ASSERT_TRUE(test::waitFor("the empty diff", [&] { return gone.diff().has_value(); }));
    EXPECT_FALSE(gone.status()->inspected);
    // The count label is still created but hidden. isVisibleTo asks about it relative to the
    // sheet, whatever the state of the sheet's own window.
    EXPECT_FALSE(gone.findChild<QLabel*>(u"copyChanges.count"_s)->isVisibleTo(&gone));
    EXPECT_TRUE(gone.findChild<QLabel*>(u"copyChanges.nothing"_s));
}

} // namespace
} // namespace orvane::detailtest
