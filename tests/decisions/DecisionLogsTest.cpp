#include "DecisionsTestSupport.h"

#include "decisions/DecisionLogs.h"
#include "decisions/DecisionReview.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace orvane::test {

namespace {

DecisionSubmission sent(const char* id, DecisionAnswers answers, std::optional<QUuid> basedOn = std::nullopt)
{
    return {QUuid::fromString(QString::fromLatin1(id)), u("rev"), basedOn, std::move(answers),
            QDateTime::fromSecsSinceEpoch(1'740'823'200, QTimeZone::utc()).addMSecs(250), u("mac")};
}

const char* const kFirstID = "{11111111-2222-4333-8444-555555555555}";
const char* const kSecondID = "{aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee}";

} // namespace

TEST(DecisionLogs, KeysAndReferences)
{
    static const QRegularExpression hex24(QStringLiteral("^[0-9a-f]{24}$"));
    const QString key = DecisionLogs::logKey(u("/p/reports/r.html"));
    EXPECT_TRUE(hex24.match(key).hasMatch()) << key.toStdString();
    EXPECT_EQ(DecisionLogs::logKey(u("/p/./x/../reports//r.html")), key) << "the standardized path decides";
    EXPECT_NE(DecisionLogs::logKey(u("/p/reports/R.html")), key);

    DecisionsFixture fixture(u("log-refs"));
    DecisionLogs& logs = fixture.desk->logs();
    const QString reference = logs.reloadLog(u("/p/reports/r.html"));
    EXPECT_EQ(reference, u("dec:") + key);
    EXPECT_TRUE(QFile::exists(QDir(fixture.logsFolder()).filePath(key + u(".json")))) << "a reference survives a restart";
    EXPECT_EQ(logs.logForReference(reference), u("/p/reports/r.html"));
    const std::vector<QString> unresolved{u("dec:") + key.toUpper(), u("dec:") + key.left(23), u("dec:") + QString(24, QLatin1Char('0')),
                                          key, u("dec:")};
    for (const QString& bad : unresolved)
        EXPECT_EQ(logs.logForReference(bad), std::nullopt) << bad.toStdString();

    // Another run of the application finds the log on disk.
    DecisionLogs again(fixture.logsFolder());
    EXPECT_EQ(again.logForReference(reference), u("/p/reports/r.html"));
}

TEST(DecisionLogs, TheFileIsCompactWithUpperCaseIdsAndReferenceSeconds)
{
    DecisionsFixture fixture(u("log-file"));
    DecisionLogs& logs = fixture.desk->logs();
    DecisionAnswerLog log = logs.answerLog(u("/p/r.html"));
    EXPECT_EQ(log, (DecisionAnswerLog{u("/p/r.html"), std::nullopt, {}, std::nullopt, {}}));
    log.chatID = QUuid::fromString(QString::fromLatin1(kSecondID));
    log.submissions.push_back(sent(kFirstID, {{{u("a"), u("Yes")}}, {}, {}}));
    log.submissions.push_back(sent(kSecondID, {}, log.submissions.back().id));
    logs.saveLog(log);

    const QByteArray bytes = readFile(QDir(fixture.logsFolder()).filePath(DecisionLogs::logKey(u("/p/r.html")) + u(".json")));
    EXPECT_FALSE(bytes.contains('\n'));
    const QJsonObject object = parsed(bytes).toObject();
    EXPECT_EQ(keysOf(object), (QStringList{u("chatID"), u("draft"), u("reportPath"), u("submissions")}));
    EXPECT_EQ(object.value(u("chatID")).toString(), u("AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE"));
    const QJsonObject first = object.value(u("submissions")).toArray().at(0).toObject();
    const QJsonObject second = object.value(u("submissions")).toArray().at(1).toObject();
    EXPECT_FALSE(first.contains(u("basedOn")));
    EXPECT_EQ(second.value(u("basedOn")).toString(), u("11111111-2222-4333-8444-555555555555"));
    EXPECT_DOUBLE_EQ(first.value(u("sentAt")).toDouble(), 1'740'823'200.25 - 978'307'200.0);

    DecisionLogs reread(fixture.logsFolder());
    EXPECT_EQ(reread.answerLog(u("/p/r.html")), log);
}

TEST(DecisionLogs, DraftsAreWrittenOnlyWhenTheyChange)
{
    DecisionsFixture fixture(u("log-draft"));
    DecisionLogs& logs = fixture.desk->logs();
    const QString report = u("/p/r.html");
    logs.saveDraft(std::nullopt, report);
    EXPECT_EQ(logs.version(), 0) << "clearing an empty draft that was never the user's";

    const DecisionAnswers draft{{{u("a"), u("Yes")}}, {}, u("note")};
    logs.saveDraft(draft, report);
    EXPECT_EQ(logs.version(), 1);
    logs.saveDraft(draft, report);
    EXPECT_EQ(logs.version(), 1) << "the same draft again";
    logs.saveDraft(DecisionAnswers{}, report);
    EXPECT_EQ(logs.version(), 2) << "an empty draft of the user's own is kept";
    EXPECT_EQ(logs.answerLog(report).draftIsHis, true);
    logs.saveDraft(std::nullopt, report);
    EXPECT_EQ(logs.version(), 3);
    EXPECT_EQ(logs.answerLog(report).draftIsHis, std::nullopt);
}

TEST(DecisionLogs, TheCacheOutlivesTheFileAndAnUnreadableFileIsSetAside)
{
    DecisionsFixture fixture(u("log-cache"));
    DecisionLogs& logs = fixture.desk->logs();
    const QString report = u("/p/r.html");
    logs.saveDraft(DecisionAnswers{{}, {}, u("kept")}, report);
    const QString file = QDir(fixture.logsFolder()).filePath(DecisionLogs::logKey(report) + u(".json"));
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(logs.answerLog(report).draft.general, u("kept"));
    (void)logs.reloadLog(report);
    EXPECT_TRUE(QFile::exists(file)) << "the cached log is written back";

    writeFile(file, "{not json");
    DecisionLogs fresh(fixture.logsFolder());
    EXPECT_EQ(fresh.answerLog(report).draft, DecisionAnswers{});
    const QStringList aside = QDir(fixture.logsFolder()).entryList({DecisionLogs::logKey(report) + u(".json.corrupt-*")});
    ASSERT_EQ(aside.size(), 1) << "what could not be read is kept beside";
    EXPECT_EQ(readFile(QDir(fixture.logsFolder()).filePath(aside.first())), QByteArray("{not json"));
}

TEST(DecisionAnswerLog, StartingAnswersPreferTheUsersDraft)
{
    const auto set = DecisionSet::parse(threeItems());
    ASSERT_TRUE(set.has_value());
    const DecisionAnswers last{{{u("a"), u("Yes")}, {u("b"), u("Pluto")}}, {}, u("sent")};
    const DecisionAnswers draft{{{u("b"), u("Nova")}}, {}, {}};
    struct Case {
        const char* name;
        DecisionAnswers draft;
        std::optional<bool> his;
        bool sentBefore;
        DecisionAnswers expected;
    };
    const std::vector<Case> cases{
        {"nothing at all", {}, std::nullopt, false, {}},
        {"the last sending, fitted", {}, std::nullopt, true, {{{u("a"), u("Yes")}}, {}, u("sent")}},
        {"a draft not blank", draft, std::nullopt, true, draft},
        {"the user's empty draft", {}, true, true, {}},
    };
    for (const Case& c : cases) {
        DecisionAnswerLog log{u("/r.html"), std::nullopt, c.draft, c.his, {}};
        if (c.sentBefore)
            log.submissions.push_back(sent(kFirstID, last));
        EXPECT_EQ(log.startingAnswers(set->items), c.expected) << c.name;
    }
}

TEST(DecisionReview, SeenSendingsDecideWhetherAnswersMaySend)
{
    const auto set = DecisionSet::parse(threeItems());
    ASSERT_TRUE(set.has_value());
    DecisionAnswerLog log{u("/r.html"), std::nullopt, {}, std::nullopt, {}};
    DecisionReview review;
    review.open(log);
    EXPECT_TRUE(review.opened);
    EXPECT_EQ(review.seen, std::nullopt);
    const DecisionAnswers answers{{{u("a"), u("Yes")}}, {}, {}};
    EXPECT_FALSE(review.canSend({}, log, set->items)) << "blank answers";
    EXPECT_TRUE(review.canSend(answers, log, set->items));

    log.submissions.push_back(sent(kFirstID, answers));
    review.open(log);
    EXPECT_EQ(review.seen, std::nullopt) << "a second open keeps what the first saw";
    ASSERT_NE(review.unseenSubmission(log), nullptr);
    EXPECT_FALSE(review.canSend(DecisionAnswers{{{u("a"), u("Wait")}}, {}, {}}, log, set->items))
        << "while a sending from elsewhere is unseen";

    review.acknowledge(log);
    EXPECT_EQ(review.unseenSubmission(log), nullptr);
    EXPECT_FALSE(review.canSend(answers, log, set->items)) << "what was sent, unchanged";
    EXPECT_TRUE(review.canSend(DecisionAnswers{{{u("a"), u("Wait")}}, {}, {}}, log, set->items));
}

} // namespace orvane::test
