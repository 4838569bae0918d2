#pragma once

#include "model/pipeline/PipelineSummary.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace orvane {

struct AppSettings;

// Which pipeline a chat or an automation runs and how the library's rows are offered for
// choosing: the judgements the chat's picker and the automation editor share. Pure.
namespace pipelinechoice {

// The pipeline a chat runs: its own, else the one new chats get (the default the user chose,
// else the engine mode's).
[[nodiscard]] QString pipelineIDForChat(const std::optional<QString>& chatPipeline, const AppSettings& settings);

// Why a row cannot be chosen, tested in this order.
enum class Unavailable { CannotBeRead, NeedsFixing, SwitchedOff };
[[nodiscard]] std::optional<Unavailable> unavailableReason(const PipelineSummary& row);
// The reason as the engine words it when it refuses a message ("cannot be read", "needs
// fixing", "switched off"); none for any other (a pipeline that is not there).
[[nodiscard]] std::optional<Unavailable> unavailableFromWords(const QString& words);

// The rows the application shows, in the engine's order: hidden ones never reach it.
[[nodiscard]] QList<PipelineSummary> shownRows(const std::vector<PipelineSummary>& rows);

[[nodiscard]] std::optional<PipelineSummary> rowWithID(const QList<PipelineSummary>& library, const QString& id);
// The row's display name, or the id itself when the library has no such row.
[[nodiscard]] QString shownName(const QList<PipelineSummary>& library, const QString& id, bool ukrainian);

// Whether nothing reviews the result of the pipeline with `id`: false without a row (nothing
// to judge), else true unless a guarantee "review" has the tone "ok".
[[nodiscard]] bool nobodyReviews(const QList<PipelineSummary>& library, const QString& id);

struct MenuItem {
    QString id;
    QString name;
    std::optional<Unavailable> reason;
    bool checked = false;
    [[nodiscard]] bool enabled() const { return !reason.has_value(); }
    bool operator==(const MenuItem&) const = default;
};

struct MenuGroup {
    enum class Kind { BuiltIn, Yours };
    Kind kind = Kind::BuiltIn;
    std::vector<MenuItem> items;
    bool operator==(const MenuGroup&) const = default;
};

// The library in its order: "Built in" always (rows of kind "builtin"), "Yours" only when it
// has rows. An item is checked when its id is `selected`.
[[nodiscard]] std::vector<MenuGroup> menuGroups(const QList<PipelineSummary>& library,
                                                const std::optional<QString>& selected, bool ukrainian);

} // namespace pipelinechoice

} // namespace orvane
