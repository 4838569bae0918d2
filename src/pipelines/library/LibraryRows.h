#pragma once

#include "model/chat/Chat.h"
#include "model/pipeline/PipelineSummary.h"
#include "model/run/Automation.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// How the pipeline library shows its rows: the two lists, a row's tags, chips, status line
// and menu. Pure.
namespace libraryrows {

// The rows of kind "builtin", in library order.
[[nodiscard]] QList<PipelineSummary> builtInPipelines(const QList<PipelineSummary>& library);
// Every other row, the latest `updated` first (none counts as 0); equal ones keep library order.
[[nodiscard]] QList<PipelineSummary> ownPipelines(const QList<PipelineSummary>& library);

// The chats not archived and the automations that name the pipeline themselves; those that
// follow the default are not counted.
[[nodiscard]] qint64 useCount(const QString& pipelineID, const QList<Chat>& chats, const std::vector<Automation>& automations);
// The same for every pipeline at once, by id: one pass over the chats and automations.
[[nodiscard]] QHash<QString, qint64> useCounts(const QList<Chat>& chats, const std::vector<Automation>& automations);

// The row's description in the interface language: the language's own table, else the stored
// one; none when that is absent or empty.
[[nodiscard]] std::optional<QString> displayDescription(const PipelineSummary& row, bool ukrainian);

enum class Tag { Default, Imported, SwitchedOff };
// In the order shown.
[[nodiscard]] std::vector<Tag> tags(const PipelineSummary& row, bool isDefault);
[[nodiscard]] QString tagText(Tag tag);

struct Chip {
    QString text;
    bool ok = false;
    bool operator==(const Chip&) const = default;
};
[[nodiscard]] std::vector<Chip> chips(const PipelineSummary& row, bool ukrainian);

struct StatusLine {
    QString text;
    // Shown in the danger colour.
    bool danger = false;
    bool operator==(const StatusLine&) const = default;
};
[[nodiscard]] StatusLine statusLine(const PipelineSummary& row, qint64 uses);

enum class MenuItem { Open, MakeCopy, UseForNewChats, Share, Delete };
// What can be done at all: Open needs an editor, Share the export sheet.
struct MenuOffers {
    bool open = false;
    bool copy = false;
    bool useForNewChats = false;
    bool share = false;
    bool remove = false;
    bool operator==(const MenuOffers&) const = default;
};
// The row's menu in order, of what is offered: a built-in row is never shared or deleted,
// the default is not made the default again.
[[nodiscard]] std::vector<MenuItem> menuItems(const PipelineSummary& row, bool isDefault, MenuOffers offers);
[[nodiscard]] QString menuText(MenuItem item);

[[nodiscard]] bool isBuiltIn(const PipelineSummary& row);

} // namespace libraryrows

} // namespace orvane
