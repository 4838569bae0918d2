/*
 * Narrows the change signals of the model and the port to the one followed chat and passes them on
 * as a single signal, runChanged. follow and setPaused store what is wanted, then hold brings the
 * shared follow handle in line with it, taking or dropping it. Questions about the run go to the
 * model, those about work and sending again to the port, and without a chat they answer none or
 * false.
 */
#include "products/inspector/run/ChatRunFollower.h"

#include "core/ChatModel.h"
#include "products/inspector/run/ChatRunPort.h"

namespace orvane {

ChatRunFollower::ChatRunFollower(ChatModel& model, ChatRunPort& port, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_port(port)
{
    model.whenChanged(ChatModel::Change::PipelineRegistry, this, [this] {
        if (m_chat)
            emit runChanged();
    });
    model.whenChatRunChanged(this, [this](const QUuid& chatID) {
        if (m_chat && chatID == *m_chat)
            emit runChanged();
    });
    connect(&port, &ChatRunPort::changed, this, [this](const QUuid& chatID) {
        if (m_chat && (chatID.isNull() || chatID == *m_chat))
            emit runChanged();
    });
}

void ChatRunFollower::follow(const std::optional<QUuid>& chatID)
{
    if (chatID == m_chat)
        return;
    m_chat = chatID;
    // The old handle goes first, because hold keeps a handle it already finds and would stay on
    // the previous chat.
    release();
    emit runChanged();
    hold();
}

void ChatRunFollower::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    hold();
}

void ChatRunFollower::hold()
{
    if (!m_chat || m_paused) {
        release();
        return;
    }
    if (m_follow)
        return;
    m_follow = m_model.followChatRun(m_chat);
    // A new handle has not heard of a scale set earlier, so the stored one is passed on.
    m_follow->setPauseScale(m_scale);
    m_readEnded = connect(m_follow.get(), &ChatRunFollow::readEnded, this, [this](bool folded) {
        ++m_readsEnded;
        if (folded)
            ++m_folds;
        emit runChanged();
    });
}

void ChatRunFollower::release()
{
    // Another view may share the handle and keep it alive after the reset; still connected, its
    // reads would go on being counted here.
    disconnect(m_readEnded);
    m_follow.reset();
}

void ChatRunFollower::setPauseScale(double scale)
{
    m_scale = scale;
    if (m_follow)
        m_follow->setPauseScale(scale);
}

std::optional<QUuid> ChatRunFollower::messageToSendAgain() const
{
    return m_chat ? m_port.messageToSendAgain(*m_chat) : std::nullopt;
}

void ChatRunFollower::sendAgain()
{
    if (const std::optional<QUuid> message = messageToSendAgain())
        m_port.sendAgain(*message);
}

std::optional<ChatRun> ChatRunFollower::run() const
{
    return m_chat ? m_model.chatRun(*m_chat) : std::nullopt;
}

bool ChatRunFollower::chatWorks() const
{
    return m_chat && m_port.chatWorks(*m_chat);
}

void ChatRunFollower::loadRegistryIfNeeded()
{
    // A failed read leaves none, and the next appearance asks again.
    if (m_model.pipelineRegistry() || m_registryAsked)
        return;
    m_registryAsked = true;
    m_model.reloadPipelines(this, [this] { m_registryAsked = false; });
}

const std::optional<PipelineRegistry>& ChatRunFollower::registry() const
{
    return m_model.pipelineRegistry();
}

} // namespace orvane
