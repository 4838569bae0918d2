#include "engine/files/CodexDecisionQuestion.h"

#include "model/common/UiText.h"
#include "persistence/TimeWords.h"

namespace orvane {

namespace {

struct KnownChoice {
    QString label;
    QString explanation;
};

std::optional<KnownChoice> known(const QString& word)
{
    if (word == QLatin1StringView("wait"))
        return KnownChoice{uiText("Wait for Codex"),
                           uiText("Nothing finishes until Codex has read it. The work is kept exactly as it is.")};
    if (word == QLatin1StringView("claude"))
        return KnownChoice{uiText("Go on with Claude instead"),
                           uiText("A separate Claude takes Codex's place for this run — same job, same read-only access, "
                                  "no memory of this conversation.")};
    return std::nullopt;
}

QString headline(const CodexDecision& decision, const TimeWords& words)
{
    const QString& state = decision.state;
    if (state == QLatin1StringView("signed_out"))
        return uiText("Codex is signed out — wait for it, or go on with Claude?");
    if (state == QLatin1StringView("timeout"))
        return uiText("Codex did not answer in time — wait for it, or go on with Claude?");
    if (state == QLatin1StringView("silent"))
        return uiText("Codex answered nothing — wait for it, or go on with Claude?");
    if (state == QLatin1StringView("tampered"))
        return uiText("The stand-in changed files instead of reading them — wait for Codex, or let Claude try again?");
    if (state == QLatin1StringView("failed"))
        return uiText("Codex stopped with an error — wait for it, or go on with Claude?");
    const QString window = decision.resetsAt ? uiText("back around %@", {words.dayAndTime(*decision.resetsAt)})
                                             : uiText("no reset time given");
    return uiText("Codex has no window left (%@) — wait for it, or go on with Claude?", {window});
}

} // namespace

PendingUserQuestion codexDecisionQuestion(const CodexDecision& decision, const TimeWords& words)
{
    const QString title = headline(decision, words);
    PendingUserQuestion::Item item;
    item.question = title;
    item.header = uiText("Codex");
    item.multiSelect = false;
    OptionDescriptions descriptions;
    for (const QString& word : decision.choices) {
        const auto choice = known(word);
        if (!choice) {
            item.options.push_back(word);
            continue;
        }
        item.options.push_back(choice->label);
        descriptions[choice->label] = choice->explanation;
    }
    item.optionDescriptions = std::move(descriptions);

    PendingUserQuestion q;
    q.questions = {std::move(item)};
    q.askedAt = decision.askedAt;
    q.reasonCode = QStringLiteral("codex_unavailable");
    q.summary = title;
    if (!decision.reason.isEmpty())
        q.situation = decision.reason;
    q.recommendation = uiText("Wait — that is what you asked for by default.");
    q.defaultAction = uiText("Nothing happens until you answer. The run stays parked.");
    q.unblockAction = uiText("Go on with Claude instead");
    q.toolUseID = QStringLiteral("codex-decision:") + decision.id;
    q.source = PendingUserQuestion::Source::Hook;
    return q;
}

} // namespace orvane
