#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

struct DirectChatPhase;
enum class TaskState;

// One piece of work in the phone's live view; only ended lines carry an outcome.
struct LiveLineDTO {
    QString id; // "chat:" or "task:" and the id
    QString productID;
    std::optional<QString> chatID;
    QString title;
    QString product;
    std::optional<qint64> sinceMs;
    std::optional<QString> outcome; // "done", "failed", "attention", "stopped"
    std::optional<QString> label;

    [[nodiscard]] static std::optional<LiveLineDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const LiveLineDTO&) const = default;
};

// What the desktop knows now about the work a line named, for judging how it ended.
struct LiveOutcomeLookup {
    // The phase the desktop computes for a chat id, also for a chat that is gone.
    std::function<DirectChatPhase(const QUuid&)> chatPhase;
    std::function<QString(const DirectChatPhase&)> phaseTitle;
    // A task's state, nothing when the task no longer exists.
    std::function<std::optional<TaskState>(const QUuid&)> taskState;
};

struct LiveDTO {
    static constexpr qsizetype kMaxRunning = 6;

    QList<LiveLineDTO> running;
    QList<LiveLineDTO> ended;
    bool over = false;

    // The running lines the phone is shown: the latest starts first, lines without a start
    // after all others (their order kept), at most six.
    [[nodiscard]] static QList<LiveLineDTO> newestRunning(QList<LiveLineDTO> lines);
    // A line that stopped running, with the outcome and label of what its key names now. A
    // key that is not a kind and a UUID, or names a task that is gone, ends "stopped" with
    // no label.
    [[nodiscard]] static LiveLineDTO endedLine(LiveLineDTO line, const LiveOutcomeLookup& now);

    [[nodiscard]] static std::optional<LiveDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const LiveDTO&) const = default;
};

} // namespace orvane
