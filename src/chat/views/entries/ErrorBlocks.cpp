/*
 * Draws two sorts of conversation block as rounded cards: an error whose text is in view from the
 * start, and a block of unknown kind whose raw text folds away. Content arrives through setBlock,
 * where the find mark of the conversation's context is turned into highlight ranges for the text
 * view. In the unknown block, both setBlock and the toggle button settle the fold first and then
 * run refresh, which derives the button's caption and the text's visibility from it.
 */
#include "chat/views/entries/ErrorBlocks.h"

#include "chat/find/ConversationContext.h"
#include "chat/views/conversation/FindHighlight.h"
#include "chat/views/entries/CardParts.h"
#include "kit/Buttons.h"
#include "kit/Transitions.h"
#include "model/common/UiText.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvane {

namespace {
constexpr int kBlockMaxWidth = 680;

// The text inside a block: the block's width less its padding.
constexpr int kTextWidth = kBlockMaxWidth - 40;

QFont monospaced(int pixels)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixels);
    return font;
}
} // namespace

ErrorBlock::ErrorBlock(EntryEnvironment environment, QWidget* parent)
    : cards::RoundedFrame(10, cards::tints::problemWash(), std::nullopt, parent)
    , m_environment(environment)
    , m_text(new MarkedText(kit::fonts::themeFont(11, QFont::Normal), kTextWidth, MarkedText::Fill::Width, this))
{
    setMaximumWidth(kBlockMaxWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(11, 11, 11, 11);
    row->setSpacing(9);
    QLabel* symbol = cards::label(QStringLiteral("⚠"), 11, cards::tints::problem(), this);
    symbol->setContentsMargins(0, 2, 0, 0);
    row->addWidget(symbol, 0, Qt::AlignTop);
    cards::setColor(m_text, kit::colors::textSecondary());
    row->addWidget(m_text, 1);
}

// The find mark is read at the call and not kept, so a mark that moves later shows only after
// another setBlock. With either id or the context missing, the text is set with an empty list of
// marks.
void ErrorBlock::setBlock(const QString& text, const std::optional<QString>& blockID,
                          const std::optional<QUuid>& entryID)
{
    QList<QTextLayout::FormatRange> marks;
    // Without both ids find has no place here.
    if (blockID && entryID && m_environment.context)
        marks = FindHighlight::formats(m_environment.context->findMark(), text, *entryID, *blockID);
    m_text->setMarkedText(text, marks);
}

UnknownBlock::UnknownBlock(EntryEnvironment environment, QWidget* parent)
    : cards::RoundedFrame(10, cards::tints::controlFill(), std::nullopt, parent)
    , m_environment(environment)
    , m_toggle(new kit::OrvaneButton(uiText("Show"), kit::ButtonRole::Quiet, this))
    , m_copy(new kit::OrvaneButton(uiText("Copy"), kit::ButtonRole::Quiet, this))
    , m_text(new MarkedText(monospaced(11), kTextWidth, MarkedText::Fill::Width, this))
{
    setMaximumWidth(kBlockMaxWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(11, 11, 11, 11);
    column->setSpacing(7);
    auto* header = new QHBoxLayout;
    header->setSpacing(7);
    header->addWidget(cards::label(QStringLiteral("⍰"), 11, kit::colors::textTertiary(), this));
    // In a narrow block the words wrap and the buttons stack, rather than the words being cut.
    QLabel* words = cards::label(uiText("Something this version cannot show yet"), 10.5, kit::colors::textTertiary(), this);
    words->setWordWrap(true);
    header->addWidget(words, 1);
    header->addSpacing(8);
    header->addWidget(cards::wrappingControls({m_toggle, m_copy}, this), 0, Qt::AlignVCenter);
    column->addLayout(header);
    cards::setColor(m_text, cards::tints::code());
    column->addWidget(m_text);
    connect(m_toggle, &QAbstractButton::clicked, this, [this] {
        // The fold changes inside the callback, together with the refresh that applies it, so the
        // change of height falls within the animation. The fold is also told whether find's active
        // hit lies here at that moment.
        kit::animateHeight(this, kit::Animation::quick(), [this] {
            m_fold.toggle(findHere() ? FoldedByDefault::ActivePlace::Here : FoldedByDefault::ActivePlace::Elsewhere);
            refresh();
        });
    });
    connect(m_copy, &QAbstractButton::clicked, this, [this] {
        // Reads the stored block at the click, so the latest raw text is copied whether the block
        // is folded or not.
        QApplication::clipboard()->setText(m_block.text);
    });
}

QAbstractButton* UnknownBlock::toggleButton() const
{
    return m_toggle;
}

QAbstractButton* UnknownBlock::copyButton() const
{
    return m_copy;
}

// A block without an entry id, or outside a conversation, never counts as holding the active hit.
bool UnknownBlock::findHere() const
{
    if (!m_entryID || !m_environment.context)
        return false;
    return m_environment.context->findMark().isActive(*m_entryID, m_block.id);
}

bool UnknownBlock::isOpen() const
{
    return m_fold.isOpen(findHere() ? FoldedByDefault::ActivePlace::Here : FoldedByDefault::ActivePlace::Elsewhere);
}

void UnknownBlock::setBlock(const ConversationBlock& block, const std::optional<QUuid>& entryID)
{
    // Both are stored before findHere is asked, because it reads them; asked earlier, it would
    // answer for the previous block.
    m_block = block;
    m_entryID = entryID;
    const bool here = findHere();
    // The hit coming back here opens the block again (not on first showing).
    if (m_shown && here && !m_wasFindHere)
        m_fold.becameActive();
    // Kept so that only an arrival counts: if findHere answers false, true, true over three calls,
    // becameActive runs in the second alone. A block folded by the user while the hit stays is
    // therefore not reported as newly active again.
    m_wasFindHere = here;
    m_shown = true;
    refresh();
}

void UnknownBlock::refresh()
{
    const bool open = isOpen();
    m_toggle->setText(open ? uiText("Hide") : uiText("Show"));
    const bool showText = open && !m_block.text.isEmpty();
    // The text view is filled only while it shows; unfolding runs this again and fills it from
    // m_block. With an empty raw text the view stays hidden even when the fold is open.
    if (showText) {
        QList<QTextLayout::FormatRange> marks;
        if (m_entryID && m_environment.context)
            marks = FindHighlight::formats(m_environment.context->findMark(), m_block.text, *m_entryID, m_block.id);
        m_text->setMarkedText(m_block.text, marks);
    }
    m_text->setVisible(showText);
}

} // namespace orvane
