#include "DecisionsTestSupport.h"

#include "decisions/DecisionLogs.h"
#include "decisions/DecisionSending.h"
#include "persistence/TimeWords.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvane::test {

namespace {

// A report with decisions in a project folder, told to a chat through its binding.
struct SentReport {
    DecisionsFixture fixture;
    QString folder;
    QString report;
    Chat chat;
    DecisionSet set;

    // The chat lists the report as `listed`, the sending names it as `named` (both the
    // report itself when empty).
    explicit SentReport(const QString& name, const QString& projectFolder = {}, const QString& listed = {},
                        const QString& named = {})
        : fixture(name)
        , folder(projectFolder.isEmpty() ? makeTempDir(name + u("-project")) : projectFolder)
        , report(named.isEmpty() ? QDir(folder).filePath(u("report.html")) : named)
    {
        writeFile(QDir(folder).filePath(u("report.html")), "<h1>Report</h1>");
        writeFile(QDir(folder).filePath(u("decisions.json")), threeItems());
        set = *DecisionSet::parse(threeItems());
        chat = fixture.chatWorkingIn(folder, u("run-1"), u("Launch chat"));
        fixture.model->conversations().noteReportPosted(chat.id, listed.isEmpty() ? report : listed);
    }

    [[nodiscard]] DecisionSending::Request request(DecisionAnswers answers, std::optional<QUuid> basedOn = std::nullopt,
                                                   QUuid id = QUuid::createUuid()) const
    {
        return {report, std::move(answers), set.revision, basedOn, id, u("mac")};
    }
    [[nodiscard]] DecisionAnswerLog log() const { return fixture.desk->logs().answerLog(report); }
};

DecisionAnswers choosing(const char* id, const char* label)
{
    return {{{QString::fromLatin1(id), QString::fromLatin1(label)}}, {}, {}};
}

} // namespace

TEST(DecisionSending, ASendingReachesTheChatAndIsRecorded)
{
    SentReport r(u("send-ok"));
    r.fixture.desk->logs().saveDraft(choosing("a", "Yes"), r.report);
    const QUuid id = QUuid::createUuid();
    const auto first = r.fixture.desk->sending().submit(
        r.request({{{u("a"), u("Yes")}, {u("b"), QString()}}, {{u("a"), u(" go ")}}, u(" soon ")}, std::nullopt, id));
    ASSERT_TRUE(first.has_value()) << first.error().message.toStdString();
    EXPECT_EQ(first->id, id);
    EXPECT_EQ(first->device, u("mac"));
    EXPECT_EQ(first->answers, (DecisionAnswers{{{u("a"), u("Yes")}}, {{u("a"), u("go")}}, u("soon")}));

    ASSERT_EQ(r.fixture.neighbours->sends.size(), 1u);
    const FakeDecisionNeighbours::Send& send = r.fixture.neighbours->sends.front();
    EXPECT_EQ(send.chatID, r.chat.id);
    EXPECT_EQ(send.productID, r.chat.productID);
    EXPECT_EQ(send.messageID, id);
    EXPECT_EQ(send.text, u("My decisions on “Launch plan”:\n"
                           "1. Ship the beta — Yes\n"
                           "   Comment: go\n"
                           "2. Pick a name — not decided — do not start it, ask me\n"
                           "3. Drop the old page — not decided — do not start it, ask me\n"
                           "\n"
                           "Overall: soon"));

    const DecisionAnswerLog log = r.log();
    EXPECT_EQ(log.chatID, r.chat.id);
    ASSERT_EQ(log.submissions.size(), 1u);
    EXPECT_EQ(log.submissions.front(), *first);
    EXPECT_EQ(log.draft, DecisionAnswers{}) << "the draft is gone once sent";
    EXPECT_EQ(log.draftIsHis, std::nullopt);

    // The same sending again, even after the file changed: the first comes back, nothing is sent.
    writeFile(QDir(r.folder).filePath(u("decisions.json")), threeItems("Changed"));
    const auto repeated = r.fixture.desk->sending().submit(r.request(choosing("a", "Wait"), std::nullopt, id));
    ASSERT_TRUE(repeated.has_value());
    EXPECT_EQ(*repeated, *first);
    EXPECT_EQ(r.fixture.neighbours->sends.size(), 1u);
}

TEST(DecisionSending, ACorrectionNamesTheTimeOfTheSendingItReplaces)
{
    SentReport r(u("send-fix"));
    const auto first = r.fixture.desk->sending().submit(r.request(choosing("a", "Yes")));
    ASSERT_TRUE(first.has_value());
    const auto second = r.fixture.desk->sending().submit(r.request(choosing("b", "Nova"), first->id));
    ASSERT_TRUE(second.has_value()) << second.error().message.toStdString();
    EXPECT_EQ(second->basedOn, first->id);
    ASSERT_EQ(r.fixture.neighbours->sends.size(), 2u);
    EXPECT_TRUE(r.fixture.neighbours->sends[1].text.startsWith(
        u("Corrected decisions on “Launch plan” (they replace the ones sent at %1):\n1. Ship the beta — not decided")
            .arg(TimeWords::shared().time(first->sentAt))))
        << r.fixture.neighbours->sends[1].text.toStdString();
    EXPECT_EQ(r.log().submissions.size(), 2u);
}

TEST(DecisionSending, RefusalsChangeNothing)
{
    SentReport r(u("send-refused"));
    const auto first = r.fixture.desk->sending().submit(r.request(choosing("a", "Yes")));
    ASSERT_TRUE(first.has_value());
    r.fixture.desk->logs().saveDraft(choosing("b", "Comet"), r.report);
    const DecisionAnswerLog before = r.log();
    const QString conflict =
        u("Decisions for this report were sent from another device meanwhile. Look at them before sending yours.");

    struct Case {
        const char* name;
        DecisionSending::Request request;
        DecisionRefusal refusal;
    };
    DecisionSending::Request staleRevision = r.request(choosing("a", "Wait"), first->id);
    staleRevision.revision = u("0123456789abcdef01234567");
    const std::vector<Case> cases{
        {"stale", staleRevision,
         {DecisionRefusal::Code::Stale, u("The report changed while it was open. Look at it again before sending.")}},
        {"based on nothing while a sending exists", r.request(choosing("a", "Wait")), {DecisionRefusal::Code::Conflict, conflict}},
        {"based on another sending", r.request(choosing("a", "Wait"), QUuid::createUuid()),
         {DecisionRefusal::Code::Conflict, conflict}},
        {"an option not offered", r.request(choosing("a", "Perhaps"), first->id),
         {DecisionRefusal::Code::Invalid, u("An answer names a choice this report does not offer.")}},
        {"only blanks", r.request({{{u("a"), QString()}}, {{u("b"), u("  ")}}, u("\n")}, first->id),
         {DecisionRefusal::Code::Invalid, u("Nothing is chosen or written yet.")}},
    };
    for (const Case& c : cases) {
        const auto result = r.fixture.desk->sending().submit(c.request);
        ASSERT_FALSE(result.has_value()) << c.name;
        EXPECT_EQ(result.error(), c.refusal) << c.name;
    }
    EXPECT_EQ(r.fixture.neighbours->sends.size(), 1u);
    EXPECT_EQ(r.log(), before);
}

TEST(DecisionSending, WithoutDecisionsOrChatItIsGone)
{
    const DecisionRefusal noChat{DecisionRefusal::Code::Gone, u("The chat this report belongs to is not there any more.")};
    {
        SentReport r(u("send-no-file"));
        QFile::remove(QDir(r.folder).filePath(u("decisions.json")));
        const auto result = r.fixture.desk->sending().submit(r.request(choosing("a", "Yes")));
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), (DecisionRefusal{DecisionRefusal::Code::Gone, u("The report's decisions are not there any more.")}));
    }
    {
        SentReport r(u("send-unlisted"));
        r.fixture.model->conversations().updateSession(r.chat.id, [](ChatSessionBinding& b) { b.reportPaths.clear(); });
        const auto result = r.fixture.desk->sending().submit(r.request(choosing("a", "Yes")));
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), noChat);
    }
    {
        SentReport r(u("send-not-ready"));
        r.fixture.neighbours->reachable = false;
        const auto result = r.fixture.desk->sending().submit(r.request(choosing("a", "Yes")));
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), (DecisionRefusal{DecisionRefusal::Code::Gone, u("Orvane is not ready yet.")}));
        EXPECT_TRUE(r.fixture.neighbours->sends.empty());
    }
    {
        SentReport r(u("send-no-product"));
        r.fixture.neighbours->answer = DecisionNeighbours::Sent::NoSuchProduct;
        const auto result = r.fixture.desk->sending().submit(r.request(choosing("a", "Yes")));
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), noChat);
        EXPECT_TRUE(r.log().submissions.empty()) << "a refused send records nothing, so it can be tried again";
        r.fixture.neighbours->answer = DecisionNeighbours::Sent::AlreadySent;
        EXPECT_TRUE(r.fixture.desk->sending().submit(r.request(choosing("a", "Yes"))).has_value());
    }
}

TEST(DecisionSending, ADecisionsFileIsReadOnlyAsAPlainFileOfBoundedSize)
{
    const DecisionRefusal gone{DecisionRefusal::Code::Gone, u("The report's decisions are not there any more.")};
    struct Case {
        const char* name;
        std::function<void(const QString&)> plant;
    };
    const std::vector<Case> cases{
        // Opening a pipe to read would wait for a writer that never comes.
        {"a pipe", [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
        // Valid decisions, padded past the bound: read whole, they would parse.
        {"a file past the bound", [](const QString& path) { writeFile(path, threeItems() + QByteArray(1024 * 1024, ' ')); }},
        {"a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }},
    };
    for (const Case& c : cases) {
        SentReport r(u("send-planted"));
        const QString decisions = QDir(r.folder).filePath(u("decisions.json"));
        ASSERT_TRUE(QFile::remove(decisions));
        c.plant(decisions);
        const auto result = r.fixture.desk->sending().submit(r.request(choosing("a", "Yes")));
        ASSERT_FALSE(result.has_value()) << c.name;
        EXPECT_EQ(result.error(), gone) << c.name;
        EXPECT_TRUE(r.fixture.neighbours->sends.empty()) << c.name;
    }
}

TEST(DecisionSending, TheReportIsTheSameThroughALinkedFolder)
{
    const QString real = QFileInfo(makeTempDir(u("send-linked"))).canonicalFilePath();
    const QString linked = QDir(makeTempDir(u("send-linked-links"))).filePath(u("code"));
    ASSERT_TRUE(QFile::link(real, linked));
    const QString realReport = QDir(real).filePath(u("report.html"));
    const QString linkedReport = linked + u("/report.html");
    struct Case {
        const char* name;
        QString listed;
        QString named;
    };
    // The request folder lists the page by its real path; a chat report may list it as named.
    const std::vector<Case> cases{
        {"listed by its real path, sent through the link", realReport, linkedReport},
        {"listed through the link, sent by its real path", linkedReport, realReport},
    };
    for (const Case& c : cases) {
        SentReport r(u("send-linked-state"), real, c.listed, c.named);
        const auto first = r.fixture.desk->sending().submit(r.request(choosing("a", "Yes")));
        ASSERT_TRUE(first.has_value()) << c.name << ": " << first.error().message.toStdString();
        EXPECT_EQ(r.fixture.neighbours->sends.size(), 1u) << c.name;
        // Whichever name the panel or the phone uses next, it sees this sending.
        for (const QString& path : {realReport, linkedReport}) {
            const DecisionAnswerLog log = r.fixture.desk->logs().answerLog(path);
            EXPECT_EQ(log.lastSubmissionID(), first->id) << c.name;
            EXPECT_EQ(log.chatID, r.chat.id) << c.name;
        }
        const QString otherName = c.named == realReport ? linkedReport : realReport;
        const auto repeated = r.fixture.desk->sending().submit(
            {otherName, choosing("a", "Wait"), r.set.revision, std::nullopt, first->id, u("phone")});
        ASSERT_TRUE(repeated.has_value()) << c.name;
        EXPECT_EQ(*repeated, *first) << c.name << ": the same sending by the other name is not sent twice";
        EXPECT_EQ(r.fixture.neighbours->sends.size(), 1u) << c.name;
    }
}

TEST(DecisionSending, AHistoryWithAnUnreadableSendingStillGuardsAgainstConflicts)
{
    SentReport r(u("send-partial"));
    const auto first = r.fixture.desk->sending().submit(r.request(choosing("a", "Yes")));
    ASSERT_TRUE(first.has_value());
    // The next run finds one sending it cannot read before the one it can.
    const QString file = QDir(r.fixture.logsFolder()).filePath(DecisionLogs::logKey(r.report) + u(".json"));
    QJsonObject object = parsed(readFile(file)).toObject();
    QJsonArray sendings = object.value(u("submissions")).toArray();
    sendings.prepend(QJsonObject{{u("id"), u("not an id")}});
    object.insert(u("submissions"), sendings);
    writeFile(file, QJsonDocument(object).toJson(QJsonDocument::Compact));

    DecisionLogs nextRun(r.fixture.logsFolder());
    DecisionSending sending(nextRun, r.fixture.model->conversations(), *r.fixture.neighbours);
    const auto unaware = sending.submit(r.request(choosing("a", "Wait")));
    ASSERT_FALSE(unaware.has_value()) << "a sending based on nothing while one was sent";
    EXPECT_EQ(unaware.error().code, DecisionRefusal::Code::Conflict);
    const auto correction = sending.submit(r.request(choosing("a", "Wait"), first->id));
    ASSERT_TRUE(correction.has_value()) << correction.error().message.toStdString();
    EXPECT_EQ(parsed(readFile(file)).toObject().value(u("submissions")).toArray().size(), 3)
        << "the unreadable sending is written back with the others";
}

TEST(DecisionSending, ASendingTheLogCannotKeepIsRefusedBeforeTheChatSeesIt)
{
    const DecisionRefusal cannotKeep{DecisionRefusal::Code::Gone,
                                     u("Orvane cannot save these answers: its decisions folder cannot be written.")};
    struct Case {
        const char* name;
        // Puts something in the way of the log and returns what takes it away again.
        std::function<std::function<void()>(SentReport&)> block;
    };
    // Tests run as root: only something in the way makes a write fail.
    const std::vector<Case> cases{
        {"a file where the decisions folder goes",
         [](SentReport& r) -> std::function<void()> {
             const QString folder = r.fixture.logsFolder();
             orvane::test::removeTree(folder);
             writeFile(folder, "in the way");
             return [folder] { QFile::remove(folder); };
         }},
        {"a folder where the report's log goes",
         [](SentReport& r) -> std::function<void()> {
             (void)r.log();
             const QString file = QDir(r.fixture.logsFolder()).filePath(DecisionLogs::logKey(r.report) + u(".json"));
             QFile::remove(file);
             QDir().mkpath(QDir(file).filePath(u("inside")));
             return [file] { orvane::test::removeTree(file); };
         }},
    };
    for (const Case& c : cases) {
        SentReport r(u("send-unkept"));
        const std::function<void()> unblock = c.block(r);
        const QUuid id = QUuid::createUuid();
        const auto refused = r.fixture.desk->sending().submit(r.request(choosing("a", "Yes"), std::nullopt, id));
        ASSERT_FALSE(refused.has_value()) << c.name;
        EXPECT_EQ(refused.error(), cannotKeep) << c.name;
        EXPECT_TRUE(r.fixture.neighbours->sends.empty()) << c.name;
        EXPECT_TRUE(r.log().submissions.empty()) << c.name;

        unblock();
        const auto sent = r.fixture.desk->sending().submit(r.request(choosing("a", "Yes"), std::nullopt, id));
        ASSERT_TRUE(sent.has_value()) << c.name << ": " << sent.error().message.toStdString();
        EXPECT_EQ(r.fixture.neighbours->sends.size(), 1u) << c.name;
        DecisionLogs nextRun(r.fixture.logsFolder());
        EXPECT_EQ(nextRun.answerLog(r.report).lastSubmissionID(), id) << c.name;
    }
}

TEST(DecisionSending, AMessageOfOnlyANoteListsEveryItemUndecided)
{
    const auto set = DecisionSet::parse(threeItems());
    ASSERT_TRUE(set.has_value());
    const QString text = DecisionSending::composeMessage(set->title, set->items,
                                                         DecisionAnswers{{}, {{u("c"), u("why?")}}, u("later")}, nullptr);
    EXPECT_EQ(text, u("My decisions on “Launch plan”:\n"
                      "1. Ship the beta — not decided — do not start it, ask me\n"
                      "2. Pick a name — not decided — do not start it, ask me\n"
                      "3. Drop the old page — not decided — do not start it, ask me\n"
                      "   Comment: why?\n"
                      "\n"
                      "Overall: later"));
}

} // namespace orvane::test
