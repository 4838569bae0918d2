/*
 * Tests the store that keeps one JSON log per report, with the user's draft and past sendings, and
 * the rules that decide from it what may be sent. A log is filed under a key made from the
 * report's resolved path, and that key behind dec: is the reference that finds the report again.
 * Several tests write through one DecisionLogs and read through a second on the same folder,
 * because the first can answer from its cache. Others put damaged, partial or blocking files in
 * place and check that their content is kept. The last follows DecisionReview, which holds answers
 * back while a sending is unseen.
 */
#include "DecisionsTestSupport.h"

#include "decisions/DecisionLogs.h"
#include "decisions/DecisionReview.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvane::test {

namespace {

// The fixed time carries 250 ms so that a test can see that fractions of a second are kept.
// basedOn names the sending this one follows, if there is one.
DecisionSubmission sent(const char* id, DecisionAnswers answers, std::optional<QUuid> basedOn = std::nullopt)
{
    return {QUuid::fromString(QString::fromLatin1(id)), u("rev"), basedOn, std::move(answers),
            QDateTime::fromSecsSinceEpoch(1'740'823'200, QTimeZone::utc()).addMSecs(250), u("mac")};
}

// Written in lower case with braces, while the log files hold ids in upper case without braces;
// once parsed as QUuid, both forms are equal.
const char* const kFirstID = "{11111111-2222-4333-8444-555555555555}";
const char* const kSecondID = "{aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee}";

// A project reached through a linked folder, as "~/code" -> "/data/code" often is.
struct LinkedProject {
    QString real;
    QString linked;

    // The real path is made canonical because the temporary folder may itself lie behind a link,
    // and the tests compare it with resolved paths. The link lives in a second folder. Just
    // report.html is created, so other names in the project stand for pages that do not exist yet.
    explicit LinkedProject(const QString& name)
        : real(QFileInfo(makeTempDir(name)).canonicalFilePath())
        , linked(QDir(makeTempDir(name + u("-links"))).filePath(u("code")))
    {
        EXPECT_TRUE(QFile::link(real, linked));
        writeFile(QDir(real).filePath(u("report.html")), "<h1>Report</h1>");
    }
};

// The key is passed in, so that a test can also name the file of a key made in another way.
QString logFile(const DecisionsFixture& fixture, const QString& key)
{
    return QDir(fixture.logsFolder()).filePath(key + u(".json"));
}

QJsonObject fileObject(const QString& path)
{
    return parsed(readFile(path)).toObject();
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

TEST(DecisionLogs, KeysAndReferences)
{
    // 24 hex digits hold 12 bytes.
    static const QRegularExpression hex24(QStringLiteral("^[0-9a-f]{24}$"));
    const QString key = DecisionLogs::logKey(u("/p/reports/r.html"));
    EXPECT_TRUE(hex24.match(key).hasMatch()) << key.toStdString();
    // The dot goes, x/.. cancels itself and the double slash becomes one, which leaves
    // /p/reports/r.html.
    EXPECT_EQ(DecisionLogs::logKey(u("/p/./x/../reports//r.html")), key) << "the standardized path decides";
    // The case of one letter differs, and that makes it another report.
    EXPECT_NE(DecisionLogs::logKey(u("/p/reports/R.html")), key);

    DecisionsFixture fixture(u("log-refs"));
    DecisionLogs& logs = fixture.desk->logs();
    // Reloading a report not seen before also writes its file, which is what lets a later run
    // resolve the reference.
    const QString reference = logs.reloadLog(u("/p/reports/r.html"));
    EXPECT_EQ(reference, u("dec:") + key);
    EXPECT_TRUE(QFile::exists(QDir(fixture.logsFolder()).filePath(key + u(".json")))) << "a reference survives a restart";
    EXPECT_EQ(logs.logForReference(reference), u("/p/reports/r.html"));
    // Each is close to a good reference: upper-case digits, 23 digits, a key no log has, no
    // prefix, no key, a line break at the end and a space in front. The line break matters because
    // $ in a pattern also matches just before a final one.
    const std::vector<QString> unresolved{u("dec:") + key.toUpper(), u("dec:") + key.left(23), u("dec:") + QString(24, QLatin1Char('0')),
                                          key, u("dec:"), u("dec:") + key + u("\n"), u(" dec:") + key};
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
    // A report without a log gives a blank one that carries its path, with no chat, no draft flag
    // and no sendings.
    EXPECT_EQ(log, (DecisionAnswerLog{u("/p/r.html"), std::nullopt, {}, std::nullopt, {}}));
    log.chatID = QUuid::fromString(QString::fromLatin1(kSecondID));
    log.submissions.push_back(sent(kFirstID, {{{u("a"), u("Yes")}}, {}, {}}));
    // Based on the sending before it, so that one entry has basedOn and the other does not.
    log.submissions.push_back(sent(kSecondID, {}, log.submissions.back().id));
    logs.saveLog(log);

    const QByteArray bytes = readFile(QDir(fixture.logsFolder()).filePath(DecisionLogs::logKey(u("/p/r.html")) + u(".json")));
    EXPECT_FALSE(bytes.contains('\n'));
    const QJsonObject object = parsed(bytes).toObject();
    // The draft is written even when blank, while draftIsHis has no key as long as it is not set.
    EXPECT_EQ(keysOf(object), (QStringList{u("chatID"), u("draft"), u("reportPath"), u("submissions")}));
    EXPECT_EQ(object.value(u("chatID")).toString(), u("AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE"));
    const QJsonObject first = object.value(u("submissions")).toArray().at(0).toObject();
    const QJsonObject second = object.value(u("submissions")).toArray().at(1).toObject();
    EXPECT_FALSE(first.contains(u("basedOn")));
    EXPECT_EQ(second.value(u("basedOn")).toString(), u("11111111-2222-4333-8444-555555555555"));
    // The two numbers leave 762,516,000.25; the quarter is the 250 ms added in sent.
    EXPECT_DOUBLE_EQ(first.value(u("sentAt")).toDouble(), 1'740'823'200.25 - 978'307'200.0);

    DecisionLogs reread(fixture.logsFolder());
    EXPECT_EQ(reread.answerLog(u("/p/r.html")), log);
}

TEST(DecisionLogs, DraftsAreWrittenOnlyWhenTheyChange)
{
    DecisionsFixture fixture(u("log-draft"));
    DecisionLogs& logs = fixture.desk->logs();
    const QString report = u("/p/r.html");
    // version goes up by one for each change that is kept, so it shows whether a call did
    // anything.
    logs.saveDraft(std::nullopt, report);
    EXPECT_EQ(logs.version(), 0) << "clearing an empty draft that was never the user's";

    const DecisionAnswers draft{{{u("a"), u("Yes")}}, {}, u("note")};
    logs.saveDraft(draft, report);
    EXPECT_EQ(logs.version(), 1);
    logs.saveDraft(draft, report);
    EXPECT_EQ(logs.version(), 1) << "the same draft again";
    // A blank draft is not the same as nullopt: the first says that the user emptied the answers
    // and sets draftIsHis, the second drops the draft and the flag with it.
    logs.saveDraft(DecisionAnswers{}, report);
    EXPECT_EQ(logs.version(), 2) << "an empty draft of the user's own is kept";
    EXPECT_EQ(logs.answerLog(report).draftIsHis, true);
    logs.saveDraft(std::nullopt, report);
    EXPECT_EQ(logs.version(), 3);
    EXPECT_EQ(logs.answerLog(report).draftIsHis, std::nullopt);
}

TEST(DecisionLogs, AReportHasOneIdentityWhateverItIsCalled)
{
    const LinkedProject project(u("log-linked"));
    const QString report = QDir(project.real).filePath(u("report.html"));
    struct Case {
        const char* name;
        QString path;
        QString identity;
    };
    // In the last two cases the page does not exist, so the file itself cannot be resolved. The
    // link in the existing part of the path is still replaced and the rest is kept:
    // new/deeper/page.html stays as it is behind the real folder.
    const std::vector<Case> cases{
        {"the real path", report, report},
        {"through the link", project.linked + u("/report.html"), report},
        {"with dot segments through the link", project.linked + u("/./x/..//report.html"), report},
        {"a page not written yet", project.linked + u("/later.html"), project.real + u("/later.html")},
        {"in folders not made yet", project.linked + u("/new/deeper/page.html"), project.real + u("/new/deeper/page.html")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecisionLogs::canonical(c.path), c.identity) << c.name;
        // Equal keys mean one file on disk however the report was reached.
        EXPECT_EQ(DecisionLogs::logKey(c.path), DecisionLogs::logKey(c.identity)) << c.name;
    }

    // A draft kept through the link is the draft of the report opened by its real path,
    // also in the next run of the application.
    DecisionsFixture fixture(u("log-linked-state"));
    fixture.desk->logs().saveDraft(DecisionAnswers{{}, {}, u("through the link")}, project.linked + u("/report.html"));
    DecisionLogs next(fixture.logsFolder());
    const DecisionAnswerLog log = next.answerLog(report);
    EXPECT_EQ(log.draft.general, u("through the link"));
    EXPECT_EQ(log.reportPath, report);
    // A reference made through the link leads back to the real path, not to the name used to make
    // it.
    EXPECT_EQ(next.logForReference(next.reloadLog(project.linked + u("/report.html"))), report);
}

TEST(DecisionLogs, ALogFiledUnderTheNameOfALinkIsStillFound)
{
    const LinkedProject project(u("log-earlier"));
    const QString named = project.linked + u("/report.html");
    const QString report = QDir(project.real).filePath(u("report.html"));
    DecisionsFixture fixture(u("log-earlier-state"));
    // Earlier logs were filed by the path as it was named.
    const QString earlierKey =
        QString::fromLatin1(QCryptographicHash::hash(named.toUtf8(), QCryptographicHash::Sha256).left(12).toHex());
    DecisionAnswerLog earlier{named, std::nullopt, {}, std::nullopt, {sent(kFirstID, {{{u("a"), u("Yes")}}, {}, {}})}};
    QDir().mkpath(fixture.logsFolder());
    // Written straight to disk, because saveLog would file it under the resolved path's key.
    writeFile(logFile(fixture, earlierKey), compact(earlier.toJson()));

    // Asked by the name it was filed under, as the viewer does that opened it so before.
    DecisionLogs& logs = fixture.desk->logs();
    // The log comes back with the resolved path, though the file it was read from names the link.
    const DecisionAnswerLog log = logs.answerLog(named);
    ASSERT_EQ(log.submissions.size(), 1u) << "the history of the report is not split";
    EXPECT_EQ(log.reportPath, report);
    logs.saveDraft(DecisionAnswers{{}, {}, u("next")}, named);
    // A new store has no cache and is asked by the real path, so one sending here shows that
    // saving the draft carried the history over.
    EXPECT_EQ(DecisionLogs(fixture.logsFolder()).answerLog(report).submissions.size(), 1u);
    const QJsonObject filed = fileObject(logFile(fixture, DecisionLogs::logKey(report)));
    EXPECT_EQ(filed.value(u("reportPath")).toString(), report);
    EXPECT_EQ(filed.value(u("submissions")).toArray().size(), 1);
    EXPECT_TRUE(QFile::exists(logFile(fixture, earlierKey))) << "log files are never deleted";
}

TEST(DecisionLogs, ALogIsReadAsFarAsItCanBeAndWrittenBackWhole)
{
    const QString report = u("/p/r.html");
    const QJsonObject good = sent(kFirstID, {{{u("a"), u("Yes")}}, {}, {}}).toJson();
    const QJsonObject later = sent(kSecondID, {{{u("a"), u("Wait")}}, {}, {}}, QUuid::fromString(QString::fromLatin1(kFirstID))).toJson();
    // A sending with no answers and no time.
    const QJsonObject broken{{u("id"), u("99999999-2222-4333-8444-555555555555")}, {u("revision"), u("rev")}};
    const QJsonObject draft = DecisionAnswers{{}, {}, u("draft")}.toJson();
    // sendings, chat and draftNote are what a read of file should give; a part that cannot be read
    // shows there as absent or blank.
    struct Case {
        const char* name;
        QJsonObject file;
        std::size_t sendings;
        std::optional<QUuid> chat;
        QString draftNote;
    };
    // The first case has three sendings, the middle one without answers or time, so two come back;
    // it also holds a key, future, that has to survive a save. In the third case choices is a
    // number, so the draft reads as blank.
    const std::vector<Case> cases{
        {"one sending among others cannot be read",
         {{u("reportPath"), report}, {u("draft"), draft}, {u("submissions"), QJsonArray{good, broken, later}},
          {u("chatID"), u("AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE")}, {u("future"), QJsonObject{{u("kept"), true}}}},
         2, QUuid::fromString(QString::fromLatin1(kSecondID)), u("draft")},
        {"no draft", {{u("reportPath"), report}, {u("submissions"), QJsonArray{good}}}, 1, std::nullopt, QString()},
        {"a draft that cannot be read",
         {{u("reportPath"), report}, {u("draft"), QJsonObject{{u("choices"), 3}}}, {u("submissions"), QJsonArray{good}}},
         1, std::nullopt, QString()},
        {"a chat that is not an id",
         {{u("reportPath"), report}, {u("draft"), draft}, {u("submissions"), QJsonArray{good}}, {u("chatID"), u("chat")}},
         1, std::nullopt, u("draft")},
    };
    for (const Case& c : cases) {
        DecisionsFixture fixture(u("log-partial"));
        const QString file = logFile(fixture, DecisionLogs::logKey(report));
        QDir().mkpath(fixture.logsFolder());
        writeFile(file, compact(c.file));

        DecisionLogs& logs = fixture.desk->logs();
        const DecisionAnswerLog log = logs.answerLog(report);
        EXPECT_EQ(log.submissions.size(), c.sendings) << c.name;
        EXPECT_EQ(log.chatID, c.chat) << c.name;
        EXPECT_EQ(log.draft.general, c.draftNote) << c.name;
        // The broken sending does not end the reading: where two were read, the last is the one
        // that stands after it.
        EXPECT_EQ(log.lastSubmissionID(), QUuid::fromString(QString::fromLatin1(c.sendings > 1 ? kSecondID : kFirstID)))
            << c.name;

        // A save changes what it changes; everything it could not read goes back as it was.
        DecisionAnswerLog changed = log;
        // This is the one change made. The file must then equal the old one plus this key, with
        // the broken sending still in its place between the others.
        changed.draftIsHis = true;
        logs.saveLog(changed);
        QJsonObject expected = c.file;
        expected.insert(u("draftIsHis"), true);
        // A file without a draft gains a blank one, since a save writes the draft even then. A
        // draft that could not be read is already in expected and has to come back untouched.
        if (!expected.contains(u("draft")))
            expected.insert(u("draft"), DecisionAnswers{}.toJson());
        EXPECT_EQ(fileObject(file), expected) << c.name;
        // A file that can be read in part is not set aside.
        EXPECT_TRUE(QDir(fixture.logsFolder()).entryList({u("*.corrupt-*")}).isEmpty()) << c.name;
    }
}

TEST(DecisionLogs, WhatIsNotALogIsSetAsideBeforeItIsReplaced)
{
    const QString report = u("/p/r.html");
    // The third is valid JSON with a draft and sendings, but it does not name its report and is
    // treated like the other two.
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"not JSON", "{not json"},
        {"not an object", "[1,2]"},
        {"no report path", R"({"draft":{"choices":{},"comments":{},"general":""},"submissions":[]})"},
    };
    for (const auto& [name, bytes] : cases) {
        DecisionsFixture fixture(u("log-unreadable"));
        const QString file = logFile(fixture, DecisionLogs::logKey(report));
        QDir().mkpath(fixture.logsFolder());
        writeFile(file, bytes);
        DecisionLogs& logs = fixture.desk->logs();
        EXPECT_EQ(logs.answerLog(report), (DecisionAnswerLog{report, std::nullopt, {}, std::nullopt, {}})) << name;
        EXPECT_TRUE(logs.saveLog(logs.answerLog(report))) << name;
        // There is exactly one copy, with the original bytes, while the plain name now holds a
        // valid log.
        const QStringList aside = QDir(fixture.logsFolder()).entryList({DecisionLogs::logKey(report) + u(".json.corrupt-*")});
        ASSERT_EQ(aside.size(), 1) << name;
        EXPECT_EQ(readFile(QDir(fixture.logsFolder()).filePath(aside.first())), bytes) << name;
        EXPECT_EQ(fileObject(file).value(u("reportPath")).toString(), report) << name;
    }

    // A pipe under the log's name is neither read (which could block) nor written over.
    DecisionsFixture fixture(u("log-pipe"));
    const QString file = logFile(fixture, DecisionLogs::logKey(report));
    QDir().mkpath(fixture.logsFolder());
    // No writer opens this pipe, so a store that opened it for reading in the usual way would hang
    // the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    DecisionLogs& logs = fixture.desk->logs();
    EXPECT_EQ(logs.answerLog(report).submissions.size(), 0u);
    EXPECT_FALSE(logs.saveLog(logs.answerLog(report)));
    EXPECT_FALSE(logs.canKeep(report));
    // lstat looks at the entry itself without opening it, so the check cannot block, and it shows
    // that the pipe is still there.
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST(DecisionLogs, AWriteThatFailsIsReportedAndTriedAgain)
{
    DecisionsFixture fixture(u("log-retry"));
    DecisionLogs& logs = fixture.desk->logs();
    const QString report = u("/p/r.html");
    const QString file = logFile(fixture, DecisionLogs::logKey(report));
    // Read before the folder is put in the way, so the store starts from a blank log and not from
    // the obstacle.
    DecisionAnswerLog log = logs.answerLog(report);
    // Tests run as root: a folder in the way is what makes the write fail.
    ASSERT_TRUE(QDir().mkpath(file));
    // With a file inside, the folder cannot be removed as an empty one.
    writeFile(QDir(file).filePath(u("in-the-way")), "x");
    log.draft.general = u("kept");
    EXPECT_FALSE(logs.saveLog(log));
    EXPECT_FALSE(logs.canKeep(report));
    EXPECT_EQ(logs.answerLog(report).draft.general, u("kept")) << "the cache keeps what could not be written";

    // Nothing is saved again after this, so the store has to retry by itself while waitFor runs.
    // isFile is asked first because the file is missing until the retry succeeds.
    ASSERT_TRUE(orvane::test::removeTree(file));
    EXPECT_TRUE(waitFor("the writer to write the log again", [&] {
        return QFileInfo(file).isFile() && fileObject(file).value(u("draft")).toObject().value(u("general")).toString() == u("kept");
    }));
}

TEST(DecisionLogs, TheCacheOutlivesTheFileAndAnUnreadableFileIsSetAside)
{
    DecisionsFixture fixture(u("log-cache"));
    DecisionLogs& logs = fixture.desk->logs();
    const QString report = u("/p/r.html");
    logs.saveDraft(DecisionAnswers{{}, {}, u("kept")}, report);
    const QString file = QDir(fixture.logsFolder()).filePath(DecisionLogs::logKey(report) + u(".json"));
    // The file goes away without the store being told; the draft below can come only from its
    // cache.
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(logs.answerLog(report).draft.general, u("kept"));
    (void)logs.reloadLog(report);
    EXPECT_TRUE(QFile::exists(file)) << "the cached log is written back";

    // The first store still has the log in its cache, so a new one is needed to meet the damaged
    // file.
    writeFile(file, "{not json");
    DecisionLogs fresh(fixture.logsFolder());
    EXPECT_EQ(fresh.answerLog(report).draft, DecisionAnswers{});
    // Nothing was saved through the new store, so reading alone is enough to move the file aside.
    const QStringList aside = QDir(fixture.logsFolder()).entryList({DecisionLogs::logKey(report) + u(".json.corrupt-*")});
    ASSERT_EQ(aside.size(), 1) << "what could not be read is kept beside";
    EXPECT_EQ(readFile(QDir(fixture.logsFolder()).filePath(aside.first())), QByteArray("{not json"));
}

// A draft counts if it is not blank or if the user is the one who left it blank. Otherwise the
// last sending is the start, fitted to the current items, and without one the answers are blank.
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
    // In the second case the fitting leaves out b's Pluto, while a's Yes and the general note
    // stay.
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
    // The log has no sendings yet, so there is nothing to have seen and seen stays nullopt.
    review.open(log);
    EXPECT_TRUE(review.opened);
    EXPECT_EQ(review.seen, std::nullopt);
    const DecisionAnswers answers{{{u("a"), u("Yes")}}, {}, {}};
    EXPECT_FALSE(review.canSend({}, log, set->items)) << "blank answers";
    EXPECT_TRUE(review.canSend(answers, log, set->items));

    // Added to the log after the review was opened, as a sending from another place would be.
    log.submissions.push_back(sent(kFirstID, answers));
    // If a second open moved seen forward, the new sending would count as seen before anyone had
    // acknowledged it.
    review.open(log);
    EXPECT_EQ(review.seen, std::nullopt) << "a second open keeps what the first saw";
    ASSERT_NE(review.unseenSubmission(log), nullptr);
    // Wait differs from the Yes that was sent and may go once the sending is acknowledged, so the
    // unseen sending is all that holds it back here.
    EXPECT_FALSE(review.canSend(DecisionAnswers{{{u("a"), u("Wait")}}, {}, {}}, log, set->items))
        << "while a sending from elsewhere is unseen";

    // Moves seen to the last sending. After that the comparison decides: Yes equals what was sent
    // and is refused, Wait differs and may go.
    review.acknowledge(log);
    EXPECT_EQ(review.unseenSubmission(log), nullptr);
    EXPECT_FALSE(review.canSend(answers, log, set->items)) << "what was sent, unchanged";
    EXPECT_TRUE(review.canSend(DecisionAnswers{{{u("a"), u("Wait")}}, {}, {}}, log, set->items));
}

} // namespace orvane::test
