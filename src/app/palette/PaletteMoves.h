#pragma once

#include "app/PaletteSearch.h"

#include <QStringList>

namespace orvane {
class AppModel;
}

namespace orvane::app {

// The command palette's rules apart from its widgets: the highlight's moves, what shows
// below the field, where a chosen result goes, and which report files it may open.
class PaletteMoves final {
public:
    enum class Below { Results, NothingMatches, Nothing };

    // The arrows never wrap; with no rows the highlight stays at 0.
    [[nodiscard]] static int down(int selection, qsizetype count);
    [[nodiscard]] static int up(int selection);
    // Results when there are any; "Nothing matches" only for a typed text (spaces count).
    [[nodiscard]] static Below below(qsizetype count, const QString& query);

    // Goes to the result: the automation's screen, the product with its report, the chat
    // (archived ones for reading), or the product. The palette is closed first by the caller.
    static void open(AppModel& model, const SearchResult& result);

    // A report opens only as a regular file inside one of the product's folders or the
    // engine's state folder; a link, a folder or a path elsewhere counts as missing.
    [[nodiscard]] static bool reportAllowed(const QString& path, const QStringList& roots);
    // Shows the report in the viewer, or the missing-file notice.
    static void openReport(AppModel& model, const QUuid& productID, const QString& path, const QString& title);
};

} // namespace orvane::app
