/*
 * Builds one button per slash command in a scrolling column, over a rounded panel it paints
 * itself. setCommands receives the list and the chosen index, replaces the row widgets if the list
 * differs, and hands the index to select, which marks that row and scrolls it towards the middle.
 * Hovering and clicking don't change the selection here: they go out through onHighlight and
 * onChoose as row indexes. The owner answers a hover by calling setCommands again if the mark
 * should move.
 */
#include "chat/views/composer/SlashCommandMenu.h"

#include "chat/controls/ComposerMenu.h"
#include "kit/Buttons.h"
#include "kit/SoftShadow.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr qreal kRadius = 10;

QFont monoFont(qreal pixels, QFont::Weight weight)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(qRound(pixels));
    f.setWeight(weight);
    return f;
}

QLabel* plainLabel(const QString& text, const QFont& font, const kit::ThemeColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    kit::ThemeInk::apply(label, {{QPalette::WindowText, color}});
    // Without this the labels would take the mouse events, and the row button beneath them would
    // miss clicks made on its text.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

// The layout is constructed on m_list, so m_list must stay declared before m_rowsLayout. m_list
// starts without a parent and is owned by the scroll area from setWidget on.
SlashCommandMenu::SlashCommandMenu(QWidget* parent)
    : QWidget(parent)
    , m_scroll(new QScrollArea(this))
    , m_list(new QWidget)
    , m_rowsLayout(new QVBoxLayout(m_list))
{
    setObjectName(QStringLiteral("composer.slashMenu"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_list->setAutoFillBackground(false);
    m_rowsLayout->setContentsMargins(ComposerMenu::kInnerMargin, ComposerMenu::kInnerMargin, ComposerMenu::kInnerMargin,
                                     ComposerMenu::kInnerMargin);
    m_rowsLayout->setSpacing(ComposerMenu::kRowSpacing);
    // The stretch stays the last item, since rows are inserted in front of it. It takes the spare
    // height, so a short list keeps to the top.
    m_rowsLayout->addStretch(1);
    m_scroll->setWidget(m_list);
}

kit::RowButton* SlashCommandMenu::row(int index) const
{
    // The range check comes before the cast to size_t, where -1 would turn into a huge index.
    return index >= 0 && index < rowCount() ? m_rows[size_t(index)] : nullptr;
}

// An equal list keeps its widgets, so moving the selection costs no rebuild. On a rebuild all rows
// go together, which keeps the index captured by each row's click handler equal to its place in
// m_rows.
void SlashCommandMenu::setCommands(const std::vector<ClaudeSlashCommand>& commands, int selection)
{
    if (commands != m_commands) {
        for (kit::RowButton* r : m_rows)
            delete r;
        m_rows.clear();
        m_commands = commands;
        // Forgetting the old selection makes select run in full for the new rows. Otherwise an
        // unchanged index would return early and leave its new row unmarked.
        m_selection = -1;
        for (size_t i = 0; i < commands.size(); ++i) {
            const ClaudeSlashCommand& c = commands[i];
            auto* r = new kit::RowButton(false, 7, m_list);
            r->setFocusPolicy(Qt::NoFocus);
            r->setFixedHeight(ComposerMenu::kRowHeight);
            r->setObjectName(QStringLiteral("slash-command-") + c.name.toLower());
            r->setAccessibleName(QLatin1Char('/') + c.name);
            r->setAccessibleDescription(c.description);
            auto* column = new QVBoxLayout(r);
            column->setContentsMargins(10, 0, 10, 0);
            column->setSpacing(3);
            column->addStretch(1);
            auto* first = new QHBoxLayout;
            first->setSpacing(7);
            first->addWidget(plainLabel(QLatin1Char('/') + c.name, monoFont(11.5, QFont::DemiBold),
                                        kit::colors::textPrimary(), r),
                             0, Qt::AlignBaseline);
            if (!c.argumentHint.isEmpty())
                first->addWidget(plainLabel(c.argumentHint, monoFont(9.5, QFont::Normal), kit::colors::textFaint(), r),
                                 0, Qt::AlignBaseline);
            first->addStretch(1);
            column->addLayout(first);
            if (!c.description.isEmpty()) {
                QLabel* d = plainLabel(QString(), kit::fonts::themeFont(11, QFont::Normal), kit::colors::textSecondary(), r);
                d->setMinimumWidth(0);
                // The ignored width keeps a long description from widening the row: the label
                // takes the width it is given.
                d->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
                d->setProperty("fullText", c.description);
                d->setText(c.description);
                column->addWidget(d);
            }
            column->addStretch(1);
            // Enter events of the row pass through eventFilter, which turns them into onHighlight
            // calls.
            r->installEventFilter(this);
            const int index = int(i);
            connect(r, &QAbstractButton::clicked, this, [this, index] { onChoose(index); });
            m_rowsLayout->insertWidget(int(i), r);
            m_rows.push_back(r);
        }
    }
    select(selection);
}

void SlashCommandMenu::select(int index)
{
    if (index == m_selection)
        return;
    m_selection = index;
    for (int i = 0; i < rowCount(); ++i)
        m_rows[size_t(i)]->setSelected(i == index);
    kit::RowButton* target = row(index);
    if (!target)
        return; // outside the rows: nothing to scroll to
    // New rows have no position until the layout has run, and the sum below reads target->y(), so
    // the list is laid out now.
    m_list->adjustSize();
    // Puts the row's middle at the viewport's middle: a row at y 200 with height 40 in a viewport
    // of 160 gives 200 + 20 - 80 = 140. Near the ends the scroll bar clamps the value to its
    // range.
    const int centre = target->y() + target->height() / 2 - m_scroll->viewport()->height() / 2;
    m_scroll->verticalScrollBar()->setValue(centre);
}

bool SlashCommandMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        for (int i = 0; i < rowCount(); ++i)
            if (m_rows[size_t(i)] == watched)
                onHighlight(i);
    }
    // The event is passed on even after a highlight, so the row still gets its own Enter handling.
    return QWidget::eventFilter(watched, event);
}

void SlashCommandMenu::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = kit::colors::raisedPanel().now();
    // Scales the theme colour's own alpha instead of replacing it: 1.0 becomes 0.96, and 0.5
    // becomes 0.48.
    fill.setAlphaF(fill.alphaF() * 0.96);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, kRadius, kRadius);
    kit::strokeInside(p, QRectF(rect()), kRadius, kit::colors::line().now());
}

} // namespace orvane
