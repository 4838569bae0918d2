#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace orvane {

struct SupervisorSnapshot;

// The secret each dispatched task run's engine session is started with (ORVANE_CHAT_TURN, as
// a chat's is), so a request of its worker proves that run without naming it: an instance
// name or a folder is what any agent can write. A secret is random, made when the application
// dispatches the run, handed to the engine in the dispatch's environment alone and held here,
// in memory only: nothing of it is written anywhere, so a run the application did not start
// in this life of its own (one it dispatched before it was restarted, one the engine's queue
// started) proves nothing. It ends with its run. Main thread only.
class RunSecrets final {
public:
    struct Run {
        // The dispatch the application started the run as.
        QString dispatchID;
        // The engine instance of the folder it works in.
        QString instance;
        // What the run may spend, by the engine's names ("screenshots", "ui_interactions"),
        // as its runspec.json said at dispatch; a kind left out is not counted.
        QHash<QString, qint64> budgets;
    };

    // A new secret for the run being dispatched; one given before to the same dispatch ends.
    [[nodiscard]] QString secretFor(const Run& run);
    // The run a secret was given to and that has not ended; none for anything else. Every
    // secret is compared in constant time.
    [[nodiscard]] std::optional<Run> runOf(const QString& secret) const;
    // The secrets of the runs not ended, with their dispatch ids.
    [[nodiscard]] QList<std::pair<QString, QString>> liveSecrets() const;
    // The secret of the live run in `instance`, for the engine to start its session again
    // with; none when the application gave it none.
    [[nodiscard]] std::optional<QString> secretOfInstance(const QString& instance) const;
    // The dispatch did not start, or its run was stopped.
    void end(const QString& dispatchID);
    // Follows the runs after a whole reading of the engine: a run ends once its instance says
    // it is done or stopped, or, seen up before, once its instance is gone or holds another
    // dispatch. A run not seen up yet stays for the dispatch under way.
    void follow(const SupervisorSnapshot& snapshot);

private:
    struct Held {
        QString secret;
        Run run;
        bool seenUp = false;
    };
    QHash<QString, Held> m_held;
};

} // namespace orvane
