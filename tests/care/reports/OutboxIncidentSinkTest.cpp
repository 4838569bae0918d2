/*
 * Files reports through an OutboxIncidentSink into a ReportOutbox whose network transport posts to
 * a LoopbackRelay, then compares what stays pending with what the relay received. The sharing
 * switch and the endpoint come from ScriptedNeighbours, which a test can change between two calls
 * to the sink. A relay status has to be scripted before the pass that needs it, because a request
 * without one is held and the pass stays open. Posting is asynchronous, so a test waits until
 * sending() is false before it counts the requests of a pass.
 */
#include "care/reports/OutboxIncidentSink.h"

#include "LoopbackRelay.h"
#include "care/reports/IncidentReports.h"
#include "care/reports/ReportOutbox.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <deque>

using namespace orvane;
using orvane::test::LoopbackRelay;
using orvane::test::waitFor;

namespace {

// Answers the sharing switch from a script (the last answer repeats) and counts the reads.
class ScriptedNeighbours final : public OutboxSinkNeighbours {
public:
    explicit ScriptedNeighbours(std::optional<QUrl> url)
        : url(std::move(url))
    {
    }
    // The front is the next answer. A test may replace the whole deque but must leave at least one
    // value, as front() on an empty deque is undefined.
    std::deque<bool> sharing{true};
    std::optional<QUrl> url;
    // Mutable because the override that counts is const.
    mutable int reads = 0;
    [[nodiscard]] bool shareErrorReports() const override
    {
        ++reads;
        const bool answer = sharing.front();
        // The last value is kept, so {true, false} reads true once and false from then on. The
        // cast removes the const of the override; the tests create the object itself as non-const,
        // which is what makes the change defined.
        if (sharing.size() > 1)
            const_cast<std::deque<bool>&>(sharing).pop_front();
        return answer;
    }
    [[nodiscard]] std::optional<QUrl> endpoint() const override { return url; }
};

// Gives the redaction test its private values: the name Shop and the home folder /home/ada both
// occur in the message it reports.
class ReportNeighbours final : public IncidentReportsNeighbours {
public:
    [[nodiscard]] bool shareErrorReports() const override { return true; }
    [[nodiscard]] QStringList privateNames(const std::optional<QUuid>&) const override { return {QStringLiteral("Shop")}; }
    [[nodiscard]] IncidentFacts facts() const override
    {
        return {QStringLiteral("0.1.0 (?)"), QStringLiteral("dev"), QStringLiteral("12.0.0"),
                QStringLiteral("production"), QStringLiteral("en"), QStringLiteral("x86_64")};
    }
    [[nodiscard]] IncidentRedaction::Account account() const override
    {
        return {QStringLiteral("/home/ada"), QStringLiteral("ada"), QString(), QStringLiteral("analytical")};
    }
};

IncidentReport sample(int n)
{
    IncidentReport r;
    // Pads n with zeros to 12 decimal digits, so 1 ends in 000000000001 and the id keeps the
    // length of a UUID.
    r.id = QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
    r.message = QStringLiteral("report %1").arg(n);
    return r;
}

std::unique_ptr<ReportOutbox> outbox(const char* name)
{
    return std::make_unique<ReportOutbox>(
        QDir(test::makeTempDir(QString::fromLatin1(name))).filePath(QStringLiteral("report-outbox.json")),
        std::make_unique<NetworkReportTransport>());
}

} // namespace

TEST(OutboxIncidentSink, TheSettingIsReadBeforeTheEnqueueAndAgainBeforeThePass)
{
    struct Case {
        const char* name;
        std::deque<bool> sharing;
        std::size_t pending;
        qsizetype posted;
    };
    // One read decides about the enqueue and the next about the pass. {true} repeats, so the
    // report is queued and posted; {false} stops before the enqueue; {true, false} queues the
    // report and then leaves it pending, unposted.
    const Case cases[] = {
        {"shared throughout", {true}, 0, 1},
        {"off before the enqueue", {false}, 0, 0},
        {"switched off before the pass", {true, false}, 1, 0},
    };
    for (const Case& c : cases) {
        LoopbackRelay relay;
        relay.script({201});
        auto box = outbox(c.name);
        ScriptedNeighbours neighbours(relay.url());
        neighbours.sharing = c.sharing;
        OutboxIncidentSink sink(neighbours, *box);
        sink.file(sample(1));
        // The condition already holds when no pass was started, so the cases that post nothing do
        // not depend on a relay answer.
        EXPECT_TRUE(waitFor("the pass to end", [&] { return !box->sending(); })) << c.name;
        EXPECT_EQ(box->pending().size(), c.pending) << c.name;
        EXPECT_EQ(relay.requests().size(), c.posted) << c.name;
        // Looks at the case's own deque, which the reads do not shorten. A first answer of false
        // ends the work after one read; true leads to a second.
        EXPECT_EQ(neighbours.reads, c.sharing.front() ? 2 : 1) << c.name;
    }
}

TEST(OutboxIncidentSink, ApplyingTheSettingSendsOrForgetsWhatIsPending)
{
    LoopbackRelay relay;
    auto box = outbox("sink-apply");
    ScriptedNeighbours neighbours(std::nullopt); // nothing named: reports wait
    OutboxIncidentSink sink(neighbours, *box);
    sink.file(sample(1));
    sink.file(sample(2));
    ASSERT_EQ(box->pending().size(), 2u);
    EXPECT_TRUE(relay.requests().isEmpty());

    // The sink asks for the endpoint again on the next call, so naming one now is enough to
    // release the two waiting reports.
    neighbours.url = relay.url();
    // One status for each pending report; with a single one the second request would be held and
    // the wait below could not succeed.
    relay.script({201, 201});
    sink.applySharing();
    ASSERT_TRUE(waitFor("both to go", [&] { return box->pending().empty() && !box->sending(); }));
    EXPECT_EQ(relay.requests().size(), 2);

    // Without an endpoint the third report stays pending and on disk, which gives the switch-off
    // below something to delete.
    neighbours.url = std::nullopt;
    sink.file(sample(3));
    ASSERT_TRUE(QFile::exists(box->file()));
    neighbours.sharing = {false};
    sink.applySharing();
    EXPECT_TRUE(box->pending().empty());
    EXPECT_FALSE(QFile::exists(box->file()));

    // Starts empty to tell a callback given 0 from one that was not called. Nothing waits before
    // the check, so with nothing pending the callback has to run inside sendPending().
    std::optional<int> sent;
    sink.sendPending([&sent](int n) { sent = n; });
    EXPECT_EQ(sent, 0);
}

TEST(OutboxIncidentSink, AFailureReachesTheRelayOnlyRedacted)
{
    LoopbackRelay relay;
    relay.script({201});
    auto box = outbox("sink-road");
    ScriptedNeighbours sharing(relay.url());
    OutboxIncidentSink sink(sharing, *box);
    ReportNeighbours neighbours;
    IncidentReports reports(neighbours, sink);
    // The text carries three kinds of private data: a name from privateNames(), a path below the
    // account's home and the value of a token.
    reports.report({.code = QStringLiteral("engine.install_failed"),
                    .text = QStringLiteral("Shop: cannot write /home/ada/.claude/supervisor/x.json token=abc123")});
    ASSERT_TRUE(waitFor("the report to arrive", [&] { return relay.requests().size() == 1 && !box->sending(); }));
    const QJsonObject posted = QJsonDocument::fromJson(relay.requests().front().body).object();
    // Shop becomes <name>, the whole path becomes <path>, and only the value after token= is
    // replaced, so the message still tells what went wrong.
    EXPECT_EQ(posted.value(QLatin1String("message")).toString(), QStringLiteral("<name>: cannot write <path> token=<secret>"));
    EXPECT_EQ(posted.value(QLatin1String("code")).toString(), QStringLiteral("engine.install_failed"));
    // Pins the number of top-level fields, so a field added to the posted record fails here until
    // this count is changed with it.
    EXPECT_EQ(posted.size(), 16);
    EXPECT_TRUE(box->pending().empty());
}
