/*
 * Builds a small dialog around one line edit and hands the entered title to a rename callback. A
 * change of the field's text runs update(), which sets the suggestion button and decides whether
 * Save is enabled. Return and Save both end in save(), which calls the callback and accepts; the
 * close and Cancel buttons reject without calling it.
 */
#include "chat/views/composer/RenameChatSheet.h"

#include "chat/controls/RenameSuggestion.h"
#include "kit/Buttons.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"
#include "persistence/ConversationStore.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace orvane {

// The lambda keeps a reference to the store, so the store must outlive the sheet.
RenameChatSheet::RenameChatSheet(Chat chat, ConversationStore& store, QWidget* parent)
    : RenameChatSheet(std::move(chat), [&store](const QUuid& id, const QString& title) { store.renameChat(id, title); },
                      parent)
{
}

// The chat is the sheet's own copy: a title changed elsewhere while the sheet is open does not
// reach the field.
RenameChatSheet::RenameChatSheet(Chat chat, Rename rename, QWidget* parent)
    : QDialog(parent)
    , m_chat(std::move(chat))
    , m_rename(std::move(rename))
    , m_field(new QLineEdit(this))
    , m_use(new QPushButton(this))
    , m_save(new kit::OrvaneButton(uiText("Save"), kit::ButtonRole::Primary, this))
    , m_cancel(new kit::OrvaneButton(uiText("Cancel"), kit::ButtonRole::Quiet, this))
{
    setObjectName(QStringLiteral("chat.rename"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(uiText("Chat name"));
    setFixedWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 13, 16, 13);
    auto* heading = new QLabel(uiText("Chat name"), this);
    QFont headingFont = heading->font();
    headingFont.setPixelSize(14);
    headingFont.setWeight(QFont::DemiBold);
    heading->setFont(headingFont);
    header->addWidget(heading);
    header->addStretch(1);
    auto* close = new kit::IconButton(kit::Symbol::XMark, 30, 15, kit::colors::textSecondary(), this);
    close->setToolTip(uiText("Close"));
    connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    column->addLayout(header);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    column->addWidget(rule);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(10);
    m_field->setPlaceholderText(uiText("What this conversation is about"));
    m_field->setAccessibleName(uiText("Chat name"));
    m_field->setText(m_chat.title);
    m_field->setTextMargins(6, 6, 6, 6);
    body->addWidget(m_field);
    m_use->setFlat(true);
    m_use->setCursor(Qt::PointingHandCursor);
    m_use->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; text-align: left; }"));
    QFont useFont = m_use->font();
    useFont.setPixelSize(10);
    m_use->setFont(useFont);
    body->addWidget(m_use, 0, Qt::AlignLeft);
    column->addLayout(body);
    auto* rule2 = new QFrame(this);
    rule2->setFrameShape(QFrame::HLine);
    column->addWidget(rule2);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 12, 16, 12);
    footer->setSpacing(8);
    footer->addStretch(1);
    footer->addWidget(m_cancel);
    footer->addWidget(m_save);
    column->addLayout(footer);

    // Return in the field saves even a blank name: the store ignores it and the sheet closes.
    connect(m_field, &QLineEdit::returnPressed, this, &RenameChatSheet::save);
    connect(m_field, &QLineEdit::textChanged, this, &RenameChatSheet::update);
    connect(m_save, &QAbstractButton::clicked, this, &RenameChatSheet::save);
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    // The suggestion is worked out again at the click, from the text as it is now. Setting a
    // different text fires textChanged, so update() then refreshes both buttons.
    connect(m_use, &QPushButton::clicked, this, [this] {
        if (const auto suggested = RenameSuggestion::suggestion(m_chat, m_field->text()))
            m_field->setText(*suggested);
    });
    // The title was set before textChanged was connected, so the buttons get their first state
    // here.
    update();
}

// Hides QWidget::update(), so a plain update() in this class refreshes the buttons and does not
// ask for a repaint.
void RenameChatSheet::update()
{
    const auto suggested = RenameSuggestion::suggestion(m_chat, m_field->text());
    m_use->setVisible(suggested.has_value());
    // A button takes a single & as a shortcut mark: R&D is written R&&D to show as R&D.
    m_use->setText(suggested ? QStringLiteral("↩ ") + RenameSuggestion::useText(*suggested).replace(QLatin1Char('&'), QStringLiteral("&&"))
                             : QString());
    m_save->setEnabled(RenameSuggestion::canSave(m_field->text()));
}

void RenameChatSheet::save()
{
    // Calling an empty std::function would throw; without a callback the sheet just closes.
    if (m_rename)
        m_rename(m_chat.id, m_field->text());
    accept();
}

void RenameChatSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus waits for the next event-loop turn, after the show is done. With the field as context,
    // the call is dropped if the field is deleted first.
    QTimer::singleShot(0, m_field, [field = m_field] { field->setFocus(Qt::OtherFocusReason); });
}

} // namespace orvane
