/*
 * Puts up the "Close it" button, asks for confirmation and then closes the task or work item
 * through ConversationOperations. The conversation's read-only state governs the button:
 * followReadOnly applies it at construction and at each change signal, and ask() checks it again.
 * ask() only opens the box; the closing happens in its buttonClicked handler.
 */
#include "chat/views/conversation/CloseWorkButton.h"

#include "chat/find/ConversationContext.h"
#include "chat/outcome/ConversationOperations.h"
#include "kit/Buttons.h"
#include "model/common/UiText.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>

namespace orvane {

CloseWorkButton::CloseWorkButton(ConversationOperations& operations, ConversationContext* context,
                                 CloseWork::Target target, CloseWork::Running running, QWidget* parent)
    : QWidget(parent)
    , m_operations(operations)
    , m_target(std::move(target))
    , m_running(running)
    , m_button(new kit::OrvaneButton(uiText("Close it"), kit::ButtonRole::Quiet, this))
    , m_context(context)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    m_button->setToolTip(uiText("Mark this finished and take it out of the conversation"));
    connect(m_button, &QAbstractButton::clicked, this, &CloseWorkButton::ask);
    if (m_context)
        connect(m_context, &ConversationContext::chatReadOnlyChanged, this, &CloseWorkButton::followReadOnly);
    // The signal reports changes only, so the initial state is applied here.
    followReadOnly();
}

bool CloseWorkButton::readOnly() const
{
    // A missing or destroyed context leaves m_context null and counts as writable.
    return m_context && m_context->chatReadOnly();
}

void CloseWorkButton::followReadOnly()
{
    m_button->setEnabled(!readOnly());
}

void CloseWorkButton::ask()
{
    if (m_confirmation || readOnly())
        return;
    m_confirmation = new QMessageBox(QMessageBox::Warning, QString(), CloseWork::confirmationTitle(m_target),
                                     QMessageBox::NoButton, window());
    m_confirmation->setTextFormat(Qt::PlainText);
    // The text is fixed when the box is made; a later setRunning shows only in the next box.
    m_confirmation->setInformativeText(CloseWork::message(m_target, m_running));
    m_confirmation->setWindowModality(Qt::WindowModal);
    m_confirmation->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* close = m_confirmation->addButton(uiText("Close it"), QMessageBox::DestructiveRole);
    QPushButton* cancel = m_confirmation->addButton(uiText("Cancel"), QMessageBox::RejectRole);
    m_confirmation->setDefaultButton(cancel);
    connect(m_confirmation, &QMessageBox::buttonClicked, this, [this, close](QAbstractButton* clicked) {
        if (clicked != close)
            return;
        // The target holds one of two types. A third would make std::get throw
        // std::bad_variant_access, so it would need a branch of its own.
        if (const auto* task = std::get_if<BacklogTask>(&m_target))
            m_operations.closeTask(*task);
        else
            m_operations.closeWorkItem(std::get<WorkItem>(m_target));
    });
    // Closed is gone for the control, though the box itself is deleted only later.
    connect(m_confirmation, &QDialog::finished, this, [this] { m_confirmation = nullptr; });
    m_confirmation->open();
}

} // namespace orvane
