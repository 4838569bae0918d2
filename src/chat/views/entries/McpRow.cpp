#include "chat/views/entries/McpRow.h"

#include "chat/delivery/ToolServerAnswers.h"
#include "chat/find/ConversationContext.h"
#include "chat/views/entries/CardParts.h"
#include "kit/Buttons.h"
#include "model/common/UiText.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvane {

namespace {
constexpr int kMcpCardMaxWidth = 680;
constexpr qsizetype kMcpShownNames = 4;
} // namespace

McpRow::McpRow(EntryEnvironment environment, const QUuid& entryID, const QUuid& chatID, QWidget* parent)
    : QFrame(parent)
    , m_environment(environment)
    , m_entryID(entryID)
    , m_chatID(chatID)
{
    setObjectName(QStringLiteral("mcp.card"));
    setMaximumWidth(kMcpCardMaxWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(11, 11, 11, 11);
    row->setSpacing(10);
    row->addWidget(cards::label(QStringLiteral("🧩"), 12, cards::tints::caution(), this), 0, Qt::AlignVCenter);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    m_text = cards::label(uiText("This project brings its own MCP servers. Claude asks whether to enable them before "
                                 "it starts, and in the background nobody can answer. An MCP server can run code, so "
                                 "it is your call."),
                          11, kit::colors::textSecondary(), this);
    m_text->setWordWrap(true);
    words->addWidget(m_text);
    // Server names come from the project's files: plain text, selectable, at most two lines.
    m_names = cards::label(QString(), 9.5, kit::colors::textTertiary(), this);
    m_names->setObjectName(QStringLiteral("mcp.names"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(9.5);
    m_names->setFont(mono);
    m_names->setWordWrap(true);
    m_names->setMaximumHeight(QFontMetrics(mono).lineSpacing() * 2);
    cards::makeSelectable(m_names);
    words->addWidget(m_names);
    row->addLayout(words, 1);
    row->addSpacing(8);
    m_skip = new kit::OrvaneButton(uiText("Send without them"), kit::ButtonRole::Secondary, this);
    m_enable = new kit::OrvaneButton(uiText("Enable and send"), kit::ButtonRole::Primary, this);
    // Beside the words while there is room, under each other in a narrow column.
    row->addWidget(cards::wrappingControls({m_skip, m_enable}, this), 0, Qt::AlignVCenter);
    connect(m_skip, &QAbstractButton::clicked, this, [this] { answer(false); });
    connect(m_enable, &QAbstractButton::clicked, this, [this] { answer(true); });
    refresh();
}

void McpRow::answer(bool enable)
{
    if (!m_environment.operations || !m_here)
        return;
    if (m_environment.context && m_environment.context->chatReadOnly())
        return;
    m_environment.operations->answerMcpServer(enable, m_entryID, m_chatID);
}

void McpRow::refresh()
{
    std::optional<McpBlock> block;
    if (m_environment.operations)
        block = m_environment.operations->mcpBlock(m_chatID);
    m_here = block && block->entryID == m_entryID;
    setVisible(m_here);
    if (!m_here)
        return;
    const QString names = ToolServerAnswers::namesSummary(block->servers, kMcpShownNames);
    m_names->setText(names);
    m_names->setVisible(!names.isEmpty());
}

QStringList McpRow::texts() const
{
    if (!m_here)
        return {};
    QStringList out{m_text->text()};
    if (m_names->isVisibleTo(this))
        out << m_names->text();
    out << m_skip->text() << m_enable->text();
    return out;
}

void McpRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(shape, cards::tints::cautionWash().now());
}

} // namespace orvane
