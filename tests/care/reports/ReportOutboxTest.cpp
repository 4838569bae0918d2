/*
 * Runs ReportOutbox with its network transport against a LoopbackRelay and compares three views of
 * the same reports: the pending list, the JSON file and the requests received. Tests enqueue
 * numbered reports, start a pass with flush() and wait for its callback, which gives the number
 * delivered. A pass sends one report at a time, oldest first, so the order of the scripted
 * statuses decides the fate of each report. Where a test needs to act in the middle of a pass, it
 * scripts no status, waits until the relay holds the request and answers it by hand.
 */
#include "care/reports/ReportOutbox.h"

#include "LoopbackRelay.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace orvane;
using orvane::test::LoopbackRelay;
using orvane::test::waitFor;

namespace {

// The number sets the id and the message, and no clock or random value is used, so two calls with
// the same arguments give the same key and the same encoded bytes. A different outcome with the
// same number gives a different key.
IncidentReport report(int n, const QString& outcome = QStringLiteral("not_fixed"))
{
    IncidentReport r;
    r.id = QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
    r.code = QStringLiteral("chat.undelivered");
    r.fingerprint = QStringLiteral("0123456789abcdef");
    r.message = QStringLiteral("report %1").arg(n);
    r.outcome = outcome;
    r.app = QStringLiteral("0.1.0 (?)");
    r.engine = QStringLiteral("dev");
    r.os = QStringLiteral("12.0.0");
    r.channel = QStringLiteral("production");
    r.language = QStringLiteral("en");
    r.arch = QStringLiteral("x86_64");
    return r;
}

// Nothing here makes the state folder, so saving the first report also covers creating the folder
// of the file.
QString outboxFile(const char* name)
{
    return QDir(test::makeTempDir(QString::fromLatin1(name))).filePath(QStringLiteral("state/report-outbox.json"));
}

// Called twice with one path, it gives a second outbox that knows only what the first one wrote to
// disk.
std::unique_ptr<ReportOutbox> outboxAt(const QString& file)
{
    return std::make_unique<ReportOutbox>(file, std::make_unique<NetworkReportTransport>());
}

// The messages of the records in the file, in order; empty when there is no file.
QStringList messagesInFile(const QString& file)
{
    QStringList messages;
    // A record without a message still adds an empty string, so the length of the list stays the
    // number of records.
    for (const QJsonValue& v : QJsonDocument::fromJson(test::readFile(file)).array())
        messages.append(v.toObject().value(QLatin1String("message")).toString());
    return messages;
}

QStringList messagesPending(const ReportOutbox& outbox)
{
    QStringList messages;
    for (const IncidentReport& r : outbox.pending())
        messages.append(r.message);
    return messages;
}

// Starts a pass and waits for its callback. If none comes, the result is -100, which no test
// expects, so a lost callback is not mistaken for a pass that delivered 0.
int flushed(ReportOutbox& outbox, const std::optional<QUrl>& endpoint)
{
    std::optional<int> delivered;
    outbox.flush(endpoint, [&delivered](int n) { delivered = n; });
    EXPECT_TRUE(waitFor("the pass to end", [&] { return delivered.has_value(); }));
    return delivered.value_or(-100);
}

} // namespace

TEST(ReportOutbox, AnswersDecideWhatStaysPendingAndThePassStopsAtTheFirstFailure)
{
    struct Case {
        const char* name;
        int reports;
        std::vector<int> answers;
        int delivered;
        QStringList left;
    };
    // In the first case 201 removes report 1 and counts it, 422 removes report 2 without counting
    // it, and 503 ends the pass with report 3 kept and report 4 not tried: 1 delivered, 2 left. In
    // the third, 400, 413 and 415 each drop a report and 204 delivers the last, so the count is 1
    // and nothing is left.
    const Case cases[] = {
        {"created, refused, unavailable", 4, {201, 422, 503}, 1, {"report 3", "report 4"}},
        {"ok, then a server error", 3, {200, 500}, 1, {"report 2", "report 3"}},
        {"refused for good in every form", 4, {400, 413, 415, 204}, 1, {}},
        {"a redirect is not followed", 2, {302}, 0, {"report 1", "report 2"}},
        {"unauthorised", 2, {401}, 0, {"report 1", "report 2"}},
    };
    for (const Case& c : cases) {
        LoopbackRelay relay;
        // script() takes an initializer list, which cannot be made from a vector, so the statuses
        // are added one by one.
        for (int status : c.answers)
            relay.script({status});
        const QString file = outboxFile(c.name);
        auto outbox = outboxAt(file);
        for (int n = 1; n <= c.reports; ++n)
            outbox->enqueue(report(n));

        EXPECT_EQ(flushed(*outbox, relay.url()), c.delivered) << c.name;
        // As many requests as statuses means that the pass reached the last answer and sent
        // nothing after it.
        EXPECT_EQ(relay.requests().size(), static_cast<qsizetype>(c.answers.size())) << c.name;
        EXPECT_EQ(messagesPending(*outbox), c.left) << c.name;
        EXPECT_EQ(messagesInFile(file), c.left) << c.name;
        // The file exists exactly while something is pending; an emptied outbox removes it and
        // does not write an empty list.
        EXPECT_EQ(QFile::exists(file), !c.left.isEmpty()) << c.name;
        EXPECT_FALSE(outbox->sending()) << c.name;
    }
}

TEST(ReportOutbox, EachRequestIsOnePlainJsonPostOfOneRecord)
{
    LoopbackRelay relay;
    relay.script({201});
    auto outbox = outboxAt(outboxFile("outbox-request"));
    outbox->enqueue(report(7));
    ASSERT_EQ(flushed(*outbox, relay.url()), 1);
    ASSERT_EQ(relay.requests().size(), 1);
    const LoopbackRelay::Request& request = relay.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/reports");
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    EXPECT_FALSE(request.headers.contains("authorization"));
    EXPECT_FALSE(request.headers.contains("cookie"));
    // The body is the encoded record itself, without the array that surrounds the records in the
    // file.
    EXPECT_EQ(request.body, report(7).encode());
}

TEST(ReportOutbox, AHangPastTheTimeOutEndsThePassAndKeepsTheReport)
{
    LoopbackRelay relay; // answers nothing
    const QString file = outboxFile("outbox-hang");
    auto outbox = outboxAt(file);
    // Keeps the hang short, as the silent relay makes this test wait for the full time-out.
    outbox->setTimeout(std::chrono::milliseconds(300));
    outbox->enqueue(report(1));
    outbox->enqueue(report(2));

    std::optional<int> delivered;
    outbox->flush(relay.url(), [&delivered](int n) { delivered = n; });
    // Two reports are pending but only one request is held: the second is not sent before the
    // first has its answer.
    ASSERT_TRUE(waitFor("the request to arrive", [&] { return relay.held() == 1; }));
    EXPECT_TRUE(outbox->sending());
    // A second pass while one runs gives 0 at once and sends nothing.
    std::optional<int> second;
    outbox->flush(relay.url(), [&second](int n) { second = n; });
    // Checked without waiting, so the refused pass has to call back inside flush().
    EXPECT_EQ(second, 0);

    ASSERT_TRUE(waitFor("the time-out", [&] { return delivered.has_value(); }));
    EXPECT_EQ(*delivered, 0);
    // The time-out ends the pass like a failed answer: report 2 is not tried, and both reports
    // stay in their old order.
    EXPECT_EQ(relay.requests().size(), 1);
    EXPECT_EQ(messagesPending(*outbox), (QStringList{"report 1", "report 2"}));
    EXPECT_EQ(messagesInFile(file), (QStringList{"report 1", "report 2"}));
}

TEST(ReportOutbox, DiscardingDuringAPassLeavesNothingForTheAnswerToTouch)
{
    LoopbackRelay relay;
    const QString file = outboxFile("outbox-discard");
    auto outbox = outboxAt(file);
    outbox->enqueue(report(1));
    outbox->enqueue(report(2));
    std::optional<int> delivered;
    outbox->flush(relay.url(), [&delivered](int n) { delivered = n; });
    ASSERT_TRUE(waitFor("the request to arrive", [&] { return relay.held() == 1; }));

    // Report 1 is in flight at this point, so the pass still has an answer to come for a report
    // that is no longer in the list.
    outbox->discardAll();
    EXPECT_FALSE(QFile::exists(file));
    // A 503 normally keeps the report. Here it must neither bring report 1 back nor write the file
    // again, and the callback still has to come, with 0.
    relay.answerHeld(503);
    ASSERT_TRUE(waitFor("the answer", [&] { return delivered.has_value(); }));
    EXPECT_EQ(*delivered, 0);
    EXPECT_TRUE(outbox->pending().empty());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(outbox->sending());
}

TEST(ReportOutbox, AReportQueuedDuringAPassGoesInItAndOneOfTheSameKeyGoesWithIt)
{
    LoopbackRelay relay;
    auto outbox = outboxAt(outboxFile("outbox-during"));
    outbox->enqueue(report(1));
    std::optional<int> delivered;
    outbox->flush(relay.url(), [&delivered](int n) { delivered = n; });
    ASSERT_TRUE(waitFor("the request to arrive", [&] { return relay.held() == 1; }));
    // Same id and outcome, so the same key as the report in flight; only the message differs.
    IncidentReport again = report(1);
    again.message = QStringLiteral("report 1, told again");
    outbox->enqueue(again);
    outbox->enqueue(report(2));
    // This status is for report 2, as answerHeld() brings its own for the held request. It is
    // scripted first because that answer lets the pass go on to the next request.
    relay.script({201});
    relay.answerHeld(201);
    ASSERT_TRUE(waitFor("the pass to end", [&] { return delivered.has_value(); }));
    EXPECT_EQ(*delivered, 2);
    // Two requests for three enqueued reports: the retold report 1 is not posted separately but
    // leaves the list with the answer for its key.
    EXPECT_EQ(relay.requests().size(), 2);
    EXPECT_TRUE(outbox->pending().empty());
}

TEST(ReportOutbox, NothingIsSentWithoutAnEndpoint)
{
    LoopbackRelay relay;
    auto outbox = outboxAt(outboxFile("outbox-no-endpoint"));
    outbox->enqueue(report(1));
    // The callback comes even though nothing can be sent, and the report is kept for a later pass.
    EXPECT_EQ(flushed(*outbox, std::nullopt), 0);
    EXPECT_EQ(outbox->pending().size(), 1u);
    EXPECT_TRUE(relay.requests().isEmpty());
}

TEST(ReportOutbox, KeepsTheFiftyNewestAndReplacesAReportOfTheSameKey)
{
    const QString file = outboxFile("outbox-fifty");
    auto outbox = outboxAt(file);
    // The 51st report pushes out the oldest, so reports 2 to 51 remain.
    for (int n = 1; n <= 51; ++n)
        outbox->enqueue(report(n));
    ASSERT_EQ(outbox->pending().size(), 50u);
    EXPECT_EQ(outbox->pending().front().message, QStringLiteral("report 2"));
    EXPECT_EQ(messagesInFile(file), messagesPending(*outbox));

    // Traces the order: replacing report 2 moves it to the end, giving 3 to 51 and then the new 2,
    // still 50. The fixed outcome of 51 is a further key, so report 3 falls out. Reports 4 to 51
    // then take the places 0 to 47, the new 2 is at 48 and the fixed 51 at 49.
    IncidentReport again = report(2);
    again.message = QStringLiteral("report 2 again");
    outbox->enqueue(again);
    // Same id, another outcome: a report of its own, beside the first.
    outbox->enqueue(report(51, QStringLiteral("fixed")));
    ASSERT_EQ(outbox->pending().size(), 50u);
    EXPECT_EQ(outbox->pending().front().message, QStringLiteral("report 4"));
    EXPECT_EQ(outbox->pending()[47].key(), report(51).key());
    EXPECT_EQ(outbox->pending()[48].message, QStringLiteral("report 2 again"));
    EXPECT_EQ(outbox->pending()[49].key(), report(51, QStringLiteral("fixed")).key());
    EXPECT_EQ(messagesInFile(file), messagesPending(*outbox));
}

TEST(ReportOutbox, TheFileIsReadOnceWholeOrSetAside)
{
    const QString file = outboxFile("outbox-file");
    {
        // The block ends this outbox before the next one opens the path, so the reports read below
        // come from the file.
        auto outbox = outboxAt(file);
        outbox->enqueue(report(1));
        outbox->enqueue(report(2));
    }
    // Keeps just the read bits of group and others and expects none of them, whatever the owner's
    // bits are.
    EXPECT_EQ(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_EQ(messagesPending(*outboxAt(file)), (QStringList{"report 1", "report 2"}));

    // One record without a key: nothing of the file is taken, and it is kept aside.
    QJsonArray records = QJsonDocument::fromJson(test::readFile(file)).array();
    QJsonObject broken = records[1].toObject();
    // A single missing field makes this record unreadable; the first record is still whole, yet it
    // is not taken either.
    broken.remove(QStringLiteral("duration_s"));
    records[1] = broken;
    test::writeFile(file, QJsonDocument(records).toJson());
    auto outbox = outboxAt(file);
    EXPECT_TRUE(outbox->pending().empty());
    // The end of the name varies, so a wildcard finds the file; exactly one copy must have been
    // set aside.
    const QStringList aside = QFileInfo(file).dir().entryList({QStringLiteral("report-outbox.json.corrupt-*")});
    EXPECT_EQ(aside.size(), 1);
    // The path is free again after that, and the new file starts with report 3 alone, not mixed
    // with the old records.
    outbox->enqueue(report(3));
    EXPECT_EQ(messagesInFile(file), QStringList{"report 3"});

    // An empty list is no file at all.
    outbox->discardAll();
    EXPECT_FALSE(QFile::exists(file));
    outbox->enqueue(report(4));
    LoopbackRelay relay;
    relay.script({201});
    // Delivering the last report removes the file, just as discardAll() did above.
    EXPECT_EQ(flushed(*outbox, relay.url()), 1);
    EXPECT_FALSE(QFile::exists(file));
}

TEST(ReportOutbox, UnderTestsTheSharedFileIsTheProcesssOwnInItsOwnFolder)
{
    // The test process's own root, removed when it ends; not the shared temporary folder, where
    // the file outlived the run.
    const QString root = qEnvironmentVariable("ORVANE_TEST_ROOT");
    // Stops here when the variable is missing, because the folder comparison below would then mean
    // nothing.
    ASSERT_FALSE(root.isEmpty());
    const QString file = ReportOutbox::defaultFile();
    EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(root).absoluteFilePath()) << file.toStdString();
    // The process id in the name keeps test processes that run at the same time out of each
    // other's file.
    EXPECT_TRUE(file.endsWith(QStringLiteral("orvane-test-report-outbox-%1.json").arg(QCoreApplication::applicationPid())));
}
