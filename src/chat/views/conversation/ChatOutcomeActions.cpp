/*
 * Shows a chat's result actions as a wrapping row of buttons and runs the one pressed. setChat and
 * reload fetch the list of actions and rebuild the row only when it differs from the one shown.
 * Merge, discard and done go out with a callback: setWorking disables the buttons until answered()
 * stores the problem, enables them and reloads. Discarding first passes through a message box, and
 * both copy operations meet in runCopyOperation.
 */
#include "chat/views/conversation/ChatOutcomeActions.h"

#include "chat/outcome/ConversationOperations.h"
#include "chat/outcome/OutcomeRules.h"
#include "core/ChatModel.h"
#include "kit/Buttons.h"
#include "kit/Spinner.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "kit/WrappingHStack.h"
#include "model/common/UiText.h"
#include "persistence/ConversationStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {
namespace {

kit::ButtonRole roleOf(OutcomeRules::Role role)
{
    switch (role) {
    case OutcomeRules::Role::Primary:
        return kit::ButtonRole::Primary;
    case OutcomeRules::Role::Danger:
        return kit::ButtonRole::Danger;
    case OutcomeRules::Role::Secondary:
        break;
    }
    return kit::ButtonRole::Secondary;
}

} // namespace

ChatOutcomeActions::ChatOutcomeActions(ChatModel& model, ConversationOperations& operations, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_operations(operations)
    , m_group(new QWidget(this))
    , m_problemLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("conversation.outcome"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 14, 0, 0);
    column->setSpacing(6);
    // The stack is constructed on m_group and becomes its layout; rebuild reaches it through
    // m_group->layout().
    new kit::WrappingHStack(8, 8, 328, m_group);
    column->addWidget(m_group);
    m_problemLabel->setTextFormat(Qt::PlainText);
    m_problemLabel->setWordWrap(true);
    m_problemLabel->setFont(kit::fonts::captionText());
    kit::ThemeInk::apply(m_problemLabel, {{QPalette::WindowText, kit::colors::attention()}});
    m_problemLabel->hide();
    column->addWidget(m_problemLabel);
    hide();
}

void ChatOutcomeActions::setChat(const std::optional<QUuid>& chatID)
{
    m_chatID = chatID;
    reload();
}

void ChatOutcomeActions::reload()
{
    const QList<OutcomeAction> actions = m_chatID ? m_operations.outcomeActions(m_chatID) : QList<OutcomeAction>{};
    // An unchanged list keeps its buttons, even for another chat: a press reads m_chatID at that
    // moment, not when the button was made. m_shown lets the first call through, since an empty
    // answer would equal the initial empty m_actions.
    if (m_shown && actions == m_actions)
        return;
    m_shown = true;
    m_actions = actions;
    rebuild();
}

QList<QAbstractButton*> ChatOutcomeActions::buttons() const
{
    QList<QAbstractButton*> out;
    for (const QPointer<QAbstractButton>& button : m_buttons) {
        if (button)
            out.append(button);
    }
    return out;
}

int ChatOutcomeActions::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}

void ChatOutcomeActions::rebuild()
{
    QLayout* flow = m_group->layout();
    // A press may rebuild the row: its own button goes later, not under its feet.
    while (QLayoutItem* item = flow->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // deleteLater leaves the widget alive until the event loop runs, so it is hidden now
            // to keep it from showing among the new ones. takeAt passes the layout item to the
            // caller, which has to delete it; the widget does not go with it.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // The old buttons still exist here, so their QPointers are not null yet; without the clear,
    // buttons() would go on returning them.
    m_buttons.clear();
    setVisible(!m_actions.isEmpty());
    m_problemLabel->setVisible(!m_actions.isEmpty() && m_problem.has_value());
    for (const OutcomeAction& action : m_actions) {
        const OutcomeRules::Button look = OutcomeRules::button(action);
        if (look.progress) {
            auto* writing = new QWidget(m_group);
            auto* row = new QHBoxLayout(writing);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(6);
            row->addWidget(new kit::Spinner(kit::Spinner::kMini, writing));
            auto* text = new QLabel(look.title, writing);
            text->setTextFormat(Qt::PlainText);
            text->setFont(kit::fonts::captionText());
            row->addWidget(text);
            flow->addWidget(writing);
            continue;
        }
        auto* button = new kit::OrvaneButton(look.title, roleOf(look.role), m_group);
        if (!look.help.isEmpty())
            button->setToolTip(look.help);
        // A rebuild while an operation runs must not bring back usable buttons.
        button->setEnabled(!m_working);
        // The action is copied into the connection, so the reference press gets stays valid when a
        // reload replaces m_actions.
        connect(button, &QAbstractButton::clicked, this, [this, action] { press(action); });
        flow->addWidget(button);
        m_buttons.append(button);
    }
    updateGeometry();
}

void ChatOutcomeActions::setWorking(bool working)
{
    m_working = working;
    for (QAbstractButton* button : buttons())
        button->setEnabled(!working);
}

// An empty optional means no problem and clears the previous text. The label is set here because
// reload returns early on an unchanged list. setWorking(false) comes before reload, because
// rebuilt buttons take their state from m_working.
void ChatOutcomeActions::answered(std::optional<QString> problem)
{
    m_problem = std::move(problem);
    m_problemLabel->setText(m_problem.value_or(QString()));
    m_problemLabel->setVisible(!m_actions.isEmpty() && m_problem.has_value());
    setWorking(false);
    reload();
    updateGeometry();
}

void ChatOutcomeActions::press(const OutcomeAction& action)
{
    switch (action.kind) {
    case OutcomeAction::Kind::Merge:
        return runCopyOperation(true);
    case OutcomeAction::Kind::Discard:
        return confirmDiscard();
    case OutcomeAction::Kind::MarkDone: {
        const std::optional<AutomationRun> run = OutcomeRules::runOf(m_model, m_chatID);
        // Leaves before setWorking: without a run no operation starts, and no answer would enable
        // the buttons again.
        if (!run)
            return;
        setWorking(true);
        m_operations.markRunHandled(run->id, [row = QPointer(this)](std::optional<QString> problem) {
            if (row)
                row->answered(std::move(problem));
        });
        return;
    }
    case OutcomeAction::Kind::MarkReviewed:
        if (const std::optional<AutomationRun> run = OutcomeRules::runOf(m_model, m_chatID))
            m_operations.markRunSeen(run->id);
        return reload();
    case OutcomeAction::Kind::CreateReport:
        if (m_chatID)
            m_operations.requestChatReport(*m_chatID);
        return reload();
    case OutcomeAction::Kind::OpenReport: {
        // Stays empty when the chat is not found; reportTitle then gets the empty title.
        QString chatTitle;
        if (m_chatID) {
            if (const std::optional<Chat> chat = m_model.conversations().chat(*m_chatID))
                chatTitle = chat->title;
        }
        if (m_chatID)
            m_operations.openChatReport(*m_chatID, action.payload, OutcomeRules::reportTitle(action.payload, chatTitle));
        return;
    }
    case OutcomeAction::Kind::WritingReport:
        return;
    }
}

void ChatOutcomeActions::runCopyOperation(bool merge)
{
    if (!m_chatID)
        return;
    // Set before the operation starts: should it answer within the call, answered() clears the
    // flag, and setting it afterwards would leave the buttons disabled.
    setWorking(true);
    // The answer may come after the row is gone: then it is dropped.
    auto done = [row = QPointer(this)](std::optional<QString> problem) {
        if (row)
            row->answered(std::move(problem));
    };
    // An automation run goes first: its copy is addressed by the run's id, and only a chat without
    // a run is addressed by its own.
    if (const std::optional<AutomationRun> run = OutcomeRules::runOf(m_model, m_chatID)) {
        if (merge)
            m_operations.mergeRunCopy(run->id, done);
        else
            m_operations.discardRunCopy(run->id, done);
    } else if (merge) {
        m_operations.mergeChatCopy(*m_chatID, done);
    } else {
        m_operations.discardChatCopy(*m_chatID, done);
    }
}

void ChatOutcomeActions::confirmDiscard()
{
    // One box at a time; a second press while it is open does nothing.
    if (m_confirmation)
        return;
    m_confirmation = new QMessageBox(QMessageBox::Warning, QString(), OutcomeRules::discardTitle(),
                                     QMessageBox::NoButton, window());
    m_confirmation->setTextFormat(Qt::PlainText);
    m_confirmation->setInformativeText(OutcomeRules::discardMessage(
        OutcomeRules::discardedCopyIsLive(m_model, m_chatID) ? OutcomeRules::Copy::Live : OutcomeRules::Copy::NotLive));
    m_confirmation->setWindowModality(Qt::WindowModal);
    QPushButton* discard = m_confirmation->addButton(OutcomeRules::button(OutcomeAction::of(OutcomeAction::Kind::Discard)).title,
                                                     QMessageBox::DestructiveRole);
    QPushButton* keep = m_confirmation->addButton(uiText("Keep"), QMessageBox::RejectRole);
    // Enter keeps the changes, so discarding takes a deliberate choice.
    m_confirmation->setDefaultButton(keep);
    m_confirmation->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the choice arrives only through this signal. Keep does not match
    // the discard button and leaves the copy alone.
    connect(m_confirmation, &QMessageBox::buttonClicked, this, [this, discard](QAbstractButton* clicked) {
        if (clicked == discard)
            runCopyOperation(false);
    });
    // Closed is gone for the row, though the box itself is deleted only later.
    connect(m_confirmation, &QDialog::finished, this, [this] { m_confirmation = nullptr; });
    m_confirmation->open();
}

} // namespace orvane
