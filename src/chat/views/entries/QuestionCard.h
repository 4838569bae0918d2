#pragma once

#include "model/chat/ConversationEntry.h"
#include "model/chat/PendingQuestion.h"
#include "model/work/DecisionRecord.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace orvane {

// The rules of the question card without its widgets: which record it shows, its question
// lines, choosing options and composing the answer from them. Pure; any thread.
namespace QuestionCard {

// Chosen option texts per item number, in the order chosen.
using Choices = std::map<int, QStringList>;

// The entry's stored decision wins over the question the worker still waits on.
[[nodiscard]] std::optional<DecisionRecord> record(const ConversationEntry& entry,
                                                   const std::optional<PendingUserQuestion>& live);
[[nodiscard]] QString headline(const ConversationEntry& entry, const std::optional<DecisionRecord>& record);

// The item's question as the header shows it; none when one item repeats the headline.
[[nodiscard]] std::optional<QString> questionLine(const DecisionRecord::Item& item, int index, int itemCount,
                                                  const QString& headline);
// An item's number: 1-based position, 1 for a lone item.
[[nodiscard]] int itemNumber(int index, int itemCount);

struct Choice {
    // A lone single-choice item sends its option at once.
    std::optional<QString> sendNow;
    // Otherwise the field is overwritten with this.
    std::optional<QString> composed;
};
// Clicking option `option` of the item at `index`; `choices` is updated in place.
[[nodiscard]] Choice choose(Choices& choices, const std::vector<DecisionRecord::Item>& items, int index,
                            const QString& option);
[[nodiscard]] QString compose(const Choices& choices, int itemCount);

// Trimmed; none when nothing is left.
[[nodiscard]] std::optional<QString> sendable(const QString& text);

} // namespace QuestionCard

} // namespace orvane
