/*
 * Turns a decision about an unavailable Codex into the question shown to the user. The state picks
 * the headline, which serves as both question and summary, and the choice words are looked up in a
 * small table for their labels and explanations. The fixed texts go through TimeWords::localized,
 * while the decision's reason and unknown choice words are passed on as they came.
 */
#include "engine/CodexDecisionQuestion.h"

#include "model/TextFormat.h"
#include "persistence/TimeWords.h"

namespace orvane {

namespace {

// `word` is what the decision carries and is only compared; the other two are shown to the user
// after localization.
struct KnownChoice {
    const char* word;
    const char* label;
    const char* explanation;
};

constexpr KnownChoice kChoices[] = {
    {"wait", "Wait for Codex", "Nothing finishes until Codex has read it. The work is kept exactly as it is."},
    {"claude", "Go on with Claude instead",
     "A separate Claude takes Codex's place for this run — same job, same read-only access, no memory of this conversation."},
};

// Gives null for a word not in the table; otherwise the pointer is into static data and stays
// valid.
const KnownChoice* known(const QString& word)
{
    for (const KnownChoice& c : kChoices) {
        if (word == QLatin1StringView(c.word))
            return &c;
    }
    return nullptr;
}

QString headline(const CodexDecision& decision, const TimeWords& words)
{
    static const std::pair<const char*, const char*> kByState[] = {
        {"signed_out", "Codex is signed out — wait for it, or go on with Claude?"},
        {"timeout", "Codex did not answer in time — wait for it, or go on with Claude?"},
        {"silent", "Codex answered nothing — wait for it, or go on with Claude?"},
        {"tampered", "The stand-in changed files instead of reading them — wait for Codex, or let Claude try again?"},
        {"failed", "Codex stopped with an error — wait for it, or go on with Claude?"},
    };
    for (const auto& [state, text] : kByState) {
        if (decision.state == QLatin1StringView(state))
            return TimeWords::localized(text);
    }
    // Any state not listed above ends up here. Without a reset time the headline reads "Codex has
    // no window left (no reset time given)", followed by the same two ways on.
    const QString window = decision.resetsAt
        ? fillPlaceholders(TimeWords::localized("back around %@"), {words.dayAndTime(*decision.resetsAt)})
        : TimeWords::localized("no reset time given");
    return fillPlaceholders(TimeWords::localized("Codex has no window left (%@) — wait for it, or go on with Claude?"),
                            {window});
}

} // namespace

PendingUserQuestion codexDecisionQuestion(const CodexDecision& decision, const TimeWords& words)
{
    const QString title = headline(decision, words);
    PendingUserQuestion::Item item;
    item.question = title;
    item.header = TimeWords::localized("Codex");
    item.multiSelect = false;
    OptionDescriptions descriptions;
    for (const QString& word : decision.choices) {
        const KnownChoice* choice = known(word);
        if (!choice) {
            // An unknown word is still offered, as written and without an explanation, so no
            // choice of the decision is lost.
            item.options.push_back(word);
            continue;
        }
        const QString label = TimeWords::localized(choice->label);
        item.options.push_back(label);
        // Keyed by the localized label, the same string as the option, so that the two can be
        // matched.
        descriptions[label] = TimeWords::localized(choice->explanation);
    }
    item.optionDescriptions = std::move(descriptions);

    PendingUserQuestion q;
    q.questions = {std::move(item)};
    q.askedAt = decision.askedAt;
    q.reasonCode = QStringLiteral("codex_unavailable");
    q.summary = title;
    if (!decision.reason.isEmpty())
        q.situation = decision.reason;
    // These three texts do not depend on decision.choices, so a change to the table of choices has
    // to be carried over here by hand.
    q.recommendation = TimeWords::localized("Wait — that is what you asked for by default.");
    q.defaultAction = TimeWords::localized("Nothing happens until you answer. The run stays parked.");
    q.unblockAction = TimeWords::localized("Go on with Claude instead");
    // Derived from the decision alone: id "7" gives "codex-decision:7", the same each time the
    // question is built.
    q.toolUseID = QStringLiteral("codex-decision:") + decision.id;
    q.source = PendingUserQuestion::Source::Hook;
    return q;
}

} // namespace orvane
