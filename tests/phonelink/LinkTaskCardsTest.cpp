// A task's card and a finished task's final actions as the phone is told of them: which
// buttons go, in what form, and which get a handler on this computer.
#include "phonelink/projection/LinkTaskCards.h"
#include "support/TestSupport.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace orvane;
using orvane::test::u;

namespace {

const QUuid kCardTask = QUuid::fromString(u("0a1b2c3d-1111-4222-8333-444444444444"));
// The same id as kCardTask in upper case, the form the card and the action ids carry. It is
// spelled out because QUuid::toString gives lower case.
const QString kUpper = u("0A1B2C3D-1111-4222-8333-444444444444");

LinkTaskFacts cardFacts(std::vector<LinkTaskAction> actions)
{
    LinkTaskFacts facts;
    facts.task.id = kCardTask;
    facts.task.title = u("Fix the login");
    facts.subtitle = u("Ready for review");
    facts.state = WorkState::ReportReady;
    facts.actions = std::move(actions);
    return facts;
}

using E = LinkTaskAction::Emphasis;

// Which actions each build asked a handler for.
struct Built {
    QJsonObject card;
    QStringList invoked;
    LinkProjection into;
};

// Runs the card builder and records each action it asks a handler for. The outer lambda refers to
// locals, so it must not be kept past the call; the handlers it returns capture nothing and stay
// valid inside the returned projection.
Built build(const LinkTaskFacts& facts, bool archived)
{
    Built built;
    built.card = LinkTaskCards::card(facts, archived, built.into, [&](const LinkTaskAction& action) {
        built.invoked.append(action.id);
        return LinkProjection::Handler([](std::optional<QJsonValue>, LinkProjection::Answer answer) { answer(std::nullopt); });
    });
    return built;
}

} // namespace

TEST(LinkTaskCards, EachKindOfButtonGoesInItsOwnForm)
{
    // Seven actions go in and five come out, in the same order: trail and open are dropped, so
    // report is at 0, instruct at 1, start at 2, drop at 3 and retry at 4. The fixed indexes
    // further down rely on this.
    const Built built = build(cardFacts({{u("report"), u("Open the report"), E::Primary, std::nullopt},
                                         {u("trail"), u("What happened?"), E::Primary, std::nullopt},
                                         {u("instruct"), u("Give an instruction"), E::Quiet, std::nullopt},
                                         {u("start"), u("Start now"), E::Primary, std::nullopt},
                                         {u("drop"), u("Drop it"), E::Danger, std::nullopt},
                                         {u("open"), u("Open the project"), E::Quiet, std::nullopt},
                                         {u("retry"), u("Run it again"), E::Secondary, u("Held back")}}),
                              false);
    EXPECT_EQ(built.card.value(u("id")).toString(), kUpper);
    EXPECT_EQ(built.card.value(u("title")).toString(), u("Fix the login"));
    EXPECT_EQ(built.card.value(u("subtitle")).toString(), u("Ready for review"));
    EXPECT_EQ(built.card.value(u("status")).toObject().value(u("code")).toString(), u("reportReady"));
    const QJsonArray actions = built.card.value(u("actions")).toArray();
    // This has to be a fatal check: the loop below indexes expected by the position in actions,
    // and a sixth action would read past its end.
    ASSERT_EQ(actions.size(), 5) << "the trail and the folder are read on the computer";

    // Quiet and Secondary both become secondary, and Danger becomes destructive. Of these five,
    // the Danger one alone asks for confirmation.
    const struct {
        const char* id;
        const char* kind;
        const char* style;
        bool confirms;
        bool composes;
    } expected[] = {
        {"report", "report", "primary", false, false},
        {"instruct", "compose", "secondary", false, true},
        {"start", "invoke", "primary", false, false},
        {"drop", "invoke", "destructive", true, false},
        {"retry", "invoke", "secondary", false, false},
    };
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const auto& want = expected[i];
        const std::optional<ActionDTO> got = ActionDTO::fromJson(actions.at(i));
        ASSERT_TRUE(got) << want.id;
        // The id is built from the place, the action and the task, for example card.start:
        // followed by the upper-case task id.
        EXPECT_EQ(got->id, u("card.") + u(want.id) + u(":") + kUpper);
        EXPECT_EQ(got->kind, u(want.kind)) << want.id;
        EXPECT_EQ(got->style, u(want.style)) << want.id;
        EXPECT_EQ(got->confirm.has_value(), want.confirms) << want.id;
        // The confirmation text is the button's own label, here "Drop it". The optional is read
        // just in this case because it is empty for the others.
        if (want.confirms)
            EXPECT_EQ(*got->confirm, got->label);
        EXPECT_EQ(got->input.has_value(), want.composes) << want.id;
        if (want.composes) {
            EXPECT_EQ(got->input->placeholder, u("Give an instruction"));
            EXPECT_TRUE(got->input->required);
            EXPECT_FALSE(got->target);
        }
    }
    const std::optional<ActionDTO> report = ActionDTO::fromJson(actions.at(0));
    EXPECT_EQ(report->target, report->id) << "a report button opens the report under its own id";
    // The report button has no handler; it is registered in the projection's reports instead,
    // under the id its target names.
    ASSERT_TRUE(built.into.reports.contains(report->id));
    EXPECT_EQ(built.into.reports.value(report->id).task->id, kCardTask);
    EXPECT_EQ(ActionDTO::fromJson(actions.at(4))->disabledReason, u("Held back")) << "a disabled button is still shown";

    // Only buttons that act here get a handler, and a disabled one none.
    EXPECT_EQ(built.invoked, QStringList({u("start"), u("drop"), u("retry")}));
    // Here retry is missing although it is in invoked: the callback is asked for a disabled invoke
    // button too, but what it returns is not registered.
    EXPECT_EQ(QSet<QString>(built.into.actions.keyBegin(), built.into.actions.keyEnd()),
              QSet<QString>({u("card.start:") + kUpper, u("card.drop:") + kUpper}));
}

TEST(LinkTaskCards, AnArchivedChatsCardHasItsWordsButNoButtons)
{
    LinkTaskFacts facts = cardFacts({{u("report"), u("Open the report"), E::Primary, std::nullopt},
                                     {u("start"), u("Start now"), E::Primary, std::nullopt}});
    // The same two actions on a live card would give a report entry and a handler, so the empty
    // maps below come from the archived flag.
    const Built built = build(facts, true);
    EXPECT_TRUE(built.card.value(u("actions")).toArray().isEmpty());
    EXPECT_EQ(built.card.value(u("subtitle")).toString(), u("Ready for review"));
    EXPECT_EQ(built.card.value(u("status")).toObject().value(u("code")).toString(), u("reportReady"));
    EXPECT_TRUE(built.into.actions.isEmpty());
    EXPECT_TRUE(built.into.reports.isEmpty());

    // Built as a live card this time, so the missing field can only come from the empty subtitle
    // and not from archiving.
    facts.subtitle.reset();
    EXPECT_FALSE(build(facts, false).card.contains(u("subtitle"))) << "no status line, no field";
}

TEST(LinkTaskCards, AFinishedTasksReportOffersWhatFinishesIt)
{
    QStringList entered;
    // Six actions go in and the folder one is dropped, which leaves ack at 0, changes at 1,
    // unavailable at 2, merge at 3 and pr at 4 for the checks below.
    const QList<ActionDTO> actions = LinkTaskCards::finalActions(
        kCardTask,
        {{u("ack"), u("That answers it"), E::Primary, std::nullopt},
         {u("changes"), u("Ask for changes"), E::Quiet, std::nullopt},
         {u("open"), u("Open the project"), E::Quiet, std::nullopt},
         {u("unavailable"), u("Cannot read the changes"), E::Secondary, u("Could not read them")},
         {u("merge"), u("Merge into main"), E::Primary, std::nullopt},
         {u("pr"), u("Open a pull request into main"), E::Primary, u("Being accepted already")}},
        [&](const QString& id, const LinkTaskAction& action) {
            // The prefix is report. here and card. on the task's card, so one action shown in both
            // places has two different ids.
            EXPECT_EQ(id, u("report.") + action.id + u(":") + kUpper);
            entered.append(action.id);
        });
    ASSERT_EQ(actions.size(), 5) << "opening the folder stays on the computer";
    EXPECT_EQ(actions.at(0).id, u("report.ack:") + kUpper);
    EXPECT_EQ(actions.at(0).kind, u("invoke"));
    EXPECT_FALSE(actions.at(0).confirm);
    EXPECT_EQ(actions.at(1).kind, u("compose"));
    EXPECT_EQ(actions.at(1).style, u("secondary")) << "quiet is secondary on the phone";
    ASSERT_TRUE(actions.at(1).input);
    EXPECT_EQ(actions.at(1).input->placeholder, u("Ask for changes"));
    EXPECT_TRUE(actions.at(1).input->required);
    EXPECT_EQ(actions.at(2).kind, u("mac"));
    EXPECT_EQ(actions.at(2).disabledReason, u("Could not read them"));
    EXPECT_EQ(actions.at(3).kind, u("invoke"));
    // Both ack and merge are Primary, yet merge alone asks first, so the emphasis does not decide
    // the confirmation here.
    EXPECT_EQ(actions.at(3).confirm, u("Merge into main")) << "the phone asks with the action's own title";
    EXPECT_EQ(actions.at(4).disabledReason, u("Being accepted already"));
    for (const ActionDTO& action : actions)
        EXPECT_FALSE(action.target) << action.id.toStdString();
    // Unlike the card's callback, this one is not called for a disabled action: pr is missing,
    // while retry was asked for on the card.
    EXPECT_EQ(entered, QStringList({u("ack"), u("merge")})) << "composer, computer-only and disabled actions get none";
}
