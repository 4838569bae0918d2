#pragma once

#include "chat/controls/ChatClosure.h"

#include <QFrame>

#include <functional>

class QLabel;

namespace orvane {

namespace kit {
class OrvaneButton;
}

// What the composer shows instead of its card when a run's chat cannot take a message:
// the reason, and "Run now" when the automation can be started again. Main thread only.
class ClosedComposer final : public QFrame {
    Q_OBJECT
public:
    explicit ClosedComposer(QWidget* parent = nullptr);

    std::function<void(const QUuid& automationID)> onRunNow = [](const QUuid&) {};

    void setClosure(const ChatClosure& closure);
    [[nodiscard]] const ChatClosure& closure() const { return m_closure; }
    [[nodiscard]] QLabel* messageLabel() const { return m_message; }
    // Absent (hidden) without an automation to start again.
    [[nodiscard]] kit::OrvaneButton* runNowButton() const { return m_runNow; }
    [[nodiscard]] bool showsHourglass() const { return m_closure.passing; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Icon;
    ChatClosure m_closure;
    Icon* m_icon;
    QLabel* m_message;
    kit::OrvaneButton* m_runNow;
};

} // namespace orvane
