#pragma once

#include "dispatch/cards/TaskCardFacts.h"
#include "model/work/BacklogTask.h"

#include <QObject>
#include <QUuid>

#include <optional>

namespace orvane {

class CardLoadNeighbours;

// The four values a task card reads from the engine's files: its report manifest, verified
// evidence, review disposition and why-it-stopped text. One load runs at a time, keyed by the
// task's id and state: a new key, or the card leaving the screen, drops whatever an earlier
// load still awaits, so an answer that arrives late never overwrites what a newer load found.
// Between loads the values keep what the last one found. Main thread only.
class TaskCardLoad final : public QObject {
    Q_OBJECT
public:
    // `neighbours` outlives the load.
    explicit TaskCardLoad(CardLoadNeighbours& neighbours, QObject* parent = nullptr);

    // Loads afresh (the card came on screen).
    void start(const BacklogTask& task);
    // Loads again only when the task's id or state differs from the last load's.
    void follow(const BacklogTask& task);
    // Drops the load in flight (the card left the screen); the values stay.
    void stop();

    [[nodiscard]] const TaskCardLoaded& loaded() const { return m_loaded; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] quint64 generation() const { return m_generation; }

signals:
    // Some of the values changed.
    void changed();

private:
    struct Key {
        QUuid id;
        TaskState state = TaskState::Ready;
        bool operator==(const Key&) const = default;
    };

    void run(const BacklogTask& task);
    void set(const TaskCardLoaded& next);
    [[nodiscard]] bool current(quint64 generation) const { return generation == m_generation; }

    CardLoadNeighbours& m_neighbours;
    TaskCardLoaded m_loaded;
    std::optional<Key> m_key;
    quint64 m_generation = 0;
    bool m_loading = false;
};

} // namespace orvane
