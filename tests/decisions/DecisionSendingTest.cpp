#include "DecisionsTestSupport.h"

#include "decisions/DecisionLogs.h"
#include "decisions/DecisionSending.h"
#include "persistence/TimeWords.h"

#include <QDir>

#include <gtest/gtest.h>

namespace orvane::test {

namespace {

// A report with decisions in a project folder, told to a chat through its binding.
struct SentReport {
    DecisionsFixture fixture;
    QString folder;
    QString report;
    Chat chat;
    DecisionSet set;

    explicit SentReport(const QString& name)
        : fixture(name)
        , folder(makeTempDir(name + u("-project")))
        , report(QDir(folder).filePath(u("report.html")))
    {
        writeFile(report, "<h1>Report</h1>");
        writeFile(QDir(folder).filePath(u("decisions.json")), threeItems());
        set = *DecisionSet::parse(threeItems());
        chat = fixture.chatWorkingIn(folder, u("run-1"), u("Launch chat"));
        fixture.model->conversations().noteReportPosted(chat.id, report);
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
