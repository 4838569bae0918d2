/*
 * Checks what the repair card shows, working on plain values and without building a widget. A
 * repair in a given phase goes through look() for headline, second line, mark, tint and buttons,
 * and through detailText() and copyText() for the longer texts. Samples carry markup, ampersands
 * and %1, so text that gets escaped or formatted on the way no longer matches. The last test
 * compares the text keys found in the sources with the Ukrainian and Russian translations.
 */
#include "chat/repair/RepairCard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Phase = ChatRepair::Phase;
using namespace RepairCard;

// Sets only what the phases need. Agent, start time, finding and detail stay unset, and the row
// for a running repair without agent or start relies on that; tests that need these fields fill
// them in themselves.
ChatRepair repairInPhase(Phase phase, bool resendable = true)
{
    ChatRepair r;
    r.chatID = QUuid::createUuid();
    r.error = "engine said <b>no</b> & %1";
    r.resendable = resendable;
    r.phase = std::move(phase);
    return r;
}

// Keeps the order of the buttons, so a comparison also fails when two of them swap places.
QStringList lookTitles(const Look& look)
{
    QStringList out;
    for (const Button& b : look.buttons)
        out << b.title;
    return out;
}

TEST(RepairCardPhases, EachPhaseHasItsWordsMarkColoursAndButtons)
{
    // One repair with everything its card should show. share picks between ErrorReports::Shared
    // and Kept, while actions and titles describe the same buttons in the same order.
    struct Row {
        const char* name;
        ChatRepair repair;
        bool share;
        QString headline;
        SecondLine second;
        Mark mark;
        Tint tint;
        std::vector<Action> actions;
        QStringList titles;
    };
    ChatRepair runningClaude = repairInPhase(Phase::running());
    runningClaude.agent = ChatRepair::Agent::Claude;
    runningClaude.startedAt = test::kNow;
    ChatRepair runningCodex = repairInPhase(Phase::running());
    runningCodex.agent = ChatRepair::Agent::Codex;
    runningCodex.startedAt = test::kNow;
    // With no agent set the headline is expected to name Codex, and with no start time there is
    // nothing to count from, so the second line is None instead of Elapsed.
    const ChatRepair runningUnknown = repairInPhase(Phase::running());
    // Expected back character for character wherever a phase shows its summary as the headline.
    // Filling in %1 or escaping the tags would break the match.
    const QString summary = "Renamed the <b>hook</b> & retried %1";
    // Some rows differ in one point only. Verifying replaces its summary with a fixed sentence and
    // has no buttons, while fixed shows the summary itself. Of the three unconfirmed kinds only
    // NotResent offers to send again, because a queued message or one still on its way would
    // otherwise go out twice. The two rows for notFixed have the same repair and differ only in
    // the report setting, which turns the second line from Report to None.
    const Row rows[] = {
        {"offered, resendable", repairInPhase(Phase::offered(), true), true,
         "Orvane can find what broke, fix it in this folder and send the message again.", SecondLine::None, Mark::Wrench,
         Tint::Accent, {Action::Start, Action::Dismiss}, {"Fix it", "Not now"}},
        {"offered, not resendable", repairInPhase(Phase::offered(), false), true,
         "Orvane can find what broke and fix it in this folder. The message may already have reached the agent, so it "
         "will not be sent again by itself.",
         SecondLine::None, Mark::Wrench, Tint::Accent, {Action::Start, Action::Dismiss}, {"Fix it", "Not now"}},
        {"running, claude", runningClaude, true, "Claude is looking for the cause in this folder…", SecondLine::Elapsed,
         Mark::Spinner, Tint::Accent, {Action::Stop}, {"Stop"}},
        {"running, codex", runningCodex, true, "Codex is looking for the cause in this folder…", SecondLine::Elapsed,
         Mark::Spinner, Tint::Accent, {Action::Stop}, {"Stop"}},
        {"running, no agent nor start", runningUnknown, true, "Codex is looking for the cause in this folder…",
         SecondLine::None, Mark::Spinner, Tint::Accent, {Action::Stop}, {"Stop"}},
        {"verifying", repairInPhase(Phase::verifying(summary)), true, "Fixed something. Sending the message again…",
         SecondLine::None, Mark::Spinner, Tint::Accent, {}, {}},
        {"fixed", repairInPhase(Phase::fixed(summary)), true, summary, SecondLine::None, Mark::Checkmark, Tint::Positive, {},
         {}},
        {"unconfirmed, queued", repairInPhase(Phase::unconfirmed(summary, ChatRepair::Unconfirmed::Queued)), true, summary,
         SecondLine::Note, Mark::Clock, Tint::Info, {Action::Dismiss}, {"Got it"}},
        {"unconfirmed, still sending", repairInPhase(Phase::unconfirmed(summary, ChatRepair::Unconfirmed::StillSending)),
         true, summary, SecondLine::Note, Mark::Clock, Tint::Info, {Action::Dismiss}, {"Got it"}},
        {"unconfirmed, not resent", repairInPhase(Phase::unconfirmed(summary, ChatRepair::Unconfirmed::NotResent)), true,
         summary, SecondLine::Note, Mark::Clock, Tint::Info, {Action::Resend, Action::Dismiss},
         {"Send again", "Got it"}},
        {"not fixed, reports on", repairInPhase(Phase::notFixed(summary)), true, summary, SecondLine::Report, Mark::Warning,
         Tint::Danger, {Action::Start}, {"Try again"}},
        {"not fixed, reports off", repairInPhase(Phase::notFixed(summary)), false, summary, SecondLine::None, Mark::Warning,
         Tint::Danger, {Action::Start}, {"Try again"}},
        {"needs you", repairInPhase(Phase::needsYou(summary)), true, summary, SecondLine::None, Mark::Hand, Tint::Caution,
         {Action::Dismiss}, {"Got it"}},
        {"unavailable", repairInPhase(Phase::unavailable("No <i>codex</i> here")), true, "No <i>codex</i> here",
         SecondLine::None, Mark::Warning, Tint::Danger, {Action::CheckReadiness}, {"Check readiness"}},
    };
    for (const Row& r : rows) {
        // The row's name is added to each check below, since the loop would otherwise not tell
        // which phase failed.
        const Look l = look(r.repair, r.share ? ErrorReports::Shared : ErrorReports::Kept);
        EXPECT_EQ(l.headline, r.headline) << r.name;
        EXPECT_EQ(l.second, r.second) << r.name;
        EXPECT_EQ(l.mark, r.mark) << r.name;
        EXPECT_EQ(l.tint, r.tint) << r.name;
        std::vector<Action> actions;
        for (const Button& b : l.buttons)
            actions.push_back(b.action);
        EXPECT_EQ(actions, r.actions) << r.name;
        EXPECT_EQ(lookTitles(l), r.titles) << r.name;
        // Note and Report must bring their text along. Elapsed counts as empty here: a running
        // repair with a start time yields SecondLine::Elapsed and no secondText, just as None
        // does.
        EXPECT_EQ(l.secondText.isEmpty(), r.second == SecondLine::None || r.second == SecondLine::Elapsed) << r.name;
    }
}

TEST(RepairCardPhases, TheNotesSayWhyAndTheReportIsOnlyQueued)
{
    // The notes are read with reports kept, while the table above uses shared ones for the same
    // phases: a note must be there under either setting.
    EXPECT_EQ(look(repairInPhase(Phase::unconfirmed("s", ChatRepair::Unconfirmed::Queued)), ErrorReports::Kept).secondText,
              QString("The message is in line and goes as soon as the session is free."));
    EXPECT_EQ(look(repairInPhase(Phase::unconfirmed("s", ChatRepair::Unconfirmed::StillSending)), ErrorReports::Kept).secondText,
              QString("The message is still on its way; its answer will appear in the chat."));
    EXPECT_TRUE(look(repairInPhase(Phase::unconfirmed("s", ChatRepair::Unconfirmed::NotResent)), ErrorReports::Kept)
                    .secondText.startsWith("The message may already have reached the agent"));
    // The report waits in the outbox and may never leave: it is never said to have gone.
    const QString report = look(repairInPhase(Phase::notFixed("s")), ErrorReports::Shared).secondText;
    // Both checks search the whole English sentence, so its wording may change as long as it still
    // contains "queued" and nowhere "went".
    EXPECT_TRUE(report.contains("queued")) << report.toStdString();
    EXPECT_FALSE(report.contains("went")) << report.toStdString();
}

TEST(RepairCardDetail, ErrorThenProductFaultThenDetailABlankLineApart)
{
    // Unset and empty are separate inputs with the same result. An empty part must add neither
    // text nor a blank line, so two empty strings still give plain "E".
    struct Row {
        std::optional<QString> productBug;
        std::optional<QString> detail;
        QString expected;
    };
    const Row rows[] = {
        {std::nullopt, std::nullopt, "E"},
        {QString(), QString(), "E"},
        {QString("bug"), std::nullopt, "E\n\nbug"},
        {std::nullopt, QString("more"), "E\n\nmore"},
        {QString("bug"), QString("more"), "E\n\nbug\n\nmore"},
        {QString(), QString("more"), "E\n\nmore"},
    };
    for (const Row& r : rows) {
        ChatRepair repair = repairInPhase(Phase::needsYou("Needs your key"));
        repair.error = "E";
        // An unset productBug leaves the repair without any finding, whereas an empty one gives it
        // a finding whose text is empty. Both ways of having no product fault are covered.
        if (r.productBug) {
            RepairFinding finding;
            finding.productBug = *r.productBug;
            repair.finding = finding;
        }
        repair.detail = r.detail;
        EXPECT_EQ(detailText(repair), r.expected);
        // The copied text is the headline, a blank line and then the detail text. With both parts
        // set that makes "Needs your key\n\nE\n\nbug\n\nmore".
        EXPECT_EQ(copyText(repair), "Needs your key\n\n" + r.expected);
    }
}

TEST(RepairTexts, TablesAreComplete)
{
    const QStringList keys = test::uiTextKeys(QStringLiteral("src/chat/repair"));
    // The lower bound guards the check itself: if the search found no keys, there would be nothing
    // to report as untranslated and the loop below would pass without testing anything.
    ASSERT_GE(keys.size(), 20);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(test::untranslatedKeys(QStringLiteral(":/i18n/chat_repair_%1.qm").arg(QString::fromLatin1(language)),
                                         keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane
