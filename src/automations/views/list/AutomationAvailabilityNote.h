#pragma once

#include "automations/views/list/AutomationsList.h"

#include <QWidget>

class QLabel;

namespace orvane::kit {
class WrappingHStack;
}

namespace orvane {

// Where and how automations run, in short lines that stand side by side and wrap: on this
// computer while the application is open, what becomes of a run due soon on battery or while
// kept awake, and that every run works in its own copy.
class AutomationAvailabilityNote final : public QWidget {
    Q_OBJECT
public:
    explicit AutomationAvailabilityNote(QWidget* parent = nullptr);

    void setLines(const std::vector<AutomationsList::NoteLine>& lines);
    // Draws the lines again in the theme's colours of now.
    void restyle();
    [[nodiscard]] const std::vector<AutomationsList::NoteLine>& lines() const { return m_lines; }
    // The shown lines' labels, in order.
    [[nodiscard]] QList<QLabel*> labels() const;

    static constexpr int kMaximumUnproposedWidth = 328;

private:
    kit::WrappingHStack* m_layout;
    std::vector<AutomationsList::NoteLine> m_lines;
};

} // namespace orvane
