/*
 * Checks how long an answered decision is withheld from supervisor snapshots and which changes the
 * map of marks reports. A test sets a mark, moves the fixture's clock by hand and passes a
 * snapshot to hideAnswered(), which returns a filtered snapshot and also drops marks that have run
 * out. A mark's age is the difference between the clock at marking and at hiding, so the clock has
 * to be right at both calls. The last test covers the public key file.
 */
#include "CoreTestSupport.h"

#include "core/AnsweredDecisions.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace orvane::test {

namespace {

// The question is set in every instance and the decision only on request, so a test can tell a
// question hidden along with its decision from one that has none.
SupervisorInstance waitingInstance(const QString& slug, const std::optional<QString>& decisionID)
{
    SupervisorInstance instance;
    instance.slug = slug;
    PendingUserQuestion question;
    question.reasonCode = QStringLiteral("codex_unavailable");
    instance.pendingQuestion = question;
    if (decisionID) {
        CodexDecision decision;
        decision.id = *decisionID;
        instance.codexDecision = decision;
    }
    return instance;
}

} // namespace

TEST(AnsweredDecisions, AnAnsweredDecisionStaysHiddenForLessThan180Seconds)
{
    ModelFixture fixture(QStringLiteral("answered"));
    AppModel& model = fixture.open();
    AnsweredDecisions& answered = model.answeredDecisions();
    answered.markAnswered(QStringLiteral("req-1"));

    SupervisorSnapshot snapshot = SupervisorSnapshot::empty(kNow);
    snapshot.instances = {waitingInstance(QStringLiteral("a"), QStringLiteral("req-1")),
                          waitingInstance(QStringLiteral("b"), std::nullopt),
                          waitingInstance(QStringLiteral("c"), QStringLiteral("req-2"))};

    // The limit is exclusive: at 179 seconds the decision is still hidden, at 180 it shows again.
    const std::vector<std::pair<int, bool>> cases{{10, true}, {179, true}, {180, false}};
    for (const auto& [after, hidden] : cases) {
        // The clock goes back and the mark is set anew, so that each age counts from kNow and no
        // case depends on the one before it.
        fixture.clockNow = kNow;
        answered.markAnswered(QStringLiteral("req-1"));
        fixture.clockNow = kNow.addSecs(after);
        const SupervisorSnapshot shown = answered.hideAnswered(snapshot);
        EXPECT_EQ(!shown.instances[0].codexDecision.has_value(), hidden) << after;
        EXPECT_EQ(!shown.instances[0].pendingQuestion.has_value(), hidden) << after;
        EXPECT_TRUE(shown.instances[1].pendingQuestion.has_value()) << after; // no decision: never hidden
        EXPECT_TRUE(shown.instances[2].codexDecision.has_value()) << after;
        // At 180 seconds the mark is removed from the map, not merely ignored.
        EXPECT_EQ(answered.marks().contains(QStringLiteral("req-1")), hidden) << after;
    }
}

TEST(AnsweredDecisions, NoMarksLeaveTheSnapshotAndTheMapAlone)
{
    ModelFixture fixture(QStringLiteral("answered-none"));
    AppModel& model = fixture.open();
    QSignalSpy marks(&model.answeredDecisions(), &AnsweredDecisions::marksChanged);
    SupervisorSnapshot snapshot = SupervisorSnapshot::empty(kNow);
    snapshot.instances = {waitingInstance(QStringLiteral("a"), QStringLiteral("req-1"))};
    const SupervisorSnapshot shown = model.answeredDecisions().hideAnswered(snapshot);
    EXPECT_TRUE(shown.instances[0].codexDecision.has_value());
    // A refresh without marks must not announce a change, or readers of the map would be woken for
    // nothing.
    EXPECT_EQ(marks.count(), 0);

    model.answeredDecisions().markAnswered(QStringLiteral("req-1"));
    // Taking the mark back shows the decision at once, without waiting for the 180 seconds.
    model.answeredDecisions().unmark(QStringLiteral("req-1"));
    EXPECT_TRUE(model.answeredDecisions().hideAnswered(snapshot).instances[0].codexDecision.has_value());
}

// Each change names its decision: a mark set, one cleared, one that ran out.
TEST(AnsweredDecisions, ChangesNameTheirDecision)
{
    ModelFixture fixture(QStringLiteral("answered-named"));
    AppModel& model = fixture.open();
    AnsweredDecisions& answered = model.answeredDecisions();
    QSignalSpy marks(&answered, &AnsweredDecisions::marksChanged);
    answered.markAnswered(QStringLiteral("req-1"));
    answered.markAnswered(QStringLiteral("req-2"));
    answered.unmark(QStringLiteral("req-1"));
    fixture.clockNow = kNow.addSecs(10);
    answered.markAnswered(QStringLiteral("req-3"));
    // The mark on req-2 is now 185 seconds old and runs out, while req-3, set at second 10, is 175
    // seconds old and stays. The snapshot has no instances, so marks expire whether or not their
    // decision is still listed.
    fixture.clockNow = kNow.addSecs(185);
    (void)answered.hideAnswered(SupervisorSnapshot::empty(kNow));

    // Expected in order: req-1 set, req-2 set, req-1 cleared, req-3 set, req-2 run out.
    QStringList named;
    for (const QList<QVariant>& args : std::as_const(marks))
        named.append(args.at(0).toString());
    EXPECT_EQ(named, (QStringList{QStringLiteral("req-1"), QStringLiteral("req-2"), QStringLiteral("req-1"),
                                  QStringLiteral("req-3"), QStringLiteral("req-2")}))
        << "only the mark that ran out is told at the refresh";
    EXPECT_EQ(answered.marks().keys(), QStringList{QStringLiteral("req-3")});
}

TEST(AnsweredDecisions, PublishingWritesTheKeyOnce)
{
    ModelFixture fixture(QStringLiteral("publish"));
    AppModel& model = fixture.open();
    model.answeredDecisions().publishKey(fixture.engineState);
    const QString pem = fixture.engineState + QStringLiteral("/decision-key.pem");
    // The file need not be there when publishKey() returns, so the test waits for it before
    // reading.
    ASSERT_TRUE(waitFor("decision-key.pem", [&] { return QFile::exists(pem); }));
    EXPECT_TRUE(readFile(pem).startsWith("-----BEGIN PUBLIC KEY-----"));
}

} // namespace orvane::test
