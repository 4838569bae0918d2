#pragma once

#include "automations/views/list/AutomationsList.h"

#include <QAbstractButton>
#include <QUuid>

#include <functional>

class QHBoxLayout;
class QLabel;

namespace orvane {

class AutomationStore;

// A run that waits for the user, as the screen shows it while no run row with actions is
// handed in: its status, its automation's name and when it ran. A click opens the
// automation, where its runs are.
class WaitingRunRow final : public QAbstractButton {
    Q_OBJECT
public:
    WaitingRunRow(const AutomationRun& run, const AutomationsList& list, const AutomationStore& store,
                  std::function<void(const QUuid& automationID)> open, QWidget* parent = nullptr);

    void fill(const AutomationRun& run, const AutomationsList& list, const AutomationStore& store);
    [[nodiscard]] const QUuid& runID() const { return m_runID; }
    [[nodiscard]] QString statusText() const { return m_statusText; }
    [[nodiscard]] QLabel* nameLabel() const { return m_name; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override {}
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    QUuid m_runID;
    QUuid m_automationID;
    QString m_statusText;
    QHBoxLayout* m_row;
    QWidget* m_pill = nullptr;
    QLabel* m_name;
    QLabel* m_when;
};

} // namespace orvane
