#pragma once

#include "app/sidebar/LimitReadings.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace orvane {
class ChatModel;
struct UsageSnapshot;
}

namespace orvane::kit {
class IconButton;
}

namespace orvane::app {

class ShellLabel;
class UpdateController;

// A usage bar: the track, the fill in the level colour, and the pace tick when there is one.
class LimitBar final : public QWidget {
    Q_OBJECT
public:
    LimitBar(int percent, std::optional<int> paceElapsed, bool stale, QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override { return {60, 9}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_percent;
    std::optional<int> m_elapsed;
    bool m_stale;
};

// The sidebar's foot: the update notice, the agents' usage limits (folded to one line or
// open with a meter per window) and the engine's status line with the settings button.
// Redrawn from the model and the update controller; main thread only.
class SidebarFoot final : public QWidget {
    Q_OBJECT
public:
    SidebarFoot(ChatModel& model, UpdateController* updates, QWidget* parent = nullptr);

    // Re-reads everything it shows.
    void sync();

    [[nodiscard]] QWidget* updateBadge() const { return m_badge; }
    [[nodiscard]] QWidget* limits() const { return m_limits; }
    [[nodiscard]] kit::IconButton* settingsButton() const { return m_settings; }
    [[nodiscard]] ShellLabel* statusTitle() const { return m_statusTitle; }
    [[nodiscard]] ShellLabel* statusDetail() const { return m_statusDetail; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void syncBadge();
    void syncLimits();
    void syncStatus();
    QWidget* foldedLimits();
    QWidget* openLimits();
    QWidget* engineMeter(const QString& name, const UsageSnapshot& usage, QWidget* parent);
    void setLimitsCollapsed(bool collapsed);

    // Everything the limits block shows, so a poll that changes none of it rebuilds nothing.
    struct EngineShown {
        bool present = false;
        std::optional<int> peak;
        bool peakEstimated = false;
        bool stale = false;
        QString age;
        std::optional<LimitReading> session;
        std::optional<LimitReading> weekly;
        bool operator==(const EngineShown&) const = default;
    };
    struct LimitsShown {
        bool collapsed = false;
        EngineShown claude;
        EngineShown codex;
        bool operator==(const LimitsShown&) const = default;
    };
    [[nodiscard]] LimitsShown limitsShown() const;
    [[nodiscard]] EngineShown engineShown(const UsageSnapshot& usage) const;

    ChatModel& m_model;
    QPointer<UpdateController> m_updates;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_badge;
    // What the badge and the limits were last built from; none forces a rebuild.
    std::optional<std::optional<QString>> m_badgeShown;
    std::optional<LimitsShown> m_limitsShown;
    QPointer<QWidget> m_limits;
    QWidget* m_status = nullptr;
    QWidget* m_dotHolder = nullptr;
    QPointer<QWidget> m_dot;
    bool m_dotPulsing = false;
    ShellLabel* m_statusTitle = nullptr;
    ShellLabel* m_statusDetail = nullptr;
    kit::IconButton* m_settings = nullptr;
};

} // namespace orvane::app
