/*
 * Reads the director's next message against a waiting proposal and builds the texts that follow
 * from it. answerFor() normalizes the message and looks the whole result up in two fixed phrase
 * sets, cancelling first. The two helpers for holds work on their arguments alone and have no part
 * in that path.
 */
#include "foreman/proposals/ForemanProposal.h"

#include <QStringList>

#include <algorithm>

namespace orvane {

namespace proposal {

QSet<QString> phraseSet(std::initializer_list<const char*> phrases)
{
    QSet<QString> out;
    for (const char* phrase : phrases)
        out.insert(QString::fromUtf8(phrase));
    return out;
}

} // namespace proposal

QString ForemanProposal::normalizedReply(const QString& message)
{
    QString text = message.trimmed().toLower();
    static const QString trailing = QStringLiteral("!.,;:? ");
    // The space in the set lets mixed tails go too: "Так !" becomes "так". A message of such marks
    // alone ends up empty and matches no phrase.
    while (!text.isEmpty() && trailing.contains(text.back()))
        text.chop(1);
    return text;
}

// Entries must be lowercase and free of trailing marks, or no reply can match them. An inner comma
// survives normalizing, so "так давай" and "так, давай" are separate entries.
const QSet<QString>& ForemanProposal::confirmPhrases()
{
    // "ок", "окей" and "го" in Cyrillic letters; "ok", "y" and "yes" in Latin ones.
    static const QSet<QString> phrases = proposal::phraseSet(
        {"так", "yes", "y", "ага", "угу", "давай", "го", "ок", "окей", "ok", "+", "ага давай", "так давай", "давай так",
         "так, давай", "підтверджую", "підтверджу", "confirm", "approve", "поїхали", "погнали", "жени", "мерджь", "мерджи"});
    return phrases;
}

const QSet<QString>& ForemanProposal::cancelPhrases()
{
    static const QSet<QString> phrases = proposal::phraseSet(
        {"ні", "нє", "no", "nope", "не треба", "не тре", "не варто", "не зараз", "та ні", "та нє", "скасуй", "скасувати",
         "відміна", "відмінити", "стоп", "stop", "cancel", "почекай", "wait", "поки не"});
    return phrases;
}

ForemanProposal::Answer ForemanProposal::answerFor(const QString& message) const
{
    const QString reply = normalizedReply(message);
    if (cancelPhrases().contains(reply))
        return Answer::Cancel;
    if (confirmPhrases().contains(reply))
        return Answer::Confirm;
    // Only a whole-message match counts, so "так, але пізніше" gets here: Refine when there are
    // draft subtasks to rework, Defer otherwise.
    return draftSubtasks.empty() ? Answer::Defer : Answer::Refine;
}

QString ForemanProposal::cancelledText()
{
    return QString::fromUtf8("Гаразд, скасував — нічого не роблю.");
}

QString ForemanProposal::deferredText() const
{
    return QString::fromUtf8("Відклав «") + label + QString::fromUtf8("» — не підтверджено. Скажи, якщо все ще треба.");
}

std::vector<TaskHold> ForemanProposal::distinctHolds(const std::vector<TaskHold>& holds)
{
    std::vector<TaskHold> out;
    // A linear search needs nothing but equality of holds and keeps first-seen order.
    for (const TaskHold& hold : holds)
        if (std::find(out.begin(), out.end(), hold) == out.end())
            out.push_back(hold);
    return out;
}

std::optional<QString> ForemanProposal::blockerText(const std::vector<TaskHold>& holds)
{
    if (holds.empty())
        return std::nullopt;
    QStringList parts;
    for (const TaskHold& hold : holds)
        parts.append(hold.what + QString::fromUtf8(" — ") + hold.plan);
    return parts.join(QString::fromUtf8(" · "));
}

} // namespace orvane
