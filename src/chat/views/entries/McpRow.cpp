#include "chat/views/entries/McpRow.h"

#include "chat/delivery/ToolServerAnswers.h"
#include "chat/views/entries/CardParts.h"
#include "kit/Buttons.h"
#include "model/common/UiText.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvane {

McpRow::McpRow(EntryEnvironment environment, const QUuid& entryID, const QUuid& chatID, QWidget* parent)
    : HoldCard(QStringLiteral("mcp.card"), Flow::Row, environment, entryID, chatID, parent)
{
    QBoxLayout* row = body();
    row->addWidget(cards::label(QStringLiteral("🧩"), 12, cards::tints::caution(), this), 0, Qt::AlignVCenter);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    m_text = cards::label(uiText("This project brings its own MCP servers. Claude asks whether to enable them before "
                                 "it starts, and in the background nobody can answer. An MCP server can run code, so "
                                 "it is your call."),
                          11, kit::colors::textSecondary(), this);
    m_text->setWordWrap(true);
    words->addWidget(m_text);
    // Every server with what it runs, as the project's files say: the answer covers exactly
    // these, so none is left out. Plain text, selectable.
    m_names = cards::label(QString(), 9.5, kit::colors::textTertiary(), this);
    m_names->setObjectName(QStringLiteral("mcp.names"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(9.5);
    m_names->setFont(mono);
    m_names->setWordWrap(true);
    cards::makeSelectable(m_names);
    words->addWidget(m_names);
    row->addLayout(words, 1);
    row->addSpacing(8);
    m_skip = new kit::OrvaneButton(uiText("Send without them"), kit::ButtonRole::Secondary, this);
    m_enable = new kit::OrvaneButton(uiText("Enable and send"), kit::ButtonRole::Primary, this);
    // Beside the words while there is room, under each other in a narrow column.
    row->addWidget(cards::wrappingControls({m_skip, m_enable}, this), 0, Qt::AlignVCenter);
    connect(m_skip, &QAbstractButton::clicked, this, [this] { answer(EngineCommands::ToolServerChoice::Skip); });
    connect(m_enable, &QAbstractButton::clicked, this, [this] { answer(EngineCommands::ToolServerChoice::Enable); });
    refresh();
}

void McpRow::answer(EngineCommands::ToolServerChoice choice)
{
    if (!m_environment.operations || !m_here)
        return;
    if (readOnly())
        return;
    m_environment.operations->answerMcpServer(choice, m_entryID, m_chatID);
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
    // Unread servers cannot be enabled: only sending without them is offered.
    const bool known = !block->servers.isEmpty();
    m_names->setText(known ? ToolServerAnswers::serversShown(block->servers)
                           : uiText("Could not read which MCP servers these are, so they cannot be enabled."));
    m_enable->setEnabled(known);
}

QStringList McpRow::texts() const
{
    if (!m_here)
        return {};
    return {m_text->text(), m_names->text(), m_skip->text(), m_enable->text()};
}

} // namespace orvane
