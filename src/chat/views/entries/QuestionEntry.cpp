/*
 * Shows a question with its advice, options and answer row, and sends the user's answer.
 * `setEntry` is the way in: it finds the record, rebuilds the upper part if that changed, then
 * updates the answer row and the marks. Clicks on options go through `choose`, which either sends
 * at once or writes the composed text into the field. Enter, the Send button and an immediate
 * choice all end in `send`, which checks again whether an answer is still allowed.
 */
#include "chat/views/entries/QuestionEntry.h"

#include "chat/find/ConversationContext.h"
#include "chat/views/entries/CardParts.h"
#include "kit/Buttons.h"
#include "model/common/UiText.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr int kQuestionIndent = 25;

QWidget* questionHairline(QWidget* parent)
{
    auto* line = new cards::RoundedFrame(0, cards::tints::hairline(), std::nullopt, parent);
    line->setFixedHeight(1);
    return line;
}

QLabel* questionWrapped(const QString& text, qreal size, const kit::ThemeColor& color, QWidget* parent)
{
    QLabel* l = cards::label(text, size, color, parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

// The vertical policy is Fixed, so the height comes from `sizeHint` alone; `updateGeometry` on
// each text change makes the layout ask for it again and lets the field grow while typing.
AnswerField::AnswerField(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setFont(kit::fonts::themeFont(12, QFont::Normal));
    setPlaceholderText(uiText("Answer in your own words…"));
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { updateGeometry(); });
}

QSize AnswerField::sizeHint() const
{
    // The height follows the text from one line to four: at a line spacing of 15, two lines ask
    // for 30 plus the frame, and six lines for 60 plus the frame. Longer text scrolls inside.
    const int lines = std::clamp(int(document()->lineCount()), 1, 4);
    const int frame = 2 * frameWidth() + int(2 * document()->documentMargin());
    return {200, lines * fontMetrics().lineSpacing() + frame};
}

void AnswerField::keyPressEvent(QKeyEvent* event)
{
    // Return and the keypad's Enter submit and never reach the base class, so they add no line.
    // With Shift held the key passes on and breaks the line.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & Qt::ShiftModifier)) {
        emit submitted();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

QuestionEntry::QuestionEntry(EntryEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(kQuestionIndent, 0, 0, 0);
    m_card = new cards::RoundedFrame(12, cards::tints::card(),
                                     kit::ThemeColor::adaptive(0x8A4E12, 0xE8A45D, 0.35), this);
    m_card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    outer->addWidget(m_card, 1);
    outer->addStretch(0);

    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // This layout stands first in the column and receives the part that `rebuild` replaces, so
    // that part stays above the hairline and the answer row, which live as long as the card.
    m_content = new QVBoxLayout;
    m_content->setSpacing(0);
    column->addLayout(m_content);
    column->addWidget(questionHairline(m_card));
    auto* answerRow = new QHBoxLayout;
    answerRow->setContentsMargins(15, 11, 15, 11);
    answerRow->setSpacing(8);
    m_field = new AnswerField(m_card);
    m_send = new kit::OrvaneButton(uiText("Send"), kit::ButtonRole::Primary, m_card);
    // Takes the place of the field and the button once there is an answer; `setEntry` switches
    // between them.
    m_answered = questionWrapped(QString(), 12, kit::colors::textSecondary(), m_card);
    m_answered->setObjectName(QStringLiteral("question.answer"));
    m_answered->hide();
    answerRow->addWidget(m_field, 1);
    answerRow->addWidget(m_send);
    answerRow->addWidget(m_answered, 1);
    column->addLayout(answerRow);

    connect(m_field, &QPlainTextEdit::textChanged, this, &QuestionEntry::refreshSend);
    connect(m_field, &AnswerField::submitted, this, [this] { send(m_field->toPlainText()); });
    connect(m_send, &QAbstractButton::clicked, this, [this] { send(m_field->toPlainText()); });
    // No text change has fired yet, so the button's first state, disabled for the empty field, is
    // set by hand.
    refreshSend();
}

QAbstractButton* QuestionEntry::sendButton() const
{
    return m_send;
}

bool QuestionEntry::readOnly() const
{
    // Without a context the card counts as writable.
    return m_environment.context && m_environment.context->chatReadOnly();
}

void QuestionEntry::setEntry(const ConversationEntry& entry)
{
    m_entry = entry;
    std::optional<PendingUserQuestion> live;
    EntryOperations* ops = m_environment.operations;
    // The waiting question is looked up only when the entry stores no decision, since
    // `QuestionCard::record` would prefer the stored one anyway. The task must still be found as
    // well; otherwise the card has no record and shows the entry's text as headline.
    if (ops && entry.taskID && !entry.decision) {
        if (const std::optional<BacklogTask> task = ops->backlogTask(*entry.taskID))
            live = ops->pendingQuestion(*task);
    }
    std::optional<DecisionRecord> record = QuestionCard::record(entry, live);
    const QString headline = QuestionCard::headline(entry, record);
    // Rows are rebuilt only when what they show changed, so hover and focus stay put.
    if (!m_built || record != m_record || headline != m_headline || entry.answer.has_value() != m_builtAnswered) {
        // `record` is moved from here on; the code below uses `m_record` and the entry.
        m_record = std::move(record);
        m_headline = headline;
        rebuild();
    }
    // Runs on every call, rebuilt or not, because the comparison above only sees whether an answer
    // exists and not that its text changed.
    const bool answered = entry.answer.has_value();
    m_field->setVisible(!answered);
    m_send->setVisible(!answered);
    m_answered->setVisible(answered);
    m_answered->setText(answered ? uiText("Answered: %@", {*entry.answer}) : QString());
    for (QAbstractButton* row : std::as_const(m_optionRows))
        row->setEnabled(!answered);
    refreshChecks();
    // Disabling the card disables its children too, including option rows that were enabled just
    // above. `choose` and `send` test `readOnly` on their own.
    m_card->setEnabled(!readOnly());
}

void QuestionEntry::rebuild()
{
    m_built = true;
    m_builtAnswered = m_entry.answer.has_value();
    // Deletes the option rows and their marks along with their parent. The two containers below
    // hold bare pointers to them and must be emptied before anything reads them.
    delete m_dynamic;
    m_optionRows.clear();
    m_rowInfo.clear();
    m_dynamic = new QWidget(m_card);
    m_content->addWidget(m_dynamic);
    auto* column = new QVBoxLayout(m_dynamic);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(15, 14, 15, 12);
    header->setSpacing(10);
    QLabel* symbol = cards::label(QStringLiteral("?"), 13, cards::tints::caution(), m_dynamic, QFont::Bold);
    symbol->setAlignment(Qt::AlignTop);
    header->addWidget(symbol, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(5);
    // An answer outranks the record's gate label, and that outranks the general wording. The UTF-8
    // bytes are a temporary that lives until the call to `uiText` has returned.
    const QString eyebrow = m_entry.answer ? uiText("Answered")
        : m_record && m_record->gateLabelKey ? uiText(m_record->gateLabelKey->toUtf8().constData())
                                             : uiText("Needs your answer");
    auto* brow = new kit::Eyebrow(eyebrow, cards::tints::caution(), m_dynamic);
    brow->setObjectName(QStringLiteral("question.eyebrow"));
    brow->setTextFormat(Qt::PlainText);
    texts->addWidget(brow);
    texts->addWidget(questionWrapped(m_headline, 13.5, kit::colors::textPrimary(), m_dynamic));
    if (m_record && m_record->situation && !m_record->situation->isEmpty()) {
        QLabel* situation = questionWrapped(*m_record->situation, 12, kit::colors::textSecondary(), m_dynamic);
        cards::makeSelectable(situation);
        situation->setContentsMargins(0, 2, 0, 0);
        texts->addWidget(situation);
    }
    // Without a record the list is empty, which leaves the card with the eyebrow and the headline
    // only.
    const std::vector<DecisionRecord::Item> items = m_record ? m_record->items : std::vector<DecisionRecord::Item>{};
    const int count = int(items.size());
    for (int i = 0; i < count; ++i) {
        if (const auto line = QuestionCard::questionLine(items[std::size_t(i)], i, count, m_headline))
            texts->addWidget(questionWrapped(*line, 12, kit::colors::textSecondary(), m_dynamic));
    }
    header->addLayout(texts, 1);
    column->addLayout(header);

    // Advice: a value that is present shows its row, even when empty.
    if (m_record && (m_record->recommendation || m_record->defaultAction || m_record->unblockAction)) {
        column->addWidget(questionHairline(m_dynamic));
        auto* band = new cards::RoundedFrame(0, cards::tints::controlFill(), std::nullopt, m_dynamic);
        auto* rows = new QVBoxLayout(band);
        rows->setContentsMargins(15, 11, 15, 11);
        rows->setSpacing(7);
        const auto addRow = [&](const std::optional<QString>& value, const char* key, const kit::ThemeColor& color) {
            if (!value)
                return;
            auto* row = new QHBoxLayout;
            row->setSpacing(7);
            QLabel* name = cards::label(QLocale().toUpper(uiText(key)), 9, color, band, QFont::DemiBold);
            name->setFixedWidth(118);
            row->addWidget(name, 0, Qt::AlignTop);
            row->addWidget(questionWrapped(*value, 11, kit::colors::textSecondary(), band), 1);
            rows->addLayout(row);
        };
        addRow(m_record->recommendation, "I would", kit::ThemeColor::adaptive(0x3C5F0D, 0xC7F183));
        addRow(m_record->defaultAction, "If you never answer", kit::colors::textTertiary());
        addRow(m_record->unblockAction, "Unblocks it", cards::tints::positive());
        column->addWidget(band);
    }

    // Options.
    const bool anyOptions = std::any_of(items.begin(), items.end(), [](const auto& it) { return !it.options.empty(); });
    // Tested for all items first, so that a question without options gets no stray hairline.
    if (anyOptions) {
        column->addWidget(questionHairline(m_dynamic));
        for (int i = 0; i < count; ++i) {
            const DecisionRecord::Item& item = items[std::size_t(i)];
            // Skipped items still count in `i`: if item 1 has no options, the next header starts
            // with "2. ", matching the question lines and the numbers in the composed answer.
            if (item.options.empty())
                continue;
            QString headerText;
            // With several items each group needs its number, as in "2. Port several allowed" for
            // a multi-select item with the header "Port". A lone single-choice item gets no header
            // at all.
            if (count >= 2) {
                headerText = QString::number(i + 1) + QStringLiteral(". ") + item.header.value_or(item.question);
                if (item.multiSelect)
                    headerText += QStringLiteral(" ") + uiText("several allowed");
            } else if (item.multiSelect) {
                headerText = uiText("several allowed — list them, comma separated");
            }
            if (!headerText.isEmpty()) {
                QLabel* h = cards::label(headerText, 10.5, kit::colors::textTertiary(), m_dynamic);
                h->setContentsMargins(15, 8, 15, 0);
                column->addWidget(h);
            }
            for (const QString& option : item.options) {
                auto* row = new cards::ContentButton(m_dynamic);
                row->setObjectName(QStringLiteral("question.option"));
                auto* rowLayout = new QHBoxLayout(row);
                rowLayout->setContentsMargins(15, 9, 15, 9);
                rowLayout->setSpacing(8);
                QLabel* mark = cards::label(QString(), 10, kit::colors::textTertiary(), row, QFont::Medium);
                mark->setFixedWidth(14);
                cards::passClicks(mark);
                rowLayout->addWidget(mark, 0, Qt::AlignVCenter);
                auto* words = new QVBoxLayout;
                words->setSpacing(2);
                QLabel* text = questionWrapped(option, 12, kit::colors::textSecondary(), row);
                cards::passClicks(text);
                words->addWidget(text);
                if (item.optionDescriptions) {
                    const auto d = item.optionDescriptions->find(option);
                    if (d != item.optionDescriptions->end() && !d->second.isEmpty()) {
                        QLabel* description = questionWrapped(d->second, 11, kit::colors::textTertiary(), row);
                        cards::passClicks(description);
                        words->addWidget(description);
                    }
                }
                rowLayout->addLayout(words, 1);
                row->setAccessibleName(option);
                column->addWidget(row);
                m_optionRows.append(row);
                // `mark` belongs to the row, so this entry is valid exactly as long as the row is.
                // It stores the 0-based position; `refreshChecks` and `isChosen` turn it into the
                // item number.
                m_rowInfo.insert(row, {i, option, item.multiSelect, mark});
                // The option is captured by value because the loop variable refers into `items`,
                // which ends with this method. A click hands over the position, not the number.
                connect(row, &QAbstractButton::clicked, this, [this, i, option] { choose(i, option); });
            }
        }
    }
    refreshChecks();
}

void QuestionEntry::refreshChecks()
{
    const int count = m_record ? int(m_record->items.size()) : 0;
    for (auto it = m_rowInfo.cbegin(); it != m_rowInfo.cend(); ++it) {
        const RowInfo& info = it.value();
        const auto chosen = m_choices.find(QuestionCard::itemNumber(info.item, count));
        // A row is ticked by a pick or by an answer that equals its text. An answer joined from
        // two options, such as "A, B", equals neither, so those rows are ticked through
        // `m_choices` alone.
        const bool on = (chosen != m_choices.end() && chosen->second.contains(info.option))
            || (m_entry.answer && *m_entry.answer == info.option);
        // An unticked row shows how it behaves: a plus where several options can be combined, an
        // arrow where one is picked.
        info.mark->setText(on ? QStringLiteral("✓") : info.multi ? QStringLiteral("+") : QStringLiteral("↳"));
        cards::setColor(info.mark, on ? kit::ThemeColor::adaptive(0x3C5F0D, 0xC7F183) : kit::colors::textTertiary());
    }
}

bool QuestionEntry::isChosen(QAbstractButton* row) const
{
    const auto it = m_rowInfo.constFind(row);
    if (it == m_rowInfo.constEnd())
        return false;
    const int count = m_record ? int(m_record->items.size()) : 0;
    const auto chosen = m_choices.find(QuestionCard::itemNumber(it->item, count));
    // Looks at the picks only; unlike the tick, it does not take the stored answer into account.
    return chosen != m_choices.end() && chosen->second.contains(it->option);
}

QString QuestionEntry::eyebrowText() const
{
    // The label is looked up by name because each rebuild creates a new one.
    auto* brow = findChild<QLabel*>(QStringLiteral("question.eyebrow"));
    return brow ? brow->text() : QString();
}

void QuestionEntry::choose(int item, const QString& option)
{
    if (readOnly() || !m_record || m_entry.answer)
        return;
    const QuestionCard::Choice choice = QuestionCard::choose(m_choices, m_record->items, item, option);
    // Here `m_choices` is unchanged, so there are no marks to refresh.
    if (choice.sendNow) {
        send(*choice.sendNow);
        return;
    }
    // Replaces whatever was typed in the field. The text change runs `refreshSend`, so taking back
    // the last pick empties the field and disables Send.
    if (choice.composed)
        m_field->setPlainText(*choice.composed);
    refreshChecks();
}

void QuestionEntry::send(const QString& text)
{
    EntryOperations* ops = m_environment.operations;
    const std::optional<QString> trimmed = QuestionCard::sendable(text);
    // Enter in the field does not pass through the Send button, so an empty text has to be stopped
    // here as well.
    if (!trimmed || !ops || readOnly() || m_entry.answer)
        return;
    // The entry naming a task is not enough; the task must also still be found. Otherwise the
    // answer takes the other path.
    const bool composerPath = m_entry.taskID && ops->backlogTask(*m_entry.taskID).has_value();
    if (composerPath) {
        // The typed answer stays when the message could not be sent.
        if (!ops->sendQuestionAnswerAsMessage(m_entry, *trimmed))
            return;
    } else {
        ops->answerQuestionFromComposer(m_entry, *trimmed);
    }
    // Clearing fires the text change, which disables Send again.
    m_field->clear();
}

void QuestionEntry::refreshSend()
{
    // Uses the same rule as `send`, so the button is enabled only for text that has something left
    // after trimming.
    m_send->setEnabled(QuestionCard::sendable(m_field->toPlainText()).has_value());
}

QStringList QuestionEntry::visibleTexts() const
{
    QStringList out;
    for (QLabel* label : m_card->findChildren<QLabel*>()) {
        // Asks whether the label would show if this widget did, so the result does not depend on
        // the window being open. The option marks are labels too and appear in the list.
        if (label->isVisibleTo(this) && !label->text().isEmpty())
            out << label->text();
    }
    return out;
}

} // namespace orvane
