/*
 * Shows a card for the current chat while it has a left-out-settings note that has not been taken,
 * and lets the user take those changes. Each refresh reads the note from the model afresh and
 * redraws only if the outcome differs from what is on screen. Pressing the button starts an
 * operation whose callback files its result under the chat it began in, then refreshes. Taken
 * notes and problems are kept per chat, so they survive a switch of chats, while a single running
 * take blocks the button in all of them.
 */
#include "chat/views/conversation/LeftOutSettingsRow.h"

#include "chat/outcome/ConversationOperations.h"
#include "chat/views/entries/CardParts.h"
#include "core/ChatModel.h"
#include "kit/Buttons.h"
#include "model/common/UiText.h"
#include "persistence/ConversationStore.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace orvane {

namespace {
constexpr int kMaxWidth = 680;
constexpr int kPadding = 11;
} // namespace

LeftOutSettingsRow::LeftOutSettingsRow(ChatModel& model, ConversationOperations& operations, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_operations(operations)
    , m_card(new cards::RoundedFrame(10, cards::tints::cautionWash(), std::nullopt, this))
{
    setObjectName(QStringLiteral("conversation.leftOutSettings"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_card->setMaximumWidth(kMaxWidth);
    m_card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // As wide as the column up to the card's width, at the column's left.
    outer->addWidget(m_card, 1);
    outer->addStretch(0);

    auto* row = new QHBoxLayout(m_card);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(10);
    QLabel* mark = cards::label(QStringLiteral("⚙"), 12, cards::tints::caution(), m_card);
    row->addWidget(mark, 0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(3);
    m_title = cards::label(uiText("A Codex turn changed the project's Claude Code settings"), 11,
                           kit::colors::textSecondary(), m_card);
    // The files as the engine named them: plain, selectable, one a line.
    m_files = cards::label(QString(), 9.5, kit::colors::textTertiary(), m_card);
    m_files->setObjectName(QStringLiteral("leftOutSettings.files"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(9.5);
    m_files->setFont(mono);
    cards::makeSelectable(m_files);
    m_meaning = cards::label(uiText("Claude Code in this chat runs without them until you take them. What they name "
                                    "runs as you, so look at them first."),
                             10.5, kit::colors::textTertiary(), m_card);
    m_problem = cards::label(QString(), 10.5, cards::tints::problem(), m_card);
    m_problem->setObjectName(QStringLiteral("leftOutSettings.problem"));
    cards::makeSelectable(m_problem);
    for (QLabel* line : {m_title, m_files, m_meaning, m_problem}) {
        line->setWordWrap(true);
        words->addWidget(line);
    }
    row->addLayout(words, 1);
    row->addSpacing(8);
    m_take = new kit::OrvaneButton(uiText("Take the changes"), kit::ButtonRole::Primary, m_card);
    m_take->setObjectName(QStringLiteral("leftOutSettings.take"));
    row->addWidget(cards::wrappingControls({m_take}, m_card), 0, Qt::AlignVCenter);
    connect(m_take, &QAbstractButton::clicked, this, &LeftOutSettingsRow::take);
    // Starts hidden to match the empty m_shown, so a first refresh that finds no note has nothing
    // to redraw.
    hide();
}

void LeftOutSettingsRow::setChat(const std::optional<QUuid>& chatID)
{
    m_chatID = chatID;
    refresh();
}

void LeftOutSettingsRow::refresh()
{
    std::optional<LeftOutSettings> now = LeftOutSettings::ofChat(m_model, m_chatID);
    if (m_chatID) {
        if (!now) {
            // The note is gone: a later one counts again, whatever it says.
            m_taken.remove(*m_chatID);
            // The last failure goes with its note, else it would appear beside a later, unrelated
            // one.
            m_problems.remove(*m_chatID);
        } else if (const auto taken = m_taken.constFind(*m_chatID); taken != m_taken.constEnd() && *taken == now->note) {
            // Taken, and the engine has not written another note since.
            now.reset();
        }
    }
    // Equal values are not enough to stop here: after a take m_shown is emptied by hand, so with
    // no note left both are empty while the row is still visible. Comparing with isHidden() lets
    // that case through to be hidden.
    if (now == m_shown && isHidden() != now.has_value())
        return;
    m_shown = std::move(now);
    redraw();
}

void LeftOutSettingsRow::redraw()
{
    const bool shown = m_shown.has_value();
    if (shown) {
        m_files->setText(m_shown->files.join(QLatin1Char('\n')));
        cards::setShown(m_files, !m_shown->files.isEmpty());
        const QString problem = m_chatID ? m_problems.value(*m_chatID) : QString();
        m_problem->setText(problem);
        cards::setShown(m_problem, !problem.isEmpty());
        // A take running for another chat disables the button here too, but only the chat it
        // belongs to shows the "Taking" text.
        const bool taking = m_taking && m_taking == m_chatID;
        m_take->setEnabled(!m_taking);
        m_take->setText(taking ? uiText("Taking the changes…") : uiText("Take the changes"));
    }
    setVisible(shown);
    updateGeometry();
    emit shapeChanged();
}

void LeftOutSettingsRow::take()
{
    // One take at a time: a second press while it runs does nothing.
    if (!m_shown || !m_chatID || m_taking)
        return;
    // Both are copied because the row may show another chat or a newer note by the time the
    // operation ends. If note A was pressed and the engine has since written B, A is recorded as
    // taken and B still shows.
    const QUuid chatID = *m_chatID;
    const QString note = m_shown->note;
    m_taking = chatID;
    m_problems.remove(chatID);
    redraw();
    // The QPointer covers a row destroyed before the operation answers.
    m_operations.takeLeftOutSettings(m_shown->folder, [row = QPointer(this), chatID, note](std::optional<QString> problem) {
        if (!row)
            return;
        row->m_taking.reset();
        if (problem)
            row->m_problems.insert(chatID, *problem);
        else
            row->m_taken.insert(chatID, note);
        // Forces the redraw: after a failure the note is usually unchanged, so refresh() would
        // find it equal to m_shown and return, leaving the button disabled and the problem unseen.
        row->m_shown.reset();
        row->refresh();
    });
}

QStringList LeftOutSettingsRow::texts() const
{
    // The labels keep their last words while the row is hidden, so m_shown decides whether there
    // is anything to report.
    if (!m_shown)
        return {};
    QStringList out{m_title->text()};
    if (!m_shown->files.isEmpty())
        out << m_files->text();
    out << m_meaning->text();
    if (!m_problem->text().isEmpty())
        out << m_problem->text();
    out << m_take->text();
    return out;
}

int LeftOutSettingsRow::heightForWidth(int width) const
{
    return m_shown ? layout()->totalHeightForWidth(width) : 0;
}

} // namespace orvane
