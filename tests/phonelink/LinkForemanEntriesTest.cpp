// What a foreman's answer carries on the phone, built from plain values: the record of its
// plain-words explanation with the one button that asks for the next depth, and the two
// buttons of a proposal it asks to confirm.
#include "phone/ExplanationDTO.h"
#include "phonelink/projection/LinkEntryRecord.h"
#include "phonelink/projection/LinkExplanation.h"
#include "phonelink/projection/LinkProposals.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>

using namespace orvane;
using orvane::test::u;

namespace {

// Button ids end in a UUID without braces and in upper case. The tests build the ids themselves,
// so a change to that form fails here.
QString foremanKey(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// The time is set for completeness only; it does not appear in the record that goes to the phone.
Explanation writtenExplanation(const QString& text)
{
    Explanation explanation;
    explanation.text = text;
    explanation.at = test::kNow;
    return explanation;
}

// The application as a foreman's entry asks it, with fixed answers and the presses counted.
class ForemanEntrySource final : public LinkEntrySource {
public:
    // Empty means that the entry has nothing to explain, which differs from a state that is
    // present but not available.
    std::optional<ExplainState> state;
    std::optional<QUuid> proposal;
    // Mutable because explainState is const and still has to count its calls.
    mutable int explainStateLookups = 0;
    // Filled when a handler runs, not when it is made, so building a button leaves both lists
    // empty. The order is the order of the presses.
    std::vector<ExplainProfile> explained;
    std::vector<bool> answered;

    // The overrides from here to retry give fixed neutral answers: false, empty or nothing.
    bool chatBusy(const QUuid&) const override { return false; }
    QString composerHint(const QUuid&) const override { return {}; }
    bool canReplace(const QUuid&) const override { return false; }
    QStringList reportRoots(const QUuid&, const QUuid&) const override { return {}; }
    QString reportsFolder() const override { return {}; }
    QString attachmentsFolder() const override { return {}; }
    bool taskExists(const QUuid&) const override { return false; }
    std::optional<DecisionRecord> taskQuestion(const QUuid&) const override { return std::nullopt; }
    LinkProjection::Handler retry(const QUuid&, const QUuid&) override { return {}; }

    std::optional<ExplainState> explainState(const ConversationEntry&) const override
    {
        // Counted before the answer is known, so a lookup that finds nothing counts as well.
        ++explainStateLookups;
        return state;
    }
    LinkProjection::Handler explain(const QUuid&, ExplainProfile depth) override
    {
        // The handler keeps a pointer to this source, which must therefore outlive the
        // projection's use of it. The depth is copied, so each button remembers its own.
        return [this, depth](std::optional<QJsonValue>, LinkProjection::Answer answer) {
            explained.push_back(depth);
            answer(std::nullopt);
        };
    }
    std::optional<QUuid> waitingProposal(const ConversationEntry&) const override { return proposal; }
    LinkProjection::Handler answerProposal(const ConversationEntry&, const QUuid&, const QUuid&, bool confirm) override
    {
        // Both buttons of a proposal come through here, and the copied flag is what tells a yes
        // from a no. Answering with nullopt reports no error.
        return [this, confirm](std::optional<QJsonValue>, LinkProjection::Answer answer) {
            answered.push_back(confirm);
            answer(std::nullopt);
        };
    }
};

void pressForeman(const LinkProjection& into, const QString& id)
{
    // ASSERT leaves only this helper, not the test that called it. It still matters: value() would
    // return an empty handler for an unknown id, and calling that would throw.
    ASSERT_TRUE(into.actions.contains(id)) << id.toStdString();
    into.actions.value(id)(std::nullopt, [](std::optional<LinkError>) {});
}

} // namespace

// Which button the explanation offers follows what is written and what is under way; while a
// depth is worked out its button says so and is disabled with the same words.
TEST(LinkForemanEntries, TheExplanationOffersTheNextDepthOnly)
{
    const QUuid entry = QUuid::createUuid();
    const QString briefID = u("explain.brief:") + foremanKey(entry);
    const QString stepsID = u("explain.steps:") + foremanKey(entry);
    // The first fields describe the state going in, from available to archived. The rest is what
    // must come out: whether there is a record at all, the id of its button or none, the button's
    // label, and whether it is disabled.
    struct Case {
        const char* what;
        bool available;
        bool brief;
        bool steps;
        bool briefRunning;
        bool stepsRunning;
        bool archived;
        bool record;
        std::optional<QString> button;
        QString label;
        bool disabled;
    };
    // The record is missing only when the answer is unavailable and nothing is written; an earlier
    // text is still shown, but without a button. The brief comes first, and once it is written the
    // steps follow: available with brief true and steps false gives explain.steps. With the steps
    // written nothing more is offered, even if the brief is absent. Archiving removes the button
    // and keeps the texts.
    const Case cases[] = {
        {"an unfinished answer, nothing written", false, false, false, false, false, false, false, {}, {}, false},
        {"an unfinished answer explained earlier", false, true, false, false, false, false, true, {}, {}, false},
        {"nothing written yet", true, false, false, false, false, false, true, briefID, u("Explain what happened"),
         false},
        {"the brief one under way", true, false, false, true, false, false, true, briefID,
         u("Working out what happened…"), true},
        {"the brief one written", true, true, false, false, false, false, true, stepsID,
         u("Go through it step by step"), false},
        {"the step-by-step one under way", true, true, false, false, true, false, true, stepsID,
         u("Going through it…"), true},
        {"both written", true, true, true, false, false, false, true, {}, {}, false},
        {"only the step-by-step one written", true, false, true, false, false, false, true, {}, {}, false},
        {"an archived chat", true, false, false, false, false, true, true, {}, {}, false},
        {"an archived chat, the brief one written", true, true, false, false, false, true, true, {}, {}, false},
    };
    for (const Case& c : cases) {
        ExplainState state;
        state.available = c.available;
        if (c.brief)
            state.brief = writtenExplanation(u("It renamed the module."));
        if (c.steps)
            state.stepByStep = writtenExplanation(u("First it read the module."));
        state.briefRunning = c.briefRunning;
        state.stepByStepRunning = c.stepsRunning;
        // Each row gets a new projection and a new list of requests, so a handler left over from
        // an earlier row cannot satisfy a later one.
        LinkProjection into;
        std::vector<ExplainProfile> asked;
        // Called with a depth, this makes the handler for that depth. Nothing is recorded until
        // the handler runs, so the list shows what was pressed and not what was offered.
        const auto request = [&asked](ExplainProfile depth) -> LinkProjection::Handler {
            return [&asked, depth](std::optional<QJsonValue>, LinkProjection::Answer answer) {
                asked.push_back(depth);
                answer(std::nullopt);
            };
        };
        // The result comes back by two ways: the record describes the button, and the handler
        // behind it is entered in the projection under the same id.
        const std::optional<ExplanationDTO> record = LinkExplanation::record(entry, state, c.archived, into, request);
        ASSERT_EQ(record.has_value(), c.record) << c.what;
        if (!record)
            continue;
        EXPECT_EQ(record->brief.has_value(), c.brief) << c.what;
        EXPECT_EQ(record->stepByStep.has_value(), c.steps) << c.what;
        // One flag covers both depths; which of them is under way can be told only from the
        // button.
        EXPECT_EQ(record->running, c.briefRunning || c.stepsRunning) << c.what;
        EXPECT_EQ(ExplanationDTO::fromJson(record->toJson()), record) << c.what;
        // No button must also mean no handler, or the phone could still press an id it was never
        // shown.
        if (!c.button) {
            EXPECT_TRUE(record->actions.isEmpty()) << c.what;
            EXPECT_TRUE(into.actions.isEmpty()) << c.what;
            continue;
        }
        ASSERT_EQ(record->actions.size(), 1) << c.what;
        const ActionDTO& button = record->actions.front();
        EXPECT_EQ(button.id, *c.button) << c.what;
        EXPECT_EQ(button.label, c.label) << c.what;
        // While a depth is worked out the reason repeats the label; otherwise there must be no
        // reason, since its presence is what disables the button.
        EXPECT_EQ(button.disabledReason, c.disabled ? std::optional<QString>(c.label) : std::nullopt) << c.what;
        EXPECT_EQ(button.style, u("secondary")) << c.what;
        EXPECT_EQ(button.kind, u("invoke")) << c.what;
        EXPECT_FALSE(button.confirm || button.input || button.target) << c.what;
        // Entered even while that depth is under way.
        pressForeman(into, button.id);
        // Rows without a button have already left the loop, so the brief alone decides the depth:
        // written means the steps come next. Comparing with a list of one also shows that a press
        // asks exactly once.
        const ExplainProfile depth = c.brief ? ExplainProfile::StepByStep : ExplainProfile::Brief;
        EXPECT_EQ(asked, std::vector<ExplainProfile>{depth}) << c.what;
    }
}

// The texts, the stale mark and the last failure go to the phone as the state has them.
TEST(LinkForemanEntries, TheExplanationRecordCarriesTheStatesTexts)
{
    ExplainState state;
    state.available = true;
    state.brief = writtenExplanation(u("It renamed the module."));
    state.stepByStep = writtenExplanation(u("First it read the module."));
    state.stale = true;
    state.failure = u("There is nothing readable in this result yet.");
    LinkProjection into;
    // With both depths written there is no button to make, so no request function is passed and
    // the actions come back empty.
    const std::optional<ExplanationDTO> record =
        LinkExplanation::record(QUuid::createUuid(), state, false, into, nullptr);
    ASSERT_TRUE(record);
    // The whole object is compared, so an extra key, such as the time of an explanation, would
    // fail as well.
    EXPECT_EQ(record->toJson(), (QJsonObject{{u("brief"), u("It renamed the module.")},
                                             {u("stepByStep"), u("First it read the module.")},
                                             {u("running"), false},
                                             {u("stale"), true},
                                             {u("failure"), u("There is nothing readable in this result yet.")},
                                             {u("actions"), QJsonArray()}}));
    // The texts are missing here too, but that is allowed: a record with nothing written reads
    // back in the test above. It is the absent flag that refuses this one.
    EXPECT_FALSE(ExplanationDTO::fromJson(QJsonObject{{u("stale"), false}, {u("actions"), QJsonArray()}}))
        << "a record without its running flag is not one";
}

TEST(LinkForemanEntries, AProposalOffersDoItThenNotNow)
{
    const QUuid proposal = QUuid::createUuid();
    LinkProjection into;
    int confirmed = 0;
    int declined = 0;
    // The counter is passed and captured by reference, so each handler raises the caller's own
    // variable, which has to live as long as the handler may be pressed.
    const auto counting = [](int& count) -> LinkProjection::Handler {
        return [&count](std::optional<QJsonValue>, LinkProjection::Answer answer) {
            ++count;
            answer(std::nullopt);
        };
    };
    // The handler for yes goes in before the one for no, and the buttons come back in the same
    // order.
    const QJsonArray buttons = LinkProposals::actions(proposal, into, counting(confirmed), counting(declined));
    const QString key = foremanKey(proposal);
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons.at(0).toObject(), (QJsonObject{{u("id"), u("proposal.yes:") + key},
                                                     {u("label"), u("Yes, do it")},
                                                     {u("style"), u("primary")},
                                                     {u("kind"), u("invoke")}}));
    EXPECT_EQ(buttons.at(1).toObject(), (QJsonObject{{u("id"), u("proposal.no:") + key},
                                                     {u("label"), u("Not now")},
                                                     {u("style"), u("secondary")},
                                                     {u("kind"), u("invoke")}}));
    // Pressing no first tells the two apart: swapped handlers would give (1, 0) here, while after
    // both presses the counts would be equal either way.
    pressForeman(into, u("proposal.no:") + key);
    EXPECT_EQ(std::pair(confirmed, declined), std::pair(0, 1));
    pressForeman(into, u("proposal.yes:") + key);
    EXPECT_EQ(std::pair(confirmed, declined), std::pair(1, 1));
}

// A foreman's entry carries its explanation and, unless its chat is archived, the buttons of
// the proposal it still asks about; no other kind of entry asks for either.
TEST(LinkForemanEntries, AForemansEntryCarriesItsExplanationAndProposal)
{
    const QUuid chat = QUuid::createUuid();
    ConversationEntry entry;
    entry.id = QUuid::createUuid();
    entry.productID = QUuid::createUuid();
    entry.chatID = chat;
    entry.kind = ConversationEntry::Kind::Foreman;
    entry.at = test::kNow;
    entry.text = u("Shall I start the queue?");
    // The proposal has its own id, apart from the entry's. Its buttons are keyed by the proposal,
    // and the explanation's button by the entry.
    const QUuid proposal = QUuid::createUuid();

    struct Case {
        const char* what;
        bool explainable;
        std::optional<QUuid> waiting;
        bool archived;
        bool explanation;
        QStringList actions;
    };
    const QString yes = u("proposal.yes:") + foremanKey(proposal);
    const QString no = u("proposal.no:") + foremanKey(proposal);
    const QString brief = u("explain.brief:") + foremanKey(entry.id);
    // The explanation and the proposal are independent: either can be absent while the other
    // stays. In an archived chat the explanation remains but the proposal's buttons go, although
    // the source still names it as waiting.
    const Case cases[] = {
        {"an answer with a proposal waiting", true, proposal, false, true, {yes, no}},
        {"an answer with nothing to explain", false, proposal, false, false, {yes, no}},
        {"an answer whose proposal is over", true, std::nullopt, false, true, {}},
        {"an archived chat", true, proposal, true, true, {}},
    };
    for (const Case& c : cases) {
        ForemanEntrySource source;
        // Otherwise the state stays empty, which is how the source says that there is nothing to
        // explain.
        if (c.explainable) {
            source.state = ExplainState{};
            source.state->available = true;
        }
        source.proposal = c.waiting;
        LinkProjection into;
        LinkEntryRecord records(source, into);
        const std::optional<QJsonObject> record = records.entry(entry, chat, c.archived);
        ASSERT_TRUE(record) << c.what;
        EXPECT_EQ(record->contains(u("explanation")), c.explanation) << c.what;
        QStringList ids;
        // These are the entry's own buttons. The explanation's button sits inside the explanation
        // and must not turn up in this list, although the handlers of both go into the same
        // projection.
        for (const QJsonValue& action : record->value(u("actions")).toArray())
            ids.append(action.toObject().value(u("id")).toString());
        EXPECT_EQ(ids, c.actions) << c.what;
        for (const QString& id : c.actions)
            EXPECT_TRUE(into.actions.contains(id)) << c.what;
        // The first row expects the handler, the archived one does not, even though both carry an
        // explanation.
        EXPECT_EQ(into.actions.contains(brief), c.explanation && !c.archived) << c.what;
        if (!c.explanation)
            continue;
        const auto explanation = ExplanationDTO::fromJson(record->value(u("explanation")));
        ASSERT_TRUE(explanation) << c.what;
        // Nothing is written in these rows, so the brief is due whenever the chat is open, and
        // only archiving can leave the explanation without a button.
        EXPECT_EQ(explanation->actions.isEmpty(), c.archived) << c.what;
    }

    // The handlers are the source's, each pressed for its own answer.
    ForemanEntrySource source;
    source.state = ExplainState{};
    source.state->available = true;
    source.proposal = proposal;
    LinkProjection into;
    LinkEntryRecord records(source, into);
    ASSERT_TRUE(records.entry(entry, chat, false));
    // No is pressed before yes, so the expected order false, true would come out reversed if the
    // two handlers were swapped.
    pressForeman(into, no);
    pressForeman(into, yes);
    pressForeman(into, brief);
    EXPECT_EQ(source.answered, (std::vector<bool>{false, true}));
    EXPECT_EQ(source.explained, std::vector<ExplainProfile>{ExplainProfile::Brief});

    for (const ConversationEntry::Kind kind : {ConversationEntry::Kind::User, ConversationEntry::Kind::Codex,
                                               ConversationEntry::Kind::Question, ConversationEntry::Kind::Event}) {
        // A copy that differs in its kind alone, asked of a source that has both a state and a
        // proposal ready. What is missing from the record is therefore due to the kind and not to
        // an empty source.
        ConversationEntry other = entry;
        other.kind = kind;
        ForemanEntrySource asked;
        asked.state = source.state;
        asked.proposal = proposal;
        LinkProjection none;
        LinkEntryRecord otherRecords(asked, none);
        const std::optional<QJsonObject> record = otherRecords.entry(other, chat, false);
        ASSERT_TRUE(record) << int(kind);
        EXPECT_FALSE(record->contains(u("explanation"))) << int(kind);
        // It is not enough that the explanation is left out: the kind has to be checked before the
        // source is asked at all.
        EXPECT_EQ(asked.explainStateLookups, 0) << int(kind);
        EXPECT_FALSE(none.actions.contains(yes)) << int(kind);
    }
}
