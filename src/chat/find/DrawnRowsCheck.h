#pragma once

#include "chat/find/BuiltRows.h"
#include "chat/find/FindPlace.h"

#include <QPointer>
#include <QUuid>

#include <chrono>

namespace orvane {

class ConversationScrollHost;
class ViewScheduler;

// A short while after the geometry or the entries change, looks whether the chat has entries
// but no entry row is built (a blank thread); then builds the rows afresh and returns to the
// active find place, the rows last seen or the end. At most three rebuilds within 10 s.
// Main thread only.
class DrawnRowsCheck final {
public:
    enum class Return { Find, Seen, End };

    DrawnRowsCheck(BuiltRows& rows, ConversationScrollHost& host, ViewScheduler& scheduler, QObject* context);

    // Arms a check unless one is pending (which is neither replaced nor postponed).
    void schedule();
    // Ends a pending check at its next wake-up and forgets the rebuilds and rows last seen.
    void reset();

    static constexpr std::chrono::milliseconds kFirstWait{300};
    static constexpr std::chrono::milliseconds kWindow{10000};
    static constexpr std::chrono::milliseconds kWindowWait{10050};
    static constexpr std::chrono::milliseconds kReturnWait{60};
    static constexpr int kRebuildsPerWindow = 3;

private:
    struct Check {
        int token;
        QUuid chatID;
        int epoch;
    };
    [[nodiscard]] bool live(const Check& check) const;
    [[nodiscard]] bool sameChat(const Check& check) const;
    [[nodiscard]] bool blank(const Check& check) const;
    void prune(const QDateTime& now);
    void wake(Check check);
    void rebuild(Check check);
    void returnTo(Check check, Return place, const std::optional<FindPlace>& findPlace,
                  const std::optional<QUuid>& seen);
    void finish(const Check& check);

    BuiltRows& m_rows;
    ConversationScrollHost& m_host;
    ViewScheduler& m_scheduler;
    QPointer<QObject> m_context;
    int m_epoch = 0;
};

} // namespace orvane
