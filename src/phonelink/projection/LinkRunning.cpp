/*
 * Decides which engine instances count as working and lists running chats and tasks as live lines.
 * In each product the chats are read first and their ids remembered, so that a task belonging to a
 * running chat is skipped. The lines of all products are then sorted together by start time.
 */
#include "phonelink/projection/LinkRunning.h"

#include "model/snapshot/EngineInstance.h"

#include <QSet>

#include <algorithm>

namespace orvane {

namespace {

QString runningUuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

bool LinkRunning::instanceWorking(const SupervisorInstance& instance, const QDateTime& now)
{
    if (!instance.watchdogAlive || instance.doneResult)
        return false;
    if (!instance.offline) {
        // The limit is exclusive: 10800 seconds of silence still count as working, 10801 do not.
        // An instance with no recorded activity passes this test.
        if (instance.lastActivity && instance.lastActivity->secsTo(now) > kQuietSeconds)
            return false;
        if (instance.stalled)
            return false;
    }
    const WorkerPhase phase = instance.phase(now);
    switch (phase) {
    case WorkerPhase::Done:
    case WorkerPhase::Blocked:
    case WorkerPhase::Stalled:
    case WorkerPhase::Idle:
        return false;
    case WorkerPhase::AwaitingDecision: {
        // A wait without an end time never counts. With one, the lower-cased reason must contain
        // "window" or "reset", so "Usage window" counts and a missing reason does not.
        if (!instance.awaitingUntil)
            return false;
        const QString reason = instance.awaitingReason.value_or(QString()).toLower();
        return reason.contains(QLatin1StringView("window")) || reason.contains(QLatin1StringView("reset"));
    }
    // Phases not named above count as working, and so would a newly added one until it gets its
    // own case.
    default:
        return true;
    }
}

QList<LiveLineDTO> LinkRunning::lines(const QList<Product>& products, const QDateTime& now)
{
    QList<LiveLineDTO> out;
    for (const Product& product : products) {
        const QString productID = runningUuidText(product.id);
        // Filled completely before the tasks are read, and fresh for each product, so a chat hides
        // only tasks of its own product.
        QSet<QUuid> runningChats;
        for (const Chat& chat : product.chats) {
            if (!chat.running)
                continue;
            runningChats.insert(chat.id);
            LiveLineDTO line;
            line.id = QStringLiteral("chat:") + runningUuidText(chat.id);
            line.productID = productID;
            line.chatID = runningUuidText(chat.id);
            line.title = chat.title;
            line.product = product.name;
            // A chat without a user message falls back to its last update, so a chat line has a
            // start time in either case.
            line.sinceMs = chat.lastUserAt.value_or(chat.updatedAt).toMSecsSinceEpoch();
            out.append(std::move(line));
        }
        for (const Task& task : product.tasks) {
            if (task.chatID && runningChats.contains(*task.chatID))
                continue;
            if (!task.instance || !instanceWorking(*task.instance, now))
                continue;
            LiveLineDTO line;
            line.id = QStringLiteral("task:") + runningUuidText(task.id);
            line.productID = productID;
            if (task.chatID)
                line.chatID = runningUuidText(*task.chatID);
            line.title = task.title;
            line.product = product.name;
            if (task.instance->startedAt)
                line.sinceMs = task.instance->startedAt->toMSecsSinceEpoch();
            out.append(std::move(line));
        }
    }
    // Starts of 500, none and 900 come out as 900, 500, none. The stable sort keeps lines with
    // equal starts from swapping places between rebuilds.
    std::stable_sort(out.begin(), out.end(), [](const LiveLineDTO& a, const LiveLineDTO& b) {
        return a.sinceMs.value_or(0) > b.sinceMs.value_or(0);
    });
    return out;
}

} // namespace orvane
