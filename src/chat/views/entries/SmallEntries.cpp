/*
 * Builds three chat entry widgets: a Codex answer, a one-line event and a recorded decision. Each
 * constructor lays out the fixed parts once, and setEntry can then be called repeatedly to bring
 * the same widget in line with a new entry. The Codex answer also swaps its body between a block
 * stack and a markdown view, depending on whether the entry has a block that is not blank. Times
 * come from the environment's operations when there are any, and colours come from the theme.
 */
#include "chat/views/entries/SmallEntries.h"

#include "chat/find/ConversationContext.h"
#include "chat/views/entries/BlockStack.h"
#include "chat/views/entries/CardParts.h"
#include "chat/views/entries/EntryFind.h"
#include "kit/StatusMarks.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"
#include "prose/views/MarkdownProse.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Shared by the Codex content and the decision card, so both start at the same distance from the
// left edge.
constexpr int kContentIndent = 25;

QString timeText(const EntryEnvironment& environment, const QDateTime& at)
{
    // The fallback is a 24-hour clock without a leading zero on the hour: five past nine in the
    // morning reads 9:05.
    return environment.operations ? environment.operations->clockText(at) : at.toString(QStringLiteral("H:mm"));
}

// Digits of equal width where the font machinery can ask for them.
QFont tabularDigits(QFont font)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    // Font features can be set from Qt 6.7 on; with an older Qt the font comes back unchanged and
    // digits keep the widths the font gives them.
    font.setFeature(QFont::Tag("tnum"), 1);
#endif
    return font;
}

// A wrapping label of outside text at its full height.
QLabel* wrappingText(qreal size, const kit::ThemeColor& color, QWidget* parent)
{
    QLabel* label = cards::label(QString(), size, color, parent);
    label->setWordWrap(true);
    // Minimum makes the size hint the lower limit vertically, so a tight layout cannot squeeze the
    // label and cut off wrapped lines.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return label;
}

} // namespace

// ---- Codex answer ---------------------------------------------------------------------------

CodexMessageEntry::CodexMessageEntry(EntryEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_content(new QWidget(this))
{
    // Only the header and an empty content area are made here. Neither body view exists until the
    // first setEntry, so blocks() and prose() return null before it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);
    auto* header = new QHBoxLayout;
    header->setSpacing(7);
    header->addWidget(new kit::SpeakerAvatar(QStringLiteral("C"), true, this), 0, Qt::AlignVCenter);
    // The agent's name is a name, not a sentence: never translated.
    QLabel* name = cards::label(QStringLiteral("Codex"), 10.5, kit::colors::textFaint(), this);
    name->setObjectName(QStringLiteral("codex.name"));
    header->addWidget(name, 0, Qt::AlignVCenter);
    m_time = cards::label(QString(), 10.5, kit::colors::textFaint(), this);
    header->addWidget(m_time, 0, Qt::AlignVCenter);
    header->addStretch(1);
    layout->addLayout(header);
    // setEntry adds the body through m_content->layout(), so this layout has to be installed
    // before the first entry arrives.
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(kContentIndent, 0, 0, 0);
    layout->addWidget(m_content);
}

QStringList CodexMessageEntry::markdownShown(const ConversationEntry& entry)
{
    // The same test as in setEntry decides between blocks and text, so the list matches the view
    // that is drawn. Change both together.
    if (!ConversationBlock::dropEmpty(entry.blocks).empty())
        return BlockStack::markdownShown({entry.blocks, entry.id, entry.productID, entry.chatID});
    // An entry with neither a filled block nor text gives an empty list, not a list holding one
    // empty string.
    return entry.text.isEmpty() ? QStringList{} : QStringList{entry.text};
}

void CodexMessageEntry::setEntry(const ConversationEntry& entry)
{
    m_entry = entry;
    EntryOperations* ops = m_environment.operations;
    m_time->setText(timeText(m_environment, entry.at));
    // Blank blocks alone do not make an answer: the text is drawn instead.
    const bool blocks = !ConversationBlock::dropEmpty(entry.blocks).empty();
    // Rebuild when the kind of body changes or when there is no body yet. The second half matters
    // for a first entry without blocks: false equals "no block stack", so the first half alone
    // would leave m_prose null for the setContent call below. In other cases the existing view
    // stays and only gets new content.
    if (blocks != (m_blocks != nullptr) || (!m_blocks && !m_prose)) {
        // At most one of the two exists, and deleting null does nothing. Deleting a child widget
        // also takes it out of the content layout, so the new view does not end up below the old
        // one.
        delete m_blocks;
        delete m_prose;
        m_blocks = nullptr;
        m_prose = nullptr;
        if (blocks) {
            m_blocks = new BlockStack(m_environment, m_content);
            m_content->layout()->addWidget(m_blocks);
        } else {
            m_prose = new MarkdownProse(m_content, MarkdownProse::Views::WhenUsed);
            m_content->layout()->addWidget(m_prose);
        }
    }
    if (m_blocks) {
        // A request left from an earlier text body must not be reported by find() while blocks are
        // drawn.
        m_find.reset();
        // Every block, blank ones included: the stack drops what it does not draw itself.
        m_blocks->setInput({entry.blocks, entry.id, entry.productID, entry.chatID});
        return;
    }
    // Without a conversation context a default mark stands in, so the request is still built the
    // same way.
    const FindMark mark = m_environment.context ? m_environment.context->findMark() : FindMark{};
    m_find = proseFindRequest(mark, entry.text, entry.id, std::nullopt);
    const QStringList roots = ops ? ops->reportRoots(entry.productID, entry.chatID) : QStringList{};
    // The link handler exists only when there are operations. It captures their plain pointer, so
    // they must outlive the prose view's use of it.
    m_prose->setContent(entry.text, roots,
                        ops ? ProseLinkServices::OpenWeb([ops](const QUrl& url) { ops->openWebPreview(url); })
                            : ProseLinkServices::OpenWeb{},
                        m_find);
}

QString CodexMessageEntry::headerText() const
{
    return QStringLiteral("Codex ") + m_time->text();
}

void CodexMessageEntry::paintEvent(QPaintEvent*)
{
    // The accent bar along the content's leading edge.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The content is a direct child, so its geometry is already in this widget's coordinates. The
    // bar takes the first 2 pixels of the indent, and the body starts at 25, clear of it.
    const QRect content = m_content->geometry();
    QPainterPath bar;
    bar.addRoundedRect(QRectF(content.left(), content.top(), 2, content.height()), 1, 1);
    // Read from the theme on every paint, so the next repaint picks up a changed accent.
    QColor tint = kit::colors::accent().now();
    // Scales the accent's own alpha instead of replacing it: 1.0 becomes 0.35, and 0.8 becomes
    // 0.28.
    tint.setAlphaF(tint.alphaF() * 0.35);
    p.fillPath(bar, tint);
}

// ---- Event ----------------------------------------------------------------------------------

class EventEntry::Dot final : public QWidget {
public:
    explicit Dot(QWidget* parent)
        : QWidget(parent)
    {
        // Taller than the dot itself: the circle is drawn from y 6 to 11, which lowers it beside
        // the first text line although the row aligns it to the top.
        setFixedSize(5, 11);
    }
    // A plain field: setting it repaints nothing, so whoever changes it has to call update().
    QColor color;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRectF(0, 6, 5, 5));
    }
};

EventEntry::EventEntry(EntryEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_dot(new Dot(this))
    , m_text(wrappingText(11, kit::colors::textTertiary(), this))
    , m_time(cards::label(QString(), 10.5, kit::colors::textFaint(), this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 0, 0);
    row->setSpacing(9);
    row->addWidget(m_dot, 0, Qt::AlignTop);
    // The text takes all spare width, which keeps the time at the trailing edge, and top alignment
    // keeps dot and time at the first line when the text wraps.
    row->addWidget(m_text, 1, Qt::AlignTop);
    row->addSpacing(8);
    m_time->setFont(tabularDigits(m_time->font()));
    row->addWidget(m_time, 0, Qt::AlignTop);
    cards::makeSelectable(m_text);
}

void EventEntry::setEntry(const ConversationEntry& entry)
{
    using Tone = ConversationEntry::Tone;
    // There is no default case: a new tone needs its own branch, or the dot would keep the colour
    // of the entry shown before.
    switch (entry.tone) {
    case Tone::Good:
        m_dot->color = kit::colors::good().now();
        break;
    case Tone::Attention:
        m_dot->color = kit::colors::attention().now();
        break;
    case Tone::Problem:
        m_dot->color = kit::colors::problem().now();
        break;
    case Tone::Neutral:
        m_dot->color = kit::colors::textFaint().now();
        break;
    }
    m_dot->update();
    m_text->setText(entry.text);
    m_time->setText(timeText(m_environment, entry.at));
}

QColor EventEntry::dotColor() const
{
    return m_dot->color;
}

// ---- Decision -------------------------------------------------------------------------------

namespace {

class FlagMark final : public QWidget {
public:
    explicit FlagMark(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(12, 13);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        kit::paintSymbol(p, kit::Symbol::Flag, QRectF(0.5, 1.5, 11, 11), kit::colors::accentStrong().now());
    }
};

} // namespace

DecisionEntry::DecisionEntry(QWidget* parent)
    : QWidget(parent)
{
    // The outer layout only supplies the indent; the padding of 12 belongs to the card's own row,
    // inside its coloured frame.
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(kContentIndent, 0, 0, 0);
    auto* card = new cards::RoundedFrame(10, kit::colors::accentWash(), std::nullopt, this);
    outer->addWidget(card, 1);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    row->addWidget(new FlagMark(card), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_eyebrow = new kit::Eyebrow(uiText("Decision"), kit::colors::accentStrong(), card);
    texts->addWidget(m_eyebrow);
    m_text = wrappingText(11, kit::colors::textSecondary(), card);
    cards::makeSelectable(m_text);
    texts->addWidget(m_text);
    row->addLayout(texts, 1);
}

void DecisionEntry::setEntry(const ConversationEntry& entry)
{
    // The only part that varies by entry; the eyebrow and the flag stay as the constructor made
    // them.
    m_text->setText(entry.text);
}

} // namespace orvane
