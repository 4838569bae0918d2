#pragma once

#include "phonelink/LiveDTO.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

struct SupervisorInstance;

// What runs on the computer right now, one live line per running chat and task, from plain
// values the caller read off the model. Pure.
class LinkRunning final {
public:
    // An instance silent for longer than this is no longer counted as working, unless the
    // engine marked it offline (then nothing is heard from it by design).
    static constexpr qint64 kQuietSeconds = 10800;

    struct Chat {
        QUuid id;
        QString title;
        // Its phase is a working one, or a Codex turn of it is in flight.
        bool running = false;
        // The newest user message among its visible entries.
        std::optional<QDateTime> lastUserAt;
        QDateTime updatedAt;
    };
    struct Task {
        QUuid id;
        std::optional<QUuid> chatID;
        QString title;
        // The engine instance that runs it, if any.
        const SupervisorInstance* instance = nullptr;
    };
    struct Product {
        QUuid id;
        QString name;
        // Not archived, in the store's order.
        QList<Chat> chats;
        // Open tasks, in their order.
        QList<Task> tasks;
    };

    // The instance is working now: alive, not done, heard from within the quiet limit and not
    // stalled (both skipped while offline), in a phase that works, and when it waits on a
    // decision, only a wait for a usage window to open again counts.
    [[nodiscard]] static bool instanceWorking(const SupervisorInstance& instance, const QDateTime& now);

    // Products in display order; the lines sorted by start, latest first, a line without a
    // start counting as 0 and the order of equal starts kept. A task of a chat already listed
    // is not listed again.
    [[nodiscard]] static QList<LiveLineDTO> lines(const QList<Product>& products, const QDateTime& now);
};

} // namespace orvane
