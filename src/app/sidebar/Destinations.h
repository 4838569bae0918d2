#pragma once

#include "core/Route.h"

#include <QSet>
#include <QUuid>
#include <QWidget>

#include <optional>

namespace orvane {
class ChatModel;
class SidebarModel;
struct AutomationRunChanges;
}

namespace orvane::kit {
class CounterBadge;
class RowButton;
}

namespace orvane::app {

class ShellLabel;
class SymbolGlyph;

// The fixed screens below the skills row: the automation list (with the number of runs
// that need the user), the pipeline library and the controlled browser (pulsing while it
// works for a run). Each row navigates, and shows only while its screen is built; its
// screen's sub-routes keep it selected.
class SidebarDestinations final : public QWidget {
    Q_OBJECT
public:
    enum class Row { Automations, Pipelines, Browser };

    SidebarDestinations(SidebarModel& model, QWidget* parent = nullptr);

    [[nodiscard]] kit::RowButton* row(Row which) const;
    [[nodiscard]] kit::CounterBadge* badge() const { return m_badge; }
    [[nodiscard]] QWidget* pulse() const { return m_pulse; }

    // Which row a route selects, if any. Pure.
    [[nodiscard]] static std::optional<Row> selectedRow(const Route& route);
    [[nodiscard]] static Route routeOf(Row which);
    // The browser pulses only while it is switched on and working for a run. Pure.
    [[nodiscard]] static bool browserPulses(bool enabled, bool working) { return enabled && working; }

    void sync();
    // Shows only the rows whose screen is built.
    void syncReach();
    [[nodiscard]] bool anyShown() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Parts {
        kit::RowButton* button = nullptr;
        SymbolGlyph* glyph = nullptr;
        ShellLabel* name = nullptr;
    };
    Parts makeRow(Row which, QWidget* parent);
    void syncTexts();
    // A change of some runs counts only those runs again.
    void syncRuns(const AutomationRunChanges& changes);
    void syncBadge();

    SidebarModel& m_sidebar;
    ChatModel& m_model;
    Parts m_rows[3];
    kit::CounterBadge* m_badge = nullptr;
    QWidget* m_pulse = nullptr;
    // The runs that need the user, counted whole on a change of the route, the snapshot or
    // the chats (a chat's phase can change with them).
    QSet<QUuid> m_waitingRuns;
};

} // namespace orvane::app
