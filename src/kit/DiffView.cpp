#include "kit/DiffView.h"

#include "kit/TerminalLines.h"
#include "kit/TerminalLook.h"
#include "kit/Theme.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Space left and right of each line, beyond the field's padding.
constexpr int kLineInset = 2;

} // namespace

DiffView::DiffView(const QString& text, int maxLines, QWidget* parent)
    : QWidget(parent)
    , m_text(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("diagnostics.diff"));
    auto* layout = new QVBoxLayout(this);
    // Inside the border, and each line a little further in.
    layout->setContentsMargins(1 + kLineInset, 1, 1 + kLineInset, 1);
    layout->addWidget(m_text);
    kit::terminal::onTerminalField(*m_text);
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::NoTextInteraction);
    m_text->setFocusPolicy(Qt::NoFocus);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_text->document()->setDocumentMargin(kit::terminal::kTerminalPadding - 1);

    // Git's text is shown as it is, never as markup; the plain text layout lays out lazily.
    QTextCursor cursor(m_text->document());
    const QStringList lines = TerminalLines::diffLines(text, maxLines);
    const std::vector<TerminalLines::DiffKind> kinds = TerminalLines::diffKinds(lines);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        QTextCharFormat format;
        format.setForeground(QColor::fromRgb(TerminalLines::diffColor(kinds[static_cast<std::size_t>(i)])));
        cursor.insertText(lines[i].isEmpty() ? QStringLiteral(" ") : lines[i], format);
    }
    m_text->moveCursor(QTextCursor::Start);
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, qOverload<>(&QWidget::update));
}

QStringList DiffView::shownLines() const
{
    QStringList lines;
    for (QTextBlock block = m_text->document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines;
}

void DiffView::paintEvent(QPaintEvent*)
{
    kit::terminal::paintTerminalField(*this);
}

} // namespace orvane
