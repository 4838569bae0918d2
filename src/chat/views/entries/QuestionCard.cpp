/*
 * Holds the logic behind the question card: picking the record, numbering its items and turning
 * clicked options into an answer text. `choose` changes the caller's `Choices` under the key from
 * `itemNumber`, then hands them to `compose`, which reads the same keys.
 */
#include "chat/views/entries/QuestionCard.h"

namespace orvane::QuestionCard {

std::optional<DecisionRecord> record(const ConversationEntry& entry, const std::optional<PendingUserQuestion>& live)
{
    if (entry.decision)
        return entry.decision;
    if (live)
        return live->asDecisionRecord();
    return std::nullopt;
}

QString headline(const ConversationEntry& entry, const std::optional<DecisionRecord>& record)
{
    return record ? record->headline : entry.text;
}

std::optional<QString> questionLine(const DecisionRecord::Item& item, int index, int itemCount, const QString& headline)
{
    // With two or more items the question is shown even if it equals the headline, so the numbers
    // have no gaps.
    if (itemCount < 2) {
        if (item.question == headline)
            return std::nullopt;
        return item.question;
    }
    return QString::number(index + 1) + QStringLiteral(". ") + item.question;
}

int itemNumber(int index, int itemCount)
{
    // A lone item must get 1, the key `compose` looks up for it.
    return itemCount >= 2 ? index + 1 : 1;
}

Choice choose(Choices& choices, const std::vector<DecisionRecord::Item>& items, int index, const QString& option)
{
    const int count = int(items.size());
    if (index < 0 || index >= count)
        return {};
    const DecisionRecord::Item& item = items[std::size_t(index)];
    const int n = itemNumber(index, count);
    if (item.multiSelect) {
        QStringList& list = choices[n];
        const qsizetype at = list.indexOf(option);
        // A second click takes a multi-select option back. The list may end up empty; the composed
        // text is then an empty string, not absent, so the field is emptied as well.
        if (at >= 0)
            list.removeAt(at);
        else
            list.append(option);
    } else if (count < 2) {
        return {option, std::nullopt};
    } else {
        choices[n] = QStringList{option};
    }
    return {std::nullopt, compose(choices, count)};
}

QString compose(const Choices& choices, int itemCount)
{
    if (itemCount == 1) {
        const auto it = choices.find(1);
        return it == choices.end() ? QString() : it->second.join(QStringLiteral(", "));
    }
    QStringList lines;
    // The map runs in key order, so the lines follow the item numbers and not the clicks: picking
    // B for item 2 and then A for item 1 gives "1: A" above "2: B".
    for (const auto& [key, list] : choices) {
        if (!list.isEmpty())
            lines << QString::number(key) + QStringLiteral(": ") + list.join(QStringLiteral(", "));
    }
    return lines.join(u'\n');
}

std::optional<QString> sendable(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace orvane::QuestionCard
