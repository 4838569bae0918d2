#include "products/inspector/run/ChatRunFollower.h"

#include "core/AppModel.h"
#include "engine/client/EnginePipelines.h"
#include "engine/client/SupervisorClient.h"
#include "engine/files/RunEventLog.h"
#include "persistence/ConversationStore.h"
#include "products/inspector/run/ChatRunPort.h"
#include "products/inspector/run/RunWords.h"

#include <QPointer>

#include <vector>

namespace orvane {

namespace {

// What a read on the executor brings back: the stamp, and the events when it changed.
struct EventRead {
    QString stamp;
    std::optional<std::vector<RunEvent>> events;
};

QString documentKey(const std::optional<QString>& snapshot, const std::optional<QString>& pipelineID)
{
    if (snapshot)
        return *snapshot;
    return QStringLiteral("builtin:") + pipelineID.value_or(QString());
}

} // namespace

ChatRunFollower::ChatRunFollower(AppModel& model, ChatRunPort& port, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_port(port)
{
    m_pause.setSingleShot(true);
    m_pause.setTimerType(Qt::PreciseTimer);
    connect(&m_pause, &QTimer::timeout, this, &ChatRunFollower::read);
    connect(&model, &AppModel::pipelineRegistryChanged, this, [this] {
        if (m_chat)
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
    ++m_generation;
    m_inFlight = false;
    m_pause.stop();
    emit runChanged();
    if (m_chat && !m_paused)
        read();
}

void ChatRunFollower::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (paused) {
        m_pause.stop();
        return;
    }
    if (m_chat && !m_inFlight)
        read();
}

std::optional<ChatRun> ChatRunFollower::run() const
{
    return m_chat ? m_port.run(*m_chat) : std::nullopt;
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

void ChatRunFollower::read()
{
    if (!m_chat || m_paused)
        return;
    const QUuid chatID = *m_chat;
    const quint64 generation = m_generation;
    const auto chat = m_model.conversations().chat(chatID);
    if (!chat || !chat->session || chat->session->projectPath.isEmpty()) {
        // No binding or folder: the chat has no run.
        m_port.setRun(chatID, std::nullopt);
        finish(generation);
        return;
    }
    QStringList userIDs;
    for (const ConversationEntry& entry : m_model.conversations().entriesInChat(chatID))
        if (entry.kind == ConversationEntry::Kind::User)
            userIDs.append(entry.id.toString(QUuid::WithoutBraces).toUpper());
    const QString path = chat->session->projectPath;
    const std::optional<QString> runID = chat->session->activeRunID;
    const QString lastUser = userIDs.isEmpty() ? QString() : userIDs.constLast();
    const QString previous = m_stamps.value(chatID);
    m_inFlight = true;
    SupervisorClient& client = m_model.client();
    client.perform(
        this,
        [paths = client.paths(), path, runID, lastUser, previous] {
            const RunEventLog log(paths);
            EventRead out;
            out.stamp = log.stamp(path, runID) + QLatin1Char('#') + lastUser;
            if (out.stamp != previous)
                out.events = log.events(path, runID);
            return out;
        },
        [this, chatID, generation, userIDs](EventRead answer) {
            if (generation != m_generation)
                return;
            if (!answer.events) {
                finish(generation); // nothing changed since the last read
                return;
            }
            const std::vector<RunEvent>& events = *answer.events;
            const auto messageID = RunGraph::lastEventInSet(events, userIDs);
            if (!messageID) {
                m_stamps.insert(chatID, answer.stamp);
                m_port.setRun(chatID, std::nullopt);
                finish(generation);
                return;
            }
            const RunEvent* first = nullptr;
            const RunEvent* running = nullptr;
            for (const RunEvent& event : events) {
                if (event.messageID != *messageID)
                    continue;
                if (!first)
                    first = &event;
                if (event.stage == QLatin1StringView("pipeline") && event.state == QLatin1StringView("running"))
                    running = &event;
            }
            const std::optional<QString> pipelineID = running && running->pipeline ? running->pipeline : first->pipeline;
            const std::optional<QString> snapshot = running ? running->snapshot : std::nullopt;
            const QString key = documentKey(snapshot, pipelineID);
            auto store = [this, chatID, generation, events = *answer.events, id = *messageID,
                          stamp = answer.stamp](const std::optional<PipelineDocument>& document) {
                if (generation != m_generation)
                    return;
                ChatRun run;
                run.graph = RunGraph::apply(events, id, document ? &*document : nullptr);
                run.document = document;
                m_stamps.insert(chatID, stamp);
                m_port.setRun(chatID, run);
                finish(generation);
            };
            if (const auto known = m_documents.constFind(key); known != m_documents.constEnd()) {
                store(*known);
                return;
            }
            QPointer<ChatRunFollower> self(this);
            m_model.client().pipelines().pipelineOfRun(
                snapshot, pipelineID, this,
                [self, key, store = std::move(store)](const std::optional<PipelineDocument>& document) {
                    if (!self)
                        return;
                    // A document that could not be read is asked again at the next change.
                    if (document)
                        self->m_documents.insert(key, *document);
                    store(document);
                });
        });
}

void ChatRunFollower::finish(quint64 generation)
{
    if (generation != m_generation)
        return;
    m_inFlight = false;
    ++m_readsEnded;
    choosePause();
    emit runChanged();
    if (!m_paused && m_chat)
        m_pause.start(int(m_nextPause * m_scale));
}

void ChatRunFollower::choosePause()
{
    const auto current = run();
    const bool busy = (current && runwords::isMoving(current->graph.overall)) || chatWorks();
    m_nextPause = busy ? kBusyPauseMs : kQuietPauseMs;
}

} // namespace orvane
