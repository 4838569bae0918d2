/*
 * Edits two values that are stored differently. The switch writes the live settings at once, while
 * the profile text goes into the draft and is announced with draftEdited(). refresh() therefore
 * reads only the live settings and showDraft() only the draft, and the constructor calls both to
 * fill the controls.
 */
#include "settings/views/LearningSection.h"

#include "kit/PlainLabel.h"
#include "kit/StatusMarks.h"
#include "kit/Switch.h"
#include "model/common/UiText.h"
#include "settings/SettingsDraft.h"
#include "settings/views/SettingRow.h"
#include "settings/views/SettingsViewServices.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace orvane {

LearningSection::LearningSection(SettingsViewServices& services, SettingsDraft& draft, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_draft(draft)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_mode = SettingRow::settingSwitch(QStringLiteral("learning.mode"), this);
    auto* row = new SettingRow(uiText("Dev Learning Mode"),
                               uiText("Puts an “Explain what happened” button on a finished result. One read-only request "
                                      "per press — it changes nothing, does not take the worker’s session, and never runs "
                                      "on its own."),
                               m_mode);
    column->addWidget(SettingRow::padded(row, this));
    m_line = new kit::Hairline(kit::colors::line(), this);
    column->addWidget(m_line);

    m_editor = new QWidget(this);
    auto* editor = new QVBoxLayout(m_editor);
    editor->setContentsMargins(15, 11, 15, 11);
    editor->setSpacing(6);
    editor->addWidget(kit::plainLabel(uiText("Who you are"), 11.5, QFont::Medium, kit::colors::textPrimary(), m_editor));
    m_profile = new QLineEdit(m_editor);
    m_profile->setObjectName(QStringLiteral("learning.profile"));
    m_profile->setAccessibleName(uiText("Who you are"));
    m_profile->setPlaceholderText(uiText("iOS developer, Swift. Not much backend."));
    m_profile->setFont(kit::fonts::themeFont(13, QFont::Normal));
    m_profile->setFixedHeight(29);
    editor->addWidget(m_profile);
    auto* help = kit::plainLabel(uiText("Optional. Empty, and an explanation is written in plain words. Filled in, it is "
                                        "written through what you already know — a Python backend put in terms of iOS, "
                                        "say. Orvane never guesses this, and the worker doing the work never sees it."),
                                 9.5, QFont::Normal, kit::colors::textFaint(), m_editor);
    help->setWordWrap(true);
    editor->addWidget(help);
    column->addWidget(m_editor);

    // The handler only writes. The editor appears or disappears when refresh() next reads the
    // stored value.
    connect(m_mode, &QAbstractButton::toggled, this, [this](bool on) {
        m_services.writeLive([on](AppSettings& s) { s.devLearningEnabled = on; });
    });
    // textEdited comes only from the user's editing, so the setText() in showDraft() is not taken
    // for a new edit.
    connect(m_profile, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_draft.setLearningProfile(text);
        // A longer paste is cut where the draft cut it.
        if (m_draft.draft().learningProfile != text) {
            // setText() emits textChanged, which the blocker keeps from listeners while the field
            // is corrected. It ends with this block, so draftEdited() below is still heard.
            const QSignalBlocker quiet(m_profile);
            m_profile->setText(m_draft.draft().learningProfile);
        }
        // Emitted once the draft and the field agree, so a listener that reads the draft finds the
        // new text.
        emit draftEdited();
    });
    refresh();
    showDraft();
}

// The hairline is hidden together with the editor, so with the mode off no line is left under the
// single row. Hiding the editor leaves the profile's text in place.
void LearningSection::refresh()
{
    const bool on = m_services.settings().devLearningEnabled;
    m_mode->showValue(on);
    m_line->setVisible(on);
    m_editor->setVisible(on);
}

void LearningSection::showDraft()
{
    // setText() moves the cursor to the end and clears the undo history even for equal text. The
    // comparison spares a user in the middle of typing when the draft is shown again.
    if (m_profile->text() != m_draft.draft().learningProfile)
        m_profile->setText(m_draft.draft().learningProfile);
}

} // namespace orvane
