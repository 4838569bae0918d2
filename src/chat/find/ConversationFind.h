#pragma once

#include "chat/find/FindPlace.h"
#include "model/chat/ConversationBlock.h"
#include "model/chat/ConversationEntry.h"
#include "model/common/TextOccurrences.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

class DisplayedTextMemo;
class EntryPlacesMemo;

// Which text of each kind of entry and block find searches, and the places it yields, in
// conversation order. Markdown is searched as displayed (through `DisplayedTextMemo`), raw
// texts as written. Safe from any thread; the memos default to the process-wide ones.
class ConversationFind final {
public:
    // The occurrences of the query in the text (the one search rule of find).
    [[nodiscard]] static std::vector<TextRange> ranges(const QString& text, const QString& query);
    // A question's searched text: the decision's headline, situation and item questions by
    // line, else the entry's text.
    [[nodiscard]] static QString findText(const ConversationEntry& entry);

    [[nodiscard]] static std::vector<FindPlace> blockPlaces(const ConversationBlock& block, const QUuid& entryID,
                                                            const QString& query, DisplayedTextMemo& displayed);
    [[nodiscard]] static std::vector<FindPlace> entryPlaces(const ConversationEntry& entry, const QString& query,
                                                            const std::optional<QString>& explained,
                                                            DisplayedTextMemo& displayed);
    // Every place of the entries shown, entry after entry; `explained` maps an entry id to
    // its explanation text, already in displayed form.
    [[nodiscard]] static std::vector<FindPlace> places(const std::vector<ConversationEntry>& entries,
                                                       const QString& query,
                                                       const QHash<QUuid, QString>& explained);
    [[nodiscard]] static std::vector<FindPlace> places(const std::vector<ConversationEntry>& entries,
                                                       const QString& query,
                                                       const QHash<QUuid, QString>& explained,
                                                       EntryPlacesMemo& memo, DisplayedTextMemo& displayed);
};

} // namespace orvane
