/*
 * Builds a read-only, unwrapped, fixed-pitch view of a work copy's difference and asks the
 * services for the text once, from the constructor. The answer arrives in a callback that fills
 * the view, reveals the note if the text was cut, and only then marks the sheet loaded.
 */
#include "chat/views/composer/CopyChangesSheet.h"

#include "chat/controls/WorkCopyBarServices.h"
#include "kit/Buttons.h"
#include "model/common/UiText.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace orvane {

CopyChangesSheet::CopyChangesSheet(WorkCopyBarServices& services, std::optional<WorkCopy> copy, QWidget* parent)
    : QDialog(parent)
    , m_diff(new QPlainTextEdit(this))
    , m_note(new QLabel(this))
{
    setObjectName(QStringLiteral("workcopy.changes"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(uiText("Changes"));
    resize(720, 520);
    auto* column = new QVBoxLayout(this);
    m_diff->setReadOnly(true);
    m_diff->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_diff->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->hide();
    column->addWidget(m_note);
    column->addWidget(m_diff, 1);
    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    auto* close = new kit::OrvaneButton(uiText("Close"), kit::ButtonRole::Quiet, this);
    connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
    footer->addWidget(close);
    column->addLayout(footer);
    // With no copy there is nothing to request, so the sheet counts as loaded at once, with empty
    // text and the note still hidden.
    if (!copy) {
        m_loaded = true;
        return;
    }
    services.copyDiff(*copy, this, [this](const WorkCopies::CopyDiff& diff) {
        // Git's text is shown as it is, never as markup.
        m_diff->setPlainText(diff.text);
        if (diff.cut) {
            m_note->setText(uiText("The changes are too large to show in full; only their beginning is here."));
            m_note->show();
        }
        m_loaded = true;
    });
}

QString CopyChangesSheet::diffText() const
{
    return m_diff->toPlainText();
}

QString CopyChangesSheet::noteText() const
{
    // A child of a sheet not yet shown is not visible even after show() was called on it, but it
    // is no longer hidden either. Testing isHidden() therefore reports the note before the sheet
    // is on screen.
    return m_note->isVisible() || !m_note->isHidden() ? m_note->text() : QString();
}

} // namespace orvane
