#pragma once

#include "app/PaletteSearch.h"

#include <QString>

namespace orvane {
class ChatModel;
}

namespace orvane::app {

// The command palette's rules apart from its widgets: the highlight's moves, what shows
// below the field and where a chosen result goes.
class PaletteMoves final {
public:
    enum class Below { Results, NothingMatches, Nothing };

    // The arrows never wrap; with no rows the highlight stays at 0.
    [[nodiscard]] static int down(int selection, qsizetype count);
    [[nodiscard]] static int up(int selection);
    // Results when there are any; "Nothing matches" only for a typed text (spaces count).
    [[nodiscard]] static Below below(qsizetype count, const QString& query);

    // Whether opening the result shows a built surface: an automation's screen, the report
    // viewer; products and chats open the conversation screen, which is always there.
    [[nodiscard]] static bool leadsToBuilt(const ChatModel& model, const SearchResult& result);

    // Goes to the result: the automation's screen, the product with its report, the chat
    // (archived ones for reading), or the product. The palette is closed first by the caller.
    static void open(ChatModel& model, const SearchResult& result);
};

} // namespace orvane::app
