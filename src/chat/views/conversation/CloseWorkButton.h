#pragma once

#include "chat/outcome/CloseWork.h"

#include <QPointer>
#include <QMessageBox>
#include <QWidget>



namespace orvane {

class ConversationContext;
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
    // `context` is the conversation's, which outlives the button; none outside a conversation
    // (always writable).
    CloseWorkButton(ConversationOperations& operations, ConversationContext* context, CloseWork::Target target,
                    CloseWork::Running running, QWidget* parent = nullptr);

    void setRunning(CloseWork::Running running) { m_running = running; }
    [[nodiscard]] kit::OrvaneButton* button() const { return m_button; }
    [[nodiscard]] QMessageBox* confirmation() const { return m_confirmation; }

private:
    void ask();
    void followReadOnly();
    [[nodiscard]] bool readOnly() const;

    ConversationOperations& m_operations;
    CloseWork::Target m_target;
    CloseWork::Running m_running;
    kit::OrvaneButton* m_button;
    QPointer<QMessageBox> m_confirmation;
    QPointer<ConversationContext> m_context;
};

} // namespace orvane
