#pragma once

#include "agents/NDJSONFramer.h"
#include "agents/codex/CodexEvent.h"
#include "agents/codex/CodexTurnReducer.h"
#include "agents/codex/CodexTurnRequest.h"
#include "model/chat/ConversationBlock.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QObject;
class QTimer;

namespace orvane {

class ContinuousClock;
class ProcessTreeStop;
struct CommandResult;

// The clocks and limits of a Codex turn; tests shorten the checks and drive the clock.
struct CodexTurnTiming {
    // None: the system's CLOCK_BOOTTIME.
    ContinuousClock* clock = nullptr;
    std::chrono::nanoseconds ceiling = std::chrono::seconds(1800);
    // How often the ceiling is compared with the clock; after a suspend the next check
    // finds the time passed.
    std::chrono::milliseconds ceilingCheck = std::chrono::seconds(1);
    std::chrono::nanoseconds progressInterval = std::chrono::milliseconds(120);
    // The longest event line read; a longer one is dropped (and logged).
    qsizetype lineLimit = NDJSONFramer::kBufferLimit;
};

// One Codex chat turn: `codex exec --json` in the chat's folder through the process runner,
// its event lines folded into blocks, progress reported while it runs, and an Outcome when
// the process has ended. A turn has a ceiling of half an hour on a clock that keeps counting
// through suspend, and can be stopped by the user, ending Codex with everything it started.
//
// Created, run and finished on one thread with an event loop (the main thread); `cancel` is
// safe from any thread. A runner keeps itself alive from `run` until its outcome is out.
class CodexChatRunner final : public std::enable_shared_from_this<CodexChatRunner> {
public:
    struct Outcome {
        // The thread to continue next time; the request's when Codex reported none.
        std::optional<QString> threadID;
        std::vector<ConversationBlock> blocks;
        // None when the turn ended well.
        std::optional<QString> failure;
        std::optional<CodexUsage> usage;
        int exitCode = 0;

        bool operator==(const Outcome&) const = default;
    };
    using Done = std::function<void(const Outcome&)>;

    using Timing = CodexTurnTiming;

    [[nodiscard]] static std::shared_ptr<CodexChatRunner> create(CodexTurnRequest request, Timing timing = {});

    // The default Codex turn: a runner from the request, told to `registerRunner` before
    // anything runs, then run; `done` gets its outcome unchanged.
    static void runTurn(CodexTurnRequest request, QObject* context, Done done, Timing timing = {});

    // Starts the turn; `done` is called once on `context`'s thread, unless `context` is gone
    // by then. Called once per runner.
    void run(QObject* context, Done done);

    // Stops the turn: TERM to every process under Codex, deepest first, and to Codex; KILL to
    // survivors two seconds later. Any thread, any time; before the start it stops the turn
    // as soon as Codex has started.
    void cancel();
    [[nodiscard]] bool isCancelled() const { return m_cancelled.load(); }

    // Codex's arguments after "codex exec --ignore-user-config" and the user's own settings
    // (CodexExec): the prompt is not among them, it goes on standard input ("-"), and
    // positionals follow "--".
    [[nodiscard]] static QStringList arguments(const CodexTurnRequest& request);
    // The child's variables: PATH from the request, then the request's variables with
    // well-formed names (a pair wins over PATH), then the reader of the user's settings.
    [[nodiscard]] static std::map<QString, QString> childEnvironment(const CodexTurnRequest& request);
    // A TOML basic string with its quotes.
    [[nodiscard]] static QString tomlBasicString(const QString& text);
    // The effort word Codex is given: a reasoning level Codex knows, else "medium".
    [[nodiscard]] static QString checkedEffort(const QString& effort);
    // [A-Z_][A-Z0-9_]*
    [[nodiscard]] static bool isVariableName(const QString& name);

    CodexChatRunner(const CodexChatRunner&) = delete;
    CodexChatRunner& operator=(const CodexChatRunner&) = delete;
    ~CodexChatRunner();

private:
    CodexChatRunner(CodexTurnRequest request, Timing timing);

    void consume(const QByteArray& chunk);
    void checkCeiling();
    void finish(const CommandResult& result);

    CodexTurnRequest m_request;
    Timing m_timing;
    ContinuousClock& m_clock;
    std::shared_ptr<ProcessTreeStop> m_stop;
    std::atomic<bool> m_cancelled{false};
    bool m_ceilingHit = false;
    bool m_started = false;
    std::shared_ptr<CodexChatRunner> m_retained;
    // Receives the process runner's chunks and result, and owns the ceiling timer.
    std::unique_ptr<QObject> m_anchor;
    QTimer* m_ceilingTimer = nullptr;
    std::chrono::nanoseconds m_startedAt{};
    QPointer<QObject> m_context;
    Done m_done;
    NDJSONFramer m_framer;
    CodexTurnReducer m_reducer;
    std::optional<std::chrono::nanoseconds> m_lastEmit;
};

} // namespace orvane
