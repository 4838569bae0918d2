#include "agents/codex/CodexTurnReducer.h"

#include "base/Blanks.h"
#include "base/UserCharacters.h"

#include <type_traits>

namespace orvane {

namespace {

constexpr QChar kEllipsis(0x2026);

// The first non-empty line of the command, cut to 120 characters (119 and an ellipsis).
std::optional<QString> codexCommandObject(const std::optional<QString>& command)
{
    if (!command)
        return std::nullopt;
    const QString trimmed = command->trimmed();
    for (const QString& line : trimmed.split(QLatin1Char('\n'))) {
        if (line.isEmpty())
            continue;
        if (UserCharacters::exceeds(line, 120))
            return UserCharacters::head(line, 119) + kEllipsis;
        return line;
    }
    return std::nullopt;
}

// The last line of a failed command's output with anything on it, cut to 200 characters.
std::optional<QString> codexFailureDetail(const std::optional<QString>& output)
{
    if (!output)
        return std::nullopt;
    const QStringList lines = output->split(QLatin1Char('\n'));
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = Blanks::trimmed(*it);
        if (line.isEmpty())
            continue;
        if (UserCharacters::exceeds(line, 200))
            return UserCharacters::head(line, 199) + kEllipsis;
        return line;
    }
    return std::nullopt;
}

} // namespace

std::optional<ConversationBlock> CodexTurnReducer::block(const CodexItem& item)
{
    if (item.type == QLatin1String("agent_message")) {
        const QString text = item.text.value_or(QString());
        if (text.trimmed().isEmpty())
            return std::nullopt;
        return ConversationBlock::make(item.id, ConversationBlock::Kind::Markdown, text);
    }
    if (item.type == QLatin1String("command_execution")) {
        const bool failed = (item.exitCode && *item.exitCode != 0) || item.status == QLatin1String("failed");
        BlockActivity activity;
        activity.toolCallID = item.id;
        activity.verbKey = QStringLiteral("runs %@");
        activity.object = codexCommandObject(item.command);
        activity.status = !item.finished ? BlockActivity::Status::Running
            : failed                     ? BlockActivity::Status::Failed
                                         : BlockActivity::Status::Done;
        if (failed)
            activity.detail = codexFailureDetail(item.output);
        return ConversationBlock::make(item.id, ConversationBlock::Kind::Activity, QString(), activity);
    }
    return ConversationBlock::make(item.id, ConversationBlock::Kind::Unknown, item.raw);
}

bool CodexTurnReducer::upsert(ConversationBlock block)
{
    if (const auto found = m_positions.constFind(block.id); found != m_positions.cend()) {
        ConversationBlock& existing = m_blocks[static_cast<size_t>(*found)];
        if (existing == block)
            return false;
        existing = std::move(block);
        return true;
    }
    m_positions.insert(block.id, static_cast<qsizetype>(m_blocks.size()));
    m_blocks.push_back(std::move(block));
    return true;
}

bool CodexTurnReducer::settleOpenBlocks()
{
    bool changed = false;
    for (ConversationBlock& block : m_blocks) {
        if (block.activity && block.activity->status == BlockActivity::Status::Running) {
            block.activity->status = BlockActivity::Status::Unknown;
            changed = true;
        }
    }
    return changed;
}

bool CodexTurnReducer::apply(const CodexEvent& event)
{
    return std::visit(
        [this](const auto& e) -> bool {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, CodexEvent::ThreadStarted>) {
                m_threadID = e.threadID;
                return false;
            } else if constexpr (std::is_same_v<E, CodexEvent::Item>) {
                auto shown = block(e.item);
                return shown ? upsert(std::move(*shown)) : false;
            } else if constexpr (std::is_same_v<E, CodexEvent::TurnCompleted>) {
                m_usage = e.usage;
                m_isFinished = true;
                return settleOpenBlocks();
            } else if constexpr (std::is_same_v<E, CodexEvent::Failed>) {
                m_failure = e.message;
                m_isFinished = true;
                const bool settled = settleOpenBlocks();
                return upsert(ConversationBlock::make(QString::fromLatin1(kFailureBlockID),
                                                      ConversationBlock::Kind::Error, e.message))
                    || settled;
            } else {
                return false;
            }
        },
        event.value);
}

} // namespace orvane
