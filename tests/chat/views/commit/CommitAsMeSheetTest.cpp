/*
 * Drives the commit sheet through its stages against a fake services object that records what the
 * sheet asks and answers when a test says so. The path runs from opening, which asks for a
 * preview, through a preview with a passed scan and no secrets, which asks for an advice, to a
 * commit or a dismissal that lands in the fake's vectors. The tests read those vectors, the
 * sheet's stage and its visible texts at each step. Answers must come in that order, since an
 * advice call exists once a good preview has been delivered. The last test swaps the recording of
 * dismissals for a real model, to check which request gets cleared.
 */
#include "chat/commit/CommitSheetServices.h"
#include "chat/views/commit/CommitAsMeSheet.h"
#include "support/TestSupport.h"
#include "uncommitted/GatesTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

namespace orvane::test {
namespace {

using Stage = CommitReview::Stage;
using namespace std::chrono_literals;

// The sheet's world, played by the test: answers are handed back when the test says so.
struct FakeCommitServices final : CommitSheetServices {
    // One recorded question, kept with its callback so that a test can look at the sheet while it
    // still waits. The QPointer turns null when the context object is destroyed, which is how a
    // dead sheet is told from a living one.
    struct PreviewCall {
        QString folder;
        QPointer<QObject> context;
        std::function<void(const std::optional<CommitPreview>&)> done;
    };
    struct AdviceCall {
        CommitPreview preview;
        QString language;
        std::chrono::seconds limit{};
        QPointer<QObject> context;
        std::function<void(const std::optional<CommitAdvisor::Advice>&)> done;
    };
    std::vector<PreviewCall> previews;
    std::vector<AdviceCall> advices;
    std::vector<std::pair<CommitAsMeRequest, QString>> answers;
    std::vector<QUuid> closed;
    // Returned by adviceLanguage and expected again in the recorded advice call, so the first test
    // sees the language travel through the sheet.
    QString language = QStringLiteral("Ukrainian");
    // Empty by default, in which case a dismissal is just recorded. The replaced-sheet test sets
    // it to pass the id on to a real model.
    std::function<void(const QUuid&)> onClose;

    void commitPreview(const QString& folder, QObject* context,
                       std::function<void(const std::optional<CommitPreview>&)> done) override
    {
        // Nothing is answered here, so the sheet stays in Checking until answerPreview runs or its
        // own preview limit passes.
        previews.push_back({folder, context, std::move(done)});
    }
    void adviseCommit(const CommitPreview& preview, const QString& lang, std::chrono::seconds limit, QObject* context,
                      std::function<void(const std::optional<CommitAdvisor::Advice>&)> done) override
    {
        advices.push_back({preview, lang, limit, context, std::move(done)});
    }
    QString adviceLanguage() const override { return language; }
    void answerDirtyTaskGate(const CommitAsMeRequest& request, const QString& message) override
    {
        answers.emplace_back(request, message);
    }
    void closeCommitSheet(const QUuid& id) override
    {
        closed.push_back(id);
        if (onClose)
            onClose(id);
    }

    // Hands the preview back as the engine client would: only while its context lives.
    void answerPreview(const std::optional<CommitPreview>& preview)
    {
        // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
        // line. The check also keeps back() from being called on an empty vector.
        ASSERT_FALSE(previews.empty());
        if (previews.back().context)
            previews.back().done(preview);
    }
    void answerAdvice(const std::optional<CommitAdvisor::Advice>& advice)
    {
        // Fails when the sheet has not asked for an advice, for example because no good preview
        // was delivered first.
        ASSERT_FALSE(advices.empty());
        if (advices.back().context)
            advices.back().done(advice);
    }
};

// Builds a dirty tree whose total may exceed the files it lists: treeWith(3, 103) holds
// src/file0.cpp to src/file2.cpp but reports 103. An unborn tree gets no branch name, and an
// author of nullopt stands for a missing git identity.
DirtyTree treeWith(int listed, int total, bool unborn = false, std::optional<QString> author = QStringLiteral("Ann <ann@x>"))
{
    DirtyTree tree;
    tree.dirty = true;
    tree.unborn = unborn;
    tree.branch = unborn ? QString() : QStringLiteral("main");
    tree.digest = QStringLiteral("digest-1");
    tree.author = std::move(author);
    tree.total = total;
    for (int i = 0; i < listed; ++i)
        tree.files.push_back({QStringLiteral(" M"), QStringLiteral("src/file%1.cpp").arg(i)});
    return tree;
}

// Each call makes fresh ids, so two requests never compare equal by accident; a test that compares
// must keep its own copy.
CommitAsMeRequest chatRequest(DirtyTree tree)
{
    return CommitAsMeRequest{QUuid::createUuid(), CommitAsMeRequest::ChatTarget{QUuid::createUuid(), QUuid::createUuid()},
                             QStringLiteral("/work/p"), std::move(tree)};
}

// A preview that lets the commit open, unless secrets are passed in. It carries the digest that
// treeWith uses, and equal arguments give equal previews, so tests can compare against a second
// call.
CommitPreview okPreview(std::vector<QString> secrets = {})
{
    CommitPreview p;
    p.digest = QStringLiteral("digest-1");
    p.scan = QStringLiteral("ok");
    p.files = 2;
    p.secrets = std::move(secrets);
    p.diff = QStringLiteral("src/file0.cpp | 2 +-");
    return p;
}

// Concerns come first here because more tests set them, while the aggregate below takes title,
// body, concerns. The tags in the title would vanish or change the text if it were treated as
// markup.
CommitAdvisor::Advice advice(std::vector<QString> concerns = {}, QString body = {})
{
    return CommitAdvisor::Advice{QStringLiteral("Teach the parser <b>tags</b>"), std::move(body), std::move(concerns)};
}

// Owns a shown, active sheet for one test and the fake behind it. The sheet may delete itself on
// closing, so the pointer has to be checked or waited on after a commit or dismissal.
struct Sheet {
    std::shared_ptr<FakeCommitServices> services = std::make_shared<FakeCommitServices>();
    QPointer<CommitAsMeSheet> sheet;

    explicit Sheet(const CommitAsMeRequest& request, CommitSheetLimits limits = {})
    {
        sheet = new CommitAsMeSheet(request, services, nullptr, limits);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->show();
        sheet->activateWindow();
        // Focus checks and key clicks depend on the window being active, so the constructor waits
        // for it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(sheet));
    }
    // If the sheet already deleted itself the QPointer is null and delete does nothing. Otherwise
    // the sheet goes here, before the services member is released.
    ~Sheet() { delete sheet.data(); }

    bool has(const QString& text) const { return sheet && sheet->visibleTexts().contains(text); }
    // Needs a living sheet, as it has no null check, unlike has.
    void commitKeys(Qt::Key key = Qt::Key_Return) const { QTest::keyClick(sheet->messageField(), key, Qt::ControlModifier); }
};

TEST(CommitAsMeSheet, CommitsOnlyOnceTheScanPassedAndHandsTheRequestOverOnce)
{
    const CommitAsMeRequest request = chatRequest(treeWith(2, 2));
    Sheet s(request);
    ASSERT_EQ(s.services->previews.size(), 1u);
    EXPECT_EQ(s.services->previews[0].folder, QStringLiteral("/work/p"));
    EXPECT_EQ(s.sheet->review().stage, Stage::Checking);
    // The starting title is built from file names without their folders: src/file0.cpp and
    // src/file1.cpp become "file0.cpp, file1.cpp".
    EXPECT_EQ(s.sheet->messageField()->toPlainText(), QStringLiteral("WIP: file0.cpp, file1.cpp"));
    EXPECT_TRUE(s.sheet->messageField()->hasFocus());
    EXPECT_EQ(s.sheet->commitButton()->text(), QStringLiteral("Commit and send"));
    // Right after opening nothing has been checked: the keys commit nothing.
    EXPECT_FALSE(s.sheet->commitButton()->isEnabled());
    s.commitKeys();
    EXPECT_TRUE(s.services->answers.empty());

    s.services->answerPreview(okPreview());
    EXPECT_EQ(s.sheet->review().stage, Stage::Reading);
    ASSERT_EQ(s.services->advices.size(), 1u);
    EXPECT_EQ(s.services->advices[0].language, QStringLiteral("Ukrainian"));
    // No limits were passed to the constructor, so this pins the default advice limit.
    EXPECT_EQ(s.services->advices[0].limit, 90s);
    EXPECT_EQ(s.services->advices[0].preview, okPreview());
    // A late advice holds nothing back.
    EXPECT_TRUE(s.sheet->commitButton()->isEnabled());
    EXPECT_TRUE(s.has(u("Claude is reading the changes to name the commit and check what goes in…")));

    s.services->answerAdvice(advice({}, QStringLiteral("Body & %1")));
    // setPlainText reports a change too; the advice still counts as untouched.
    EXPECT_FALSE(s.sheet->edited());
    EXPECT_EQ(s.sheet->messageField()->toPlainText(), QStringLiteral("Teach the parser <b>tags</b>\n\nBody & %1"));
    EXPECT_TRUE(s.has(QStringLiteral("Claude wrote the title; change it if you like. Nothing here looks like it should stay out.")));

    s.commitKeys();
    ASSERT_EQ(s.services->answers.size(), 1u);
    EXPECT_EQ(s.services->answers[0].first, request);
    EXPECT_EQ(s.services->answers[0].second, QStringLiteral("Teach the parser <b>tags</b>\n\nBody & %1"));
    // Committing is no dismissal: the model clears its own request.
    EXPECT_TRUE(s.services->closed.empty());
    // Deletion on close is deferred to the event loop, so the pointer turns null some time after
    // the key press, not during it.
    ASSERT_TRUE(waitFor([&] { return s.sheet.isNull(); }));
}

TEST(CommitAsMeSheet, CtrlEnterCommitsAndASecondPressIsIgnored)
{
    Sheet s(chatRequest(treeWith(1, 1)));
    s.services->answerPreview(okPreview());
    // The later presses need a sheet to act on; with deletion on close the pointer could be null
    // by then.
    s.sheet->setAttribute(Qt::WA_DeleteOnClose, false);
    s.commitKeys(Qt::Key_Enter);
    s.commitKeys(Qt::Key_Return);
    // Calling commit directly skips the key handling, so the guard against a second answer has to
    // hold in commit itself.
    s.sheet->commit();
    EXPECT_EQ(s.services->answers.size(), 1u);
    EXPECT_EQ(s.services->answers[0].second, QStringLiteral("WIP: file0.cpp"));
}

TEST(CommitAsMeSheet, SecretsAskNoClaudeAndKeepTheButtonDisabled)
{
    Sheet s(chatRequest(treeWith(2, 2)));
    // The second path mixes tags, an ampersand and a %1 placeholder, so it comes through unchanged
    // only if it is neither rendered as rich text nor used as a format for arg.
    s.services->answerPreview(okPreview({QStringLiteral(".env"), QStringLiteral("keys/<b>id_rsa</b> & %1")}));
    EXPECT_EQ(s.sheet->review().stage, Stage::Secrets);
    EXPECT_TRUE(s.services->advices.empty());
    EXPECT_TRUE(s.has(QStringLiteral(".env")));
    EXPECT_TRUE(s.has(QStringLiteral("keys/<b>id_rsa</b> & %1")));
    // An edit makes the sheet weigh the button's state again, and that must not open a commit the
    // secrets have shut.
    QTest::keyClicks(s.sheet->messageField(), QStringLiteral(" more"));
    EXPECT_FALSE(s.sheet->commitButton()->isEnabled());
    s.commitKeys();
    EXPECT_TRUE(s.services->answers.empty());
}

TEST(CommitAsMeSheet, APreviewThatFailsOrIsGarbageOrUncheckedKeepsTheCommitShut)
{
    // Three ways to lack a passed scan: no preview at all, text that is no JSON, and a complete
    // preview whose scan did not end in "ok". All must end in Unchecked.
    const std::vector<std::optional<CommitPreview>> previews = {
        std::nullopt,
        CommitPreview::decode(QStringLiteral("Traceback: not json {")),
        [] {
            // Differs from the good preview in the scan field alone, so that field by itself must
            // keep the commit shut.
            CommitPreview p = okPreview();
            p.scan = QStringLiteral("timeout");
            return std::optional(p);
        }(),
    };
    for (const auto& preview : previews) {
        Sheet s(chatRequest(treeWith(1, 1)));
        s.services->answerPreview(preview);
        EXPECT_EQ(s.sheet->review().stage, Stage::Unchecked);
        EXPECT_TRUE(s.services->advices.empty());
        EXPECT_FALSE(s.sheet->commitButton()->isEnabled());
        EXPECT_TRUE(s.has(QStringLiteral("The changes could not be checked for keys and passwords, so they cannot be committed "
                                         "from here. Start without committing, or close this and try again.")));
        // This wording belongs to Unavailable, where the commit stays open; here it would
        // contradict the disabled button.
        EXPECT_FALSE(s.has(QStringLiteral("Claude could not be asked for a title, so this one is Orvane's own. The commit works the same.")));
        s.commitKeys();
        EXPECT_TRUE(s.services->answers.empty());
    }
}

TEST(CommitAsMeSheet, APreviewPastItsLimitIsUncheckedAndItsLateAnswerDropped)
{
    // The first limit is for the preview and the second for the advice. The fake never answers by
    // itself, so the stage can change only through the sheet's own 20 ms limit.
    Sheet s(chatRequest(treeWith(1, 1)), CommitSheetLimits{20ms, 90s});
    ASSERT_TRUE(waitFor([&] { return s.sheet->review().stage == Stage::Unchecked; }));
    // The sheet is still alive, so the fake does deliver this good preview; the sheet has to
    // discard it, or a timed-out check would open the commit.
    s.services->answerPreview(okPreview());
    EXPECT_EQ(s.sheet->review().stage, Stage::Unchecked);
    EXPECT_TRUE(s.services->advices.empty());
    EXPECT_FALSE(s.sheet->commitButton()->isEnabled());
}

TEST(CommitAsMeSheet, AnAdvicePastItsLimitLeavesOrvanesTitleAndTheCommitOpen)
{
    Sheet s(chatRequest(treeWith(1, 1)), CommitSheetLimits{60s, 20ms});
    s.services->answerPreview(okPreview());
    ASSERT_EQ(s.services->advices.size(), 1u);
    // The service takes whole seconds. Cutting 20 ms down would give 0, so the sheet is expected
    // to hand over at least 1 s while its own wait still ends after 20 ms.
    EXPECT_EQ(s.services->advices[0].limit, 1s);
    ASSERT_TRUE(waitFor([&] { return s.sheet->review().stage == Stage::Unavailable; }));
    EXPECT_TRUE(s.has(QStringLiteral("Claude could not be asked for a title, so this one is Orvane's own. The commit works the same.")));
    // Delivered after the limit, this must change neither the stage nor the title, even though the
    // message was never edited.
    s.services->answerAdvice(advice());
    EXPECT_EQ(s.sheet->review().stage, Stage::Unavailable);
    EXPECT_EQ(s.sheet->messageField()->toPlainText(), QStringLiteral("WIP: file0.cpp"));
    EXPECT_TRUE(s.sheet->commitButton()->isEnabled());
    // No advice at all ends the same way.
    Sheet t(chatRequest(treeWith(1, 1)));
    t.services->answerPreview(okPreview());
    t.services->answerAdvice(std::nullopt);
    EXPECT_EQ(t.sheet->review().stage, Stage::Unavailable);
    EXPECT_TRUE(t.sheet->commitButton()->isEnabled());
}

TEST(CommitAsMeSheet, ConcernsShowAsPlainTextAndNeedTheCheckbox)
{
    Sheet s(chatRequest(treeWith(1, 1)));
    s.services->answerPreview(okPreview());
    s.services->answerAdvice(advice({QStringLiteral("<img src=file:///etc/passwd> is large"), QStringLiteral("build/ & %1")}));
    EXPECT_TRUE(s.has(QStringLiteral("Worth a look before it goes in:")));
    EXPECT_TRUE(s.has(QStringLiteral("• <img src=file:///etc/passwd> is large")));
    EXPECT_TRUE(s.has(QStringLiteral("• build/ & %1")));
    // The box has to exist once there are concerns, and the following lines dereference it.
    ASSERT_NE(s.sheet->acknowledgeBox(), nullptr);
    EXPECT_FALSE(s.sheet->commitButton()->isEnabled());
    // The keys must obey the same condition as the button, or they would get round the checkbox.
    s.commitKeys();
    EXPECT_TRUE(s.services->answers.empty());
    s.sheet->acknowledgeBox()->click();
    EXPECT_TRUE(s.sheet->commitButton()->isEnabled());
    // Keeps the sheet, and with it the button, alive through the click that closes it.
    s.sheet->setAttribute(Qt::WA_DeleteOnClose, false);
    QTest::mouseClick(s.sheet->commitButton(), Qt::LeftButton);
    EXPECT_EQ(s.services->answers.size(), 1u);
}

TEST(CommitAsMeSheet, AMessageTypedBeforeTheAdviceStays)
{
    Sheet s(chatRequest(treeWith(1, 1)));
    // Selecting everything first makes the typing replace the starting title instead of adding to
    // it.
    s.sheet->messageField()->selectAll();
    QTest::keyClicks(s.sheet->messageField(), QStringLiteral("My own words"));
    EXPECT_TRUE(s.sheet->edited());
    s.services->answerPreview(okPreview());
    s.services->answerAdvice(advice());
    // The advice is still taken in and moves the stage on; just the text field is left alone.
    EXPECT_EQ(s.sheet->review().stage, Stage::Advised);
    EXPECT_EQ(s.sheet->messageField()->toPlainText(), QStringLiteral("My own words"));
    EXPECT_EQ(s.sheet->message(), QStringLiteral("My own words"));
}

TEST(CommitAsMeSheet, AnUnbornTreeKeepsInitialCommit)
{
    CommitAsMeRequest request = chatRequest(treeWith(3, 3, true));
    // The target decides the button's label: a chat gives "Commit and send", a task gives "Commit
    // and start".
    request.target = CommitAsMeRequest::TaskTarget{BacklogTask{}};
    Sheet s(request);
    EXPECT_TRUE(s.has(QStringLiteral("The first commit")));
    EXPECT_EQ(s.sheet->commitButton()->text(), QStringLiteral("Commit and start"));
    EXPECT_EQ(s.sheet->messageField()->toPlainText(), QStringLiteral("Initial commit"));
    EXPECT_TRUE(s.has(QStringLiteral("3 files, all in one commit.")));
    s.services->answerPreview(okPreview());
    // This advice brings a title and the field is unedited, yet "Initial commit" must stay, so an
    // unborn tree is a second reason, besides an edit, to keep the text.
    s.services->answerAdvice(advice());
    EXPECT_EQ(s.sheet->review().stage, Stage::Advised);
    EXPECT_EQ(s.sheet->messageField()->toPlainText(), QStringLiteral("Initial commit"));
}

TEST(CommitAsMeSheet, WithoutAGitIdentityOrWithABlankMessageNothingCommits)
{
    Sheet s(chatRequest(treeWith(1, 1, false, std::nullopt)));
    EXPECT_TRUE(s.has(QStringLiteral("Git does not know who you are here: user.name and user.email are not set. Set them, or "
                                     "start without committing.")));
    // The preview is good, so the missing author alone is what holds the button back.
    s.services->answerPreview(okPreview());
    EXPECT_FALSE(s.sheet->commitButton()->isEnabled());

    Sheet t(chatRequest(treeWith(1, 1)));
    EXPECT_TRUE(t.has(QStringLiteral("Author: Ann <ann@x>")));
    t.services->answerPreview(okPreview());
    t.sheet->messageField()->selectAll();
    // Three spaces replace the title, leaving a message that is not empty but blank, which must
    // count as nothing to commit.
    QTest::keyClicks(t.sheet->messageField(), QStringLiteral("   "));
    EXPECT_FALSE(t.sheet->commitButton()->isEnabled());
    QTest::keyClicks(t.sheet->messageField(), QStringLiteral("Fix  "));
    EXPECT_TRUE(t.sheet->commitButton()->isEnabled());
    t.sheet->setAttribute(Qt::WA_DeleteOnClose, false);
    t.sheet->commit();
    ASSERT_EQ(t.services->answers.size(), 1u);
    // The blank check must not alter the message: the three leading and two trailing spaces are
    // handed over as typed.
    EXPECT_EQ(t.services->answers[0].second, QStringLiteral("   Fix  "));
}

TEST(CommitAsMeSheet, TheFileListCountsTheUnlistedRest)
{
    // The remainder is the total minus the listed files, here 103 - 3 = 100. With 3 of 3 the line
    // must be left out, not shown as zero.
    Sheet s(chatRequest(treeWith(3, 103)));
    EXPECT_TRUE(s.has(u("103 files, all in one commit on “main”.")));
    EXPECT_TRUE(s.has(QStringLiteral("src/file2.cpp")));
    EXPECT_TRUE(s.has(QStringLiteral("and 100 more")));
    Sheet t(chatRequest(treeWith(3, 3)));
    EXPECT_FALSE(t.has(QStringLiteral("and 0 more")));
    // A long list scrolls within its own height.
    Sheet l(chatRequest(treeWith(150, 250)));
    auto* list = l.sheet->findChild<QScrollArea*>(QStringLiteral("commit.files"));
    ASSERT_NE(list, nullptr);
    // The visible area stays within 180 pixels while the content inside is taller, so the 150 rows
    // scroll instead of stretching the sheet.
    EXPECT_LE(list->height(), 180);
    EXPECT_GT(list->widget()->height(), 180);
    EXPECT_TRUE(l.has(QStringLiteral("and 100 more")));
}

TEST(CommitAsMeSheet, ClosingClearsOnlyItsOwnRequestAndDropsLateAnswers)
{
    // 0 presses Escape, 1 clicks the cancel button and 2 the close button; all three must report
    // the dismissal once, with the sheet's own id.
    for (const int way : {0, 1, 2}) {
        Sheet s(chatRequest(treeWith(1, 1)));
        // Read before closing, because the sheet is gone by the time the id is compared.
        const QUuid id = s.sheet->request().id;
        s.services->answerPreview(okPreview());
        if (way == 0)
            QTest::keyClick(s.sheet->messageField(), Qt::Key_Escape);
        else if (way == 1)
            s.sheet->cancelButton()->click();
        else
            s.sheet->closeButton()->click();
        ASSERT_TRUE(waitFor([&] { return s.sheet.isNull(); })) << way;
        EXPECT_EQ(s.services->closed, std::vector<QUuid>{id});
        // The advice of a closed sheet goes nowhere.
        s.services->answerAdvice(advice());
        EXPECT_TRUE(s.services->answers.empty());
    }
    // Closed before the preview came: it is never asked to advise.
    auto services = std::make_shared<FakeCommitServices>();
    auto* sheet = new CommitAsMeSheet(chatRequest(treeWith(1, 1)), services);
    sheet->show();
    // Deletion on close is not requested here, so the sheet outlives the rejection and the fake
    // still delivers the preview. The sheet itself must ignore it, where in the loop above the
    // dead context stops the answer.
    sheet->reject();
    services->answerPreview(okPreview());
    EXPECT_TRUE(services->advices.empty());
    EXPECT_EQ(services->closed.size(), 1u);
    delete sheet;
}

TEST(CommitAsMeSheet, TheFactoryMakesAWindowModalSheetForTheRequest)
{
    auto services = std::make_shared<FakeCommitServices>();
    const CommitAsMeSheet::Factory make = CommitAsMeSheet::factory(services);
    // Owns the dialog as its child and deletes it at the end of the test, so no explicit delete is
    // needed.
    QWidget parent;
    const CommitAsMeRequest request = chatRequest(treeWith(1, 1));
    QPointer<QDialog> dialog = make(request, &parent);
    auto* sheet = qobject_cast<CommitAsMeSheet*>(dialog.data());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->parentWidget(), &parent);
    EXPECT_EQ(sheet->request(), request);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
}

// Closing a sheet that a newer request replaced leaves the newer one to its own sheet.
TEST(CommitAsMeSheet, DismissingAReplacedSheetKeepsTheNewerRequest)
{
    GatesFixture f(QStringLiteral("commit-sheet-replaced"));
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.title = QStringLiteral("Ship");
    const DirtyTreeAsk ask{QUuid::createUuid(), task, QStringLiteral("/w"), treeOf(true, QStringLiteral("d"))};
    f.commit->requestCommitForTask(ask);
    // Copied out of the holder, since the second request below takes its place there.
    const CommitAsMeRequest first = *f.holds->commitAsMe();
    auto services = std::make_shared<FakeCommitServices>();
    // Forwards the dismissal to the model under test, which decides by id whether the held request
    // is cleared.
    services->onClose = [&](const QUuid& id) { f.commit->closeCommitSheet(id); };
    auto* older = new CommitAsMeSheet(first, services);
    older->show();
    // The same ask again yields a request with a new id, so the ids are what tells the two sheets
    // apart.
    f.commit->requestCommitForTask(ask);
    const CommitAsMeRequest second = *f.holds->commitAsMe();
    ASSERT_NE(second.id, first.id);
    auto* newer = new CommitAsMeSheet(second, services);
    newer->show();

    // Passes the first id while the holder has the second, so nothing may be cleared; rejecting
    // the newer sheet afterwards matches and empties the holder.
    older->reject();
    ASSERT_TRUE(f.holds->commitAsMe().has_value());
    EXPECT_EQ(f.holds->commitAsMe()->id, second.id);
    newer->reject();
    EXPECT_FALSE(f.holds->commitAsMe().has_value());
    delete older;
    delete newer;
}

} // namespace
} // namespace orvane::test
