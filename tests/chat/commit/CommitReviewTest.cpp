/*
 * Checks the rules behind the commit sheet without showing it: which stage a preview or an advice
 * leads to, when committing is allowed, and which texts appear. A preview is turned into a review
 * first, the advice then moves it to its final stage, and canCommit reads that stage together with
 * the author, the message and the acknowledged concerns. Most rules are written as tables of
 * cases, so a new rule is usually one more row. The last test compares the texts found in the
 * sources with the Ukrainian and Russian tables.
 */
#include "chat/commit/CommitReview.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTranslator>

namespace orvane::test {
namespace {

using Stage = CommitReview::Stage;

// Digest and file count are fixed, so a case can differ just in what decides the stage: scan
// result, secrets and diff.
CommitPreview previewOf(const QString& scan, std::vector<QString> secrets, const QString& diff)
{
    CommitPreview p;
    p.digest = QStringLiteral("d");
    p.scan = scan;
    p.files = 1;
    p.secrets = std::move(secrets);
    p.diff = diff;
    return p;
}

// Builds a review directly at a stage, without passing through afterPreview, so that canCommit can
// be tried on stages and concerns on their own.
CommitReview reviewAt(Stage stage, std::vector<QString> concerns = {})
{
    CommitReview r;
    r.stage = stage;
    r.advice.title = QStringLiteral("Title");
    r.advice.concerns = std::move(concerns);
    return r;
}

TEST(CommitReview, APreviewLeadsToItsStage)
{
    struct Case {
        std::optional<CommitPreview> preview;
        Stage stage;
    };
    const QString diff = QStringLiteral("a.txt | 1 +");
    // The scan word is compared exactly: "ok" with a diff gives Reading, while "OK" gives
    // Unchecked just as an empty word does. A missing preview is treated like a scan that did not
    // finish.
    const std::vector<Case> cases = {
        {std::nullopt, Stage::Unchecked},
        {previewOf("ok", {}, diff), Stage::Reading},
        // Secrets win whatever the scan says; Claude is not asked.
        {previewOf("ok", {".env"}, diff), Stage::Secrets},
        {previewOf("partial", {"id_rsa"}, diff), Stage::Secrets},
        // A scan that did not complete checked nothing.
        {previewOf("partial", {}, diff), Stage::Unchecked},
        {previewOf("", {}, diff), Stage::Unchecked},
        {previewOf("OK", {}, diff), Stage::Unchecked},
        // Checked, but nothing to show Claude.
        {previewOf("ok", {}, ""), Stage::Unavailable},
    };
    for (const Case& c : cases) {
        const CommitReview r = CommitReview::afterPreview(c.preview);
        EXPECT_EQ(r.stage, c.stage) << (c.preview ? c.preview->scan.toStdString() : "none");
        // The secrets have to survive into the review, since the preview itself is not part of it.
        if (c.stage == Stage::Secrets)
            EXPECT_EQ(r.secrets, c.preview->secrets);
    }
    // Missing advice does not send the review back to Unchecked: the scan has already passed, and
    // Unavailable still allows a commit, as the next test shows.
    EXPECT_EQ(CommitReview::afterAdvice(std::nullopt).stage, Stage::Unavailable);
    const CommitAdvisor::Advice advice{QStringLiteral("Add a"), QString(), {QStringLiteral("big file")}};
    const CommitReview advised = CommitReview::afterAdvice(advice);
    EXPECT_EQ(advised.stage, Stage::Advised);
    EXPECT_EQ(advised.advice, advice);
    EXPECT_TRUE(advised.hasConcerns());
}

TEST(CommitReview, CommitOnlyAfterAPassedScanWithAnAuthorAMessageAndConcernsSeen)
{
    struct Case {
        CommitReview review;
        bool author;
        QString message;
        bool acknowledged;
        bool can;
    };
    const QString msg = QStringLiteral("WIP: a");
    // The first three rows have an author, a message and acknowledged concerns, so the stage alone
    // is what refuses them. Further down, two concerns refuse the commit until they are
    // acknowledged, while Advised without concerns needs no acknowledgement. A message of spaces,
    // newline and tab counts as blank, but "  Fix  \n" passes because text remains once the edges
    // are ignored.
    const std::vector<Case> cases = {
        // Nothing checked yet, the preview failed, or secrets: never.
        {reviewAt(Stage::Checking), true, msg, true, false},
        {reviewAt(Stage::Unchecked), true, msg, true, false},
        {reviewAt(Stage::Secrets), true, msg, true, false},
        // Passed scan: the advice may be late or missing.
        {reviewAt(Stage::Reading), true, msg, false, true},
        {reviewAt(Stage::Unavailable), true, msg, false, true},
        {reviewAt(Stage::Advised), true, msg, false, true},
        {reviewAt(Stage::Advised, {"a", "b"}), true, msg, false, false},
        {reviewAt(Stage::Advised, {"a", "b"}), true, msg, true, true},
        // No author, or a blank message.
        {reviewAt(Stage::Advised), false, msg, true, false},
        {reviewAt(Stage::Reading), true, QStringLiteral(" \n\t "), false, false},
        {reviewAt(Stage::Reading), true, QString(), false, false},
        {reviewAt(Stage::Reading), true, QStringLiteral("  Fix  \n"), false, true},
    };
    // The cases have no names, so a failure is located by its row, counted from 0.
    int row = 0;
    for (const Case& c : cases) {
        CommitSheetState s;
        s.hasAuthor = c.author;
        s.message = c.message;
        s.review = c.review;
        s.concernsAcknowledged = c.acknowledged;
        EXPECT_EQ(canCommit(s), c.can) << "row " << row;
        ++row;
    }
}

TEST(CommitReview, AdviceLanguageFollowsTheInterfaceSettingThenTheActiveCode)
{
    struct Case {
        AppLanguage setting;
        const char* code;
        const char* name;
    };
    // An explicit setting wins over the code: En with "uk_UA" gives English. With System the code
    // decides by its language part, whatever the case or region, so "RU" and "uk_UA" both match.
    // Codes without a wording of their own, such as "de_DE", the empty one or the single letter
    // "u", fall back to English.
    const std::vector<Case> cases = {
        {AppLanguage::En, "uk_UA", "English"},   {AppLanguage::Uk, "en_US", "Ukrainian"},
        {AppLanguage::Ru, "uk", "Russian"},      {AppLanguage::System, "uk_UA", "Ukrainian"},
        {AppLanguage::System, "RU", "Russian"},  {AppLanguage::System, "de_DE", "English"},
        {AppLanguage::System, "", "English"},    {AppLanguage::System, "u", "English"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(commitAdviceLanguage(c.setting, QString::fromLatin1(c.code)), QString::fromLatin1(c.name)) << c.code;
}

TEST(CommitReview, AdviceFillsOnlyAnUntouchedMessageOfATreeWithCommits)
{
    const CommitAdvisor::Advice bare{QStringLiteral("Add parser"), QString(), {}};
    const CommitAdvisor::Advice withBody{QStringLiteral("Add parser"), QStringLiteral("It reads <b>tags</b>."), {}};
    // Without a body the message is the title alone, with no trailing blank line; with a body, one
    // empty line separates the two. Markup-like text such as <b> goes into the message unchanged.
    EXPECT_EQ(messageFromAdvice(bare, CommitMessageField::Untouched, CommitBranch::Born), QStringLiteral("Add parser"));
    EXPECT_EQ(messageFromAdvice(withBody, CommitMessageField::Untouched, CommitBranch::Born), QStringLiteral("Add parser\n\nIt reads <b>tags</b>."));
    // No value means the field is left as it is, which protects what the user typed. A branch
    // without a commit yet gets no suggestion either, even when the field is untouched.
    EXPECT_EQ(messageFromAdvice(withBody, CommitMessageField::Edited, CommitBranch::Born), std::nullopt);
    EXPECT_EQ(messageFromAdvice(withBody, CommitMessageField::Untouched, CommitBranch::Unborn), std::nullopt);
}

TEST(CommitReview, FileLinesCountTheTotalAndTheUnlistedRest)
{
    DirtyTree tree;
    // The total is kept apart from the file list because the list may be shorter than the tree.
    // Here both are 3, so there is no line about unlisted files.
    tree.total = 3;
    tree.files = {{" M", "a"}, {"M ", "b"}, {"??", "c"}};
    EXPECT_EQ(commitFilesLine(tree), QStringLiteral("3 files, all in one commit."));
    // A branch name may itself hold a placeholder or markup. It has to come out literally, so it
    // must not be scanned again for %@ after being inserted.
    tree.branch = QStringLiteral("feature/%@ & <b>");
    EXPECT_EQ(commitFilesLine(tree), u("3 files, all in one commit on “feature/%@ & <b>”."));
    EXPECT_EQ(commitUnlistedLine(tree), std::nullopt);
    // The list mixes a change that is staged ("M "), one that is not (" M") and an untracked file,
    // which calls for the notice. With the staged file alone, a few lines down, the notice goes
    // away.
    EXPECT_TRUE(commitPartlyStagedLine(tree).has_value());
    tree.files = {{"M ", "b"}};
    EXPECT_FALSE(commitPartlyStagedLine(tree).has_value());
    tree.total = 101;
    // 101 files in total less the 1 listed leaves 100.
    EXPECT_EQ(commitUnlistedLine(tree), QStringLiteral("and 100 more"));
}

// Every text of the commit sheet has its Ukrainian and Russian wording, the counted ones in
// their plural forms.
TEST(CommitReview, TablesAreComplete)
{
    const QStringList logic = uiTextKeys(QStringLiteral("src/chat/commit"));
    const QStringList sheet = uiTextKeys(QStringLiteral("src/chat/views/commit"));
    // A lower bound keeps the test honest: if the folder moved and no keys were found, the
    // comparison below would pass with nothing compared.
    ASSERT_GE(logic.size(), 5);
    ASSERT_GE(sheet.size(), 8);
    // The counted texts are added by hand, so a new counted text has to be added here as well to
    // be checked.
    const QStringList counted = {QStringLiteral("%lld files, all in one commit."), u("%lld files, all in one commit on “%@”."),
                                 QStringLiteral("and %lld more")};
    for (const char* language : {"uk", "ru"}) {
        const QString code = QString::fromLatin1(language);
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/chat_commit_%1.qm").arg(code), logic + counted), QStringList()) << language;
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/chat_commit_sheet_%1.qm").arg(code), sheet), QStringList()) << language;
        // Loaded but not installed, so the lookups below ask this table directly and the language
        // of the other tests stays untouched.
        QTranslator table;
        ASSERT_TRUE(table.load(QStringLiteral(":/i18n/chat_commit_%1.qm").arg(code)));
        // Two, five and twenty-one files take different forms in both languages.
        const QString two = table.translate("orvane", "%lld files, all in one commit.", nullptr, 2);
        const QString five = table.translate("orvane", "%lld files, all in one commit.", nullptr, 5);
        // The count is 21, which takes the same plural form as 1 in both languages, since it ends
        // in 1 and is not 11. It therefore has to differ from the form for 5.
        const QString one = table.translate("orvane", "%lld files, all in one commit.", nullptr, 21);
        EXPECT_NE(two, five) << language;
        EXPECT_NE(one, five) << language;
    }
}

} // namespace
} // namespace orvane::test
