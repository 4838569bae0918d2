#include "agents/TurnReducer.h"

#include "agents/AgentConsult.h"
#include "model/common/UiText.h"

namespace orvane {

namespace {

const QString& asksKey()
{
    static const QString key = QStringLiteral("asks %@");
    return key;
}

QString consultBlockID(const QString& callID) { return QStringLiteral("consult:") + callID; }

} // namespace

QString TurnReducer::textBlockID(int number) const
{
    const QString message = m_messageID.isEmpty() ? QStringLiteral("msg") : m_messageID;
    return message + QLatin1Char('#') + QString::number(number);
}

void TurnReducer::startMessage(const QString& messageID)
{
    m_messageID = messageID;
    m_streamingTextCount = 0;
    m_authoritativeTextCount = 0;
    m_openStreamKey.reset();
}

void TurnReducer::openTextBlock()
{
    m_openStreamKey = textBlockID(m_streamingTextCount);
    ++m_streamingTextCount;
}

ConversationBlock* TurnReducer::blockWithID(const QString& id)
{
    const auto it = m_positions.constFind(id);
    return it == m_positions.cend() ? nullptr : &m_blocks[static_cast<std::size_t>(*it)];
}

void TurnReducer::upsert(ConversationBlock block)
{
    if (ConversationBlock* existing = blockWithID(block.id)) {
        *existing = std::move(block);
        return;
    }
    m_positions.insert(block.id, static_cast<qsizetype>(m_blocks.size()));
    m_blocks.push_back(std::move(block));
}

void TurnReducer::upsertConsult(const QString& callID, const Consult& consult, BlockActivity::Status status,
                                QString text)
{
    BlockActivity activity;
    activity.toolCallID = consultBlockID(callID);
    activity.verbKey = asksKey();
    activity.object = consult.agent;
    activity.status = status;
    if (!consult.ask.isEmpty())
        activity.detail = consult.ask;
    upsert(ConversationBlock::make(consultBlockID(callID), ConversationBlock::Kind::Consult, std::move(text),
                                   std::move(activity)));
}

bool TurnReducer::apply(const AgentEvent& event)
{
    using E = AgentEvent;
    if (const auto* e = event.as<E::Initialized>()) {
        m_sessionID = e->sessionID;
        m_observedTools = e->tools;
        m_observedMCPServers = e->mcpServers;
        m_model = e->model;
        return false;
    }
    if (const auto* e = event.as<E::MessageStart>()) {
        startMessage(e->messageID);
        return false;
    }
    if (event.is<E::TextBlockStart>()) {
        openTextBlock();
        return false;
    }
    if (const auto* e = event.as<E::TextDelta>()) {
        if (!m_openStreamKey)
            openTextBlock();
        const QString& id = *m_openStreamKey;
        QString text;
        if (ConversationBlock* existing = blockWithID(id))
            text = std::move(existing->text.edit());
        text.append(e->text);
        upsert(ConversationBlock::make(id, ConversationBlock::Kind::Markdown, std::move(text)));
        return true;
    }
    if (const auto* e = event.as<E::AssistantText>()) {
        if (e->messageID != m_messageID)
            startMessage(e->messageID);
        const QString id = textBlockID(m_authoritativeTextCount);
        ++m_authoritativeTextCount;
        upsert(ConversationBlock::make(id, ConversationBlock::Kind::Markdown, e->text));
        return true;
    }
    if (const auto* e = event.as<E::ToolUse>()) {
        BlockActivity activity;
        activity.toolCallID = e->id;
        activity.verbKey = e->verbKey;
        activity.object = e->object;
        activity.status = BlockActivity::Status::Running;
        upsert(ConversationBlock::make(e->id, ConversationBlock::Kind::Activity, QString(), std::move(activity)));
        return true;
    }
    if (const auto* e = event.as<E::ConsultStarted>()) {
        const Consult consult{e->agent, e->ask};
        m_consults.insert(e->id, consult);
        upsertConsult(e->id, consult, BlockActivity::Status::Running, QString());
        return true;
    }
    if (const auto* e = event.as<E::ToolResult>()) {
        BlockActivity activity;
        const ConversationBlock* existing = blockWithID(e->id);
        if (existing && existing->activity) {
            activity = *existing->activity;
        } else {
            activity.toolCallID = e->id;
            activity.verbKey = QStringLiteral("working");
            activity.object.reset();
            activity.detail.reset();
        }
        activity.status = e->isError ? BlockActivity::Status::Failed : BlockActivity::Status::Done;
        activity.detail = e->detail;
        const QString id = activity.toolCallID;
        upsert(ConversationBlock::make(id, ConversationBlock::Kind::Activity, QString(), std::move(activity)));

        const auto consult = m_consults.constFind(e->id);
        if (consult != m_consults.cend()) {
            const AgentConsult::Outcome outcome = AgentConsult::outcome(e->output, e->isError);
            if (const auto* answered = std::get_if<AgentConsult::Answered>(&outcome))
                upsertConsult(e->id, *consult, BlockActivity::Status::Done, answered->text);
            else if (const auto* failed = std::get_if<AgentConsult::Failed>(&outcome))
                upsertConsult(e->id, *consult, BlockActivity::Status::Failed, failed->reason);
            else
                upsertConsult(e->id, *consult, BlockActivity::Status::Running,
                              uiText("Started in the background — its answer does not come back here."));
        }
        return true;
    }
    if (const auto* e = event.as<E::PermissionDenied>()) {
        ++m_looseCount;
        upsert(ConversationBlock::make(QStringLiteral("denied-") + QString::number(m_looseCount),
                                       ConversationBlock::Kind::Error,
                                       e->reason.value_or(uiText("A permission was refused."))));
        return true;
    }
    if (const auto* e = event.as<E::TurnFinished>()) {
        if (e->sessionID)
            m_sessionID = e->sessionID;
        m_isFinished = true;
        m_failed = e->isError;
        if (e->isError) {
            ++m_looseCount;
            upsert(ConversationBlock::make(QStringLiteral("failed-") + QString::number(m_looseCount),
                                           ConversationBlock::Kind::Error, e->reason.value_or(finishWording(e->subtype))));
        }
        const BlockActivity::Status closed = e->isError ? BlockActivity::Status::Failed : BlockActivity::Status::Done;
        for (ConversationBlock& block : m_blocks) {
            if (block.activity && block.activity->status == BlockActivity::Status::Running)
                block.activity->status = closed;
        }
        return true;
    }
    return false;
}

QString TurnReducer::plainText() const
{
    QStringList texts;
    for (const ConversationBlock& block : m_blocks) {
        if (block.kind != ConversationBlock::Kind::Markdown)
            continue;
        QString text = block.text;
        if (!text.trimmed().isEmpty())
            texts.append(std::move(text));
    }
    return texts.join(QStringLiteral("\n\n"));
}

QString TurnReducer::displayBlocks(const TurnReducer& reducer)
{
    QStringList texts;
    for (const ConversationBlock& block : reducer.m_blocks) {
        if (block.kind != ConversationBlock::Kind::Markdown)
            continue;
        QString text = block.text.toString().trimmed();
        if (!text.isEmpty())
            texts.append(std::move(text));
    }
    return texts.join(QStringLiteral("\n\n"));
}

QString TurnReducer::finishWording(const QString& subtype)
{
    if (subtype == QLatin1String("error_max_turns"))
        return uiText("He hit the limit on steps for one answer and stopped there.");
    if (subtype == QLatin1String("error_during_execution"))
        return uiText("The session failed part-way through.");
    return uiText("The session ended without an answer.");
}

} // namespace orvane
