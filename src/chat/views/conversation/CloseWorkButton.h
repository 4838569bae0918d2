#pragma once

#include "chat/outcome/CloseWork.h"

#include <QPointer>
#include <QMessageBox>
#include <QWidget>



namespace orvane {

class ConversationOperations;

namespace kit {
class OrvaneButton;
}

// "Close it" on a task or work-item card: after a confirmation the work leaves the
// conversation, closed by the user; nothing is merged or approved. Disabled while the chat
// is only being read. Main thread only.
class CloseWorkButton final : public QWidget {
    Q_OBJECT
public:
    CloseWorkButton(ConversationOperations& operations, CloseWork::Target target, CloseWork::Running running,
                    QWidget* parent = nullptr);

    void setRunning(CloseWork::Running running) { m_running = running; }
    [[nodiscard]] kit::OrvaneButton* button() const { return m_button; }
    [[nodiscard]] QMessageBox* confirmation() const { return m_confirmation; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ask();
    void followReadOnly();

    ConversationOperations& m_operations;
    CloseWork::Target m_target;
    CloseWork::Running m_running;
    kit::OrvaneButton* m_button;
    QPointer<QMessageBox> m_confirmation;
    QPointer<QObject> m_context;
};

} // namespace orvane
