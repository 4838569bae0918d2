/*
 * Lays out the Vusk controls once and then redraws them from VuskSettingsState, which holds
 * everything shown here. Control signals go straight to the state's slots; the state answers with
 * changed(), and refresh() copies its values back into the widgets. The section itself remembers
 * only whether it has asked for the first load, which happens when it is first shown. A new
 * control therefore needs both a connection to the state and a line in refresh().
 */
#include "settings/views/VuskSettingsSection.h"

#include "kit/Buttons.h"
#include "kit/PlainLabel.h"
#include "kit/Switch.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"
#include "settings/VuskSettingsState.h"
#include "settings/views/SettingsControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

#include <utility>

namespace orvane {

namespace {

// Maps a tone to a theme colour, for both the dot and the check line. Muted leaves the switch and
// shares the final return, which also covers a value outside the enumeration. Leaving out a
// default case lets a compiler warn when a new tone is not handled.
const kit::ThemeColor& vuskToneColor(VuskSettingsState::Tone tone)
{
    switch (tone) {
    case VuskSettingsState::Tone::Warning: return kit::colors::attention();
    case VuskSettingsState::Tone::Success: return kit::colors::good();
    case VuskSettingsState::Tone::Lime: return kit::colors::accent();
    case VuskSettingsState::Tone::Status: return kit::colors::textSecondary();
    case VuskSettingsState::Tone::Muted: break;
    }
    return kit::colors::textFaint();
}

// The service whose console makes the judge's keys.
constexpr const char* kKeyConsole = "https://console.typesafe.ai/keys";

} // namespace

// Builds every row up front, including those that may not apply yet; refresh() later hides or
// shows them, so no widget is made or deleted while the section lives.
VuskSettingsSection::VuskSettingsSection(VuskSettingsState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // Kept in a variable because the switch has no text of its own and takes the same words as its
    // accessible name.
    const QString title = uiText("Decide with Vusk whether a message continues the task");
    texts->addWidget(kit::plainLabel(title, 11.5, QFont::Medium, kit::colors::textPrimary(), this));
    auto* explanation = kit::plainLabel(
        uiText("After a run was stopped or sat idle, its next message used to be prepared as a new task: two positions, "
               "an alignment, research. With Vusk on, the task is kept and Vusk decides in under a second whether the "
               "message continues it. When Vusk is unsure or cannot be reached, the engine decides as before."),
        11, QFont::Normal, kit::colors::textTertiary(), this);
    explanation->setWordWrap(true);
    texts->addWidget(explanation);
    header->addLayout(texts, 1);
    header->addSpacing(10);
    m_switch = new kit::Switch(this);
    m_switch->setObjectName(QStringLiteral("vusk.switch"));
    m_switch->setAccessibleName(title);
    // Aligned to the top so that the switch stays level with the title however many lines the
    // explanation wraps to.
    header->addWidget(m_switch, 0, Qt::AlignTop);
    column->addLayout(header);

    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    m_dot = new SettingsDot(this);
    statusRow->addWidget(m_dot, 0, Qt::AlignVCenter);
    m_status = kit::plainLabel(QString(), 11, QFont::Normal, kit::colors::textSecondary(), this);
    m_status->setObjectName(QStringLiteral("vusk.status"));
    m_status->setWordWrap(true);
    statusRow->addWidget(m_status, 1);
    statusRow->addSpacing(8);
    m_check = new kit::OrvaneButton(uiText("Check"), kit::ButtonRole::Quiet, this);
    m_replace = new kit::OrvaneButton(uiText("Replace key"), kit::ButtonRole::Quiet, this);
    m_remove = new kit::OrvaneButton(uiText("Remove key"), kit::ButtonRole::Quiet, this);
    statusRow->addWidget(m_check);
    statusRow->addWidget(m_replace);
    statusRow->addWidget(m_remove);
    column->addLayout(statusRow);

    // The field and its two buttons share one container, so a single setVisible() hides or shows
    // the whole row.
    m_keyRow = new QWidget(this);
    auto* keyRow = new QHBoxLayout(m_keyRow);
    keyRow->setContentsMargins(0, 0, 0, 0);
    keyRow->setSpacing(8);
    m_key = new QLineEdit(m_keyRow);
    m_key->setObjectName(QStringLiteral("vusk.key"));
    // The key is masked on screen; text() still returns the real characters, which refresh()
    // relies on when it compares the field with the draft.
    m_key->setEchoMode(QLineEdit::Password);
    m_key->setPlaceholderText(uiText("TypeSafe API key"));
    m_key->setAccessibleName(uiText("TypeSafe API key"));
    keyRow->addWidget(m_key, 1);
    m_saveKey = new kit::OrvaneButton(uiText("Save key"), kit::ButtonRole::Primary, m_keyRow);
    m_cancel = new kit::OrvaneButton(uiText("Cancel"), kit::ButtonRole::Quiet, m_keyRow);
    keyRow->addWidget(m_saveKey);
    keyRow->addWidget(m_cancel);
    column->addWidget(m_keyRow);

    // This label and the next start empty and take up no room until the state has something to
    // say.
    m_checkLine = kit::plainLabel(QString(), 9.5, QFont::Normal, kit::colors::textSecondary(), this);
    m_checkLine->setObjectName(QStringLiteral("vusk.check"));
    m_checkLine->setWordWrap(true);
    column->addWidget(m_checkLine);
    m_problem = kit::plainLabel(QString(), 9.5, QFont::Normal, kit::colors::attention(), this);
    m_problem->setObjectName(QStringLiteral("vusk.problem"));
    m_problem->setWordWrap(true);
    column->addWidget(m_problem);
    auto* footer = kit::plainLabel(
        uiText("The message, the task's goal and Claude's last reply go to TypeSafe in the US, on your own TypeSafe "
               "account: well under a cent a decision. A key is made at")
            + QLatin1Char(' ') + QString::fromLatin1(kKeyConsole) + QLatin1Char('.'),
        9.5, QFont::Normal, kit::colors::textFaint(), this);
    footer->setWordWrap(true);
    column->addWidget(footer);

    connect(m_switch, &QAbstractButton::toggled, &m_state, &VuskSettingsState::setOn);
    connect(m_check, &QAbstractButton::clicked, &m_state, &VuskSettingsState::runCheck);
    connect(m_replace, &QAbstractButton::clicked, &m_state, &VuskSettingsState::replaceKey);
    connect(m_remove, &QAbstractButton::clicked, &m_state, &VuskSettingsState::discardKey);
    connect(m_cancel, &QAbstractButton::clicked, &m_state, &VuskSettingsState::cancelReplace);
    connect(m_saveKey, &QAbstractButton::clicked, &m_state, &VuskSettingsState::saveKey);
    // Return saves whatever the field holds, also while a save runs: the engine's answer says
    // what is wrong with it.
    connect(m_key, &QLineEdit::returnPressed, &m_state, &VuskSettingsState::saveKey);
    // textEdited reports only the user's typing, not setText(), so when refresh() fills the field
    // the text is not sent back to the state as a new edit.
    connect(m_key, &QLineEdit::textEdited, &m_state, &VuskSettingsState::setKeyDraft);
    connect(&m_state, &VuskSettingsState::changed, this, &VuskSettingsSection::refresh);
    // Shows the state as it stands before anything is loaded, so the widgets are never on screen
    // with their unset defaults.
    refresh();
}

// The exchange returns the old flag while setting it: the first show gets false and loads, and
// every later one gets true and does nothing. Reading here rather than in the constructor means a
// section that is never shown never asks for a load.
void VuskSettingsSection::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!std::exchange(m_read, true))
        m_state.load();
}

// Copies the whole state into the widgets on each change, with no record of what changed. It may
// run at any time, so every line must give the right result when repeated.
void VuskSettingsSection::refresh()
{
    m_switch->showValue(m_state.isOn());
    m_switch->setEnabled(m_state.switchEnabled());
    m_dot->setColor(vuskToneColor(m_state.dotTone()));
    m_status->setText(m_state.statusLine());

    const bool stored = m_state.keyStored();
    m_check->setVisible(stored);
    m_check->setText(m_state.checking() ? uiText("Checking…") : uiText("Check"));
    // The label follows only the check, but the button is disabled for either kind of work: with
    // busy() true and checking() false it reads "Check" and cannot be pressed.
    m_check->setEnabled(!m_state.checking() && !m_state.busy());
    // Hidden once a replacement has begun, while Check and Remove stay for as long as a key is
    // stored.
    m_replace->setVisible(stored && !m_state.replacingKey());
    m_replace->setEnabled(!m_state.busy());
    m_remove->setVisible(stored);
    m_remove->setEnabled(!m_state.busy());

    m_keyRow->setVisible(m_state.keyRowShown());
    // setText() moves the cursor to the end and clears the undo history, even for equal text. The
    // comparison spares a user who is typing in the middle of the key, and still lets the state
    // empty or change the field.
    if (m_key->text() != m_state.keyDraft())
        m_key->setText(m_state.keyDraft());
    m_saveKey->setText(m_state.busy() ? uiText("Saving…") : uiText("Save key"));
    m_saveKey->setEnabled(m_state.saveKeyEnabled());
    // Cancel goes with a replacement only; when the row is shown without one, Save key stands
    // alone.
    m_cancel->setVisible(m_state.replacingKey());

    const std::optional<QString> line = m_state.checkLine();
    // Visibility depends on whether there is a value, not on its length. Without one the label is
    // also emptied, so an old result does not linger in it.
    m_checkLine->setVisible(line.has_value());
    m_checkLine->setText(line.value_or(QString()));
    // The check's colour changes with its result and is set again each time; the problem label
    // keeps the attention colour it was built with.
    kit::ThemeInk::applyText(m_checkLine, vuskToneColor(m_state.checkTone()));
    m_problem->setVisible(m_state.problem().has_value());
    m_problem->setText(m_state.problem().value_or(QString()));
}

} // namespace orvane
