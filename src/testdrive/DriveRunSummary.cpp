/*
 * Builds one line of text about the run of the chat on screen, in two asynchronous steps: the
 * engine's events are counted first, then the run is read again and its document and state are
 * added. When no chat is open or the chat has no session, the answer is given at once. What the
 * steps need is shared by the callbacks, because the call that started them may have returned by
 * then. The state part turns one case of the overall state into its name and values.
 */
#include "testdrive/DriveRunSummary.h"

#include "engine/client/EnginePipelines.h"
#include "model/common/Json.h"
#include "persistence/ConversationStore.h"

#include <QPointer>
#include <QStringList>

#include <memory>

namespace orvane {

namespace {

QString runQuoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString runOptional(const std::optional<QString>& text)
{
    return text ? QStringLiteral("Optional(") + runQuoted(*text) + QLatin1Char(')') : QStringLiteral("nil");
}

} // namespace

QString DriveRunSummary::overallText(const RunOverall& overall)
{
    if (const auto* returned = overall.as<RunOverall::Returned>())
        return QStringLiteral("returned(round: ") + QString::number(returned->round) + QStringLiteral(", max: ")
               + QString::number(returned->max) + QLatin1Char(')');
    if (const auto* waiting = overall.as<RunOverall::WaitingForYou>())
        return QStringLiteral("waitingForYou(") + runOptional(waiting->note) + QLatin1Char(')');
    if (const auto* finished = overall.as<RunOverall::Finished>())
        return QStringLiteral("finished(") + runQuoted(finished->verdict) + QLatin1Char(')');
    if (const auto* failed = overall.as<RunOverall::Failed>())
        return QStringLiteral("failed(") + runOptional(failed->note) + QLatin1Char(')');
    if (overall.is<RunOverall::Preparing>())
        return QStringLiteral("preparing");
    if (overall.is<RunOverall::Working>())
        return QStringLiteral("working");
    if (overall.is<RunOverall::Checking>())
        return QStringLiteral("checking");
    if (overall.is<RunOverall::WaitingForCodex>())
        return QStringLiteral("waitingForCodex");
    if (overall.is<RunOverall::WaitingForLimit>())
        return QStringLiteral("waitingForLimit");
    if (overall.is<RunOverall::Cancelled>())
        return QStringLiteral("cancelled");
    // Reached when no branch above matched, so a case added to RunOverall without its own branch
    // would read as notStarted too.
    return QStringLiteral("notStarted");
}

void DriveRunSummary::summary(Needs needs, QObject* context, std::function<void(const QString&)> done)
{
    const std::optional<QUuid> chatID = needs.shownProduct ? needs.conversations.shownChatID(*needs.shownProduct)
                                                           : std::nullopt;
    if (!chatID) {
        done(QStringLiteral("no chat open"));
        return;
    }
    const std::optional<Chat> chat = needs.conversations.chat(*chatID);
    if (!chat || !chat->session) {
        // One answer covers both a chat the store does not return and a chat without a session.
        done(QStringLiteral("chat ") + json::uuidText(*chatID) + QStringLiteral(" has no session"));
        return;
    }
    const QString path = chat->session->projectPath;
    // The callbacks can outlive this call, so the needs move to the heap and are shared between
    // them; from here on only `held` may be used. The store and the engine inside are still
    // references and must live until the last callback.
    auto held = std::make_shared<Needs>(std::move(needs));
    QPointer<QObject> guard(context);
    held->engine.pipelineEvents(
        path, chat->session->activeRunID, context,
        [held, guard, id = *chatID, path, done = std::move(done)](const std::vector<RunEvent>& events) {
            QStringList users;
            for (const ConversationEntry& entry : held->conversations.entriesInChat(id)) {
                if (entry.kind == ConversationEntry::Kind::User)
                    users.append(json::uuidText(entry.id));
            }
            // Looked for before the reload: the line says what the events named when read.
            const QString latest = RunGraph::lastEventInSet(events, users).value_or(QStringLiteral("-"));
            // Put together before the reload and passed on by value, so the counts and the latest
            // entry describe the same reading.
            const QString counted = QStringLiteral("path=") + path + QStringLiteral(" events=")
                                    + QString::number(events.size()) + QStringLiteral(" users=")
                                    + QString::number(users.size()) + QStringLiteral(" latest=") + latest;
            if (!guard)
                return;
            held->reloadRun(id, guard, [held, id, counted, done] {
                // Asked for only now, after the reload has stored it. Without a run the line ends
                // in document=- overall=-.
                const std::optional<ChatRun> run = held->run(id);
                const QString document = run && run->document ? run->document->id : QStringLiteral("-");
                done(counted + QStringLiteral(" document=") + document + QStringLiteral(" overall=")
                     + (run ? overallText(run->graph.overall) : QStringLiteral("-")));
            });
        });
}

} // namespace orvane
