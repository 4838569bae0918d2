#pragma once

#include "agents/NDJSONFramer.h"
#include "agents/TurnReducer.h"
#include "base/Clock.h"
#include "persistence/ConversationStore.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace orvane {

// Follows the Claude Code session transcript of one chat while its session is live: once
// a second it reads the bytes appended since the last read, cuts them into lines, tells
// the human's prompts from the agent's work, keeps one turn per answer segment (each with
// its own TurnReducer), and writes the turns into the conversation store as entries whose
// ids depend only on chat, session and turn key.
//
// Thread rule: the feed and its store are used on the main thread only. Each tick hands a
// copy of the reading to a read that runs on the thread pool (file access, JSON, folding)
// and applies the result back on the main thread; at most one tick of a feed is in flight.
class ChatTranscriptFeed final : public QObject {
    Q_OBJECT

public:
    // One answer segment of a prompt.
    struct Turn {
        // The key of the human prompt that opened the turn.
        QString promptKey;
        // The words of the prompt as the transcript holds them (segment 0 only).
        QString promptText;
        // 0 for the answer right after the prompt; 1, 2, … for later segments.
        qint64 segment = 0;
        QDateTime at;
        std::optional<QDateTime> finishedAt;
        TurnReducer reducer;
        // Process-wide stamp of the turn's last change; a flush skips turns it has already
        // written at this stamp.
        quint64 revision = 0;

        // The prompt key for segment 0, else the prompt key, "#" and the segment.
        [[nodiscard]] QString key() const;
    };

    // The read position and turn state of one transcript. A plain value: a tick copies it
    // for the read off the main thread. Turns are shared between copies and copied only
    // when a copy changes them, so the copy each tick makes stays cheap.
    struct Reading {
        // Bytes of the file already handed to the framer.
        quint64 offset = 0;
        NDJSONFramer framer;
        // The turn that work lines go to; none until the first prompt.
        std::optional<std::size_t> current;
        // AskUserQuestion tool uses not yet answered.
        QSet<QString> pendingAsks;
        // The next work line opens a new segment of the current prompt.
        bool split = false;
        // When a question screen of this chat's worker was answered (from the binding).
        std::vector<QDateTime> screenAnswers;
        std::optional<QDateTime> lastWorkAt;
        // When a line last went into the current turn: where an answer that ends without
        // an end mark of its own (the next prompt, a new segment) is taken to have ended.
        std::optional<QDateTime> lastLineAt;
        // The assistant message that ended the current turn: its further block lines (one
        // line per block, each marked as the end) stay in that turn.
        QString endedMessageID;

        // A message typed while the agent worked, as its queue lines record it.
        struct Queued {
            QString key;
            QString text;
            QDateTime at;
            bool operator==(const Queued&) const = default;
        };
        // Messages queued and not yet taken, oldest first.
        std::vector<Queued> queued;
        // A queued message the agent took while it worked: its turn opens at the next work
        // line, so results of the steps before it stay in the answer they belong to.
        std::optional<Queued> taken;

        [[nodiscard]] std::size_t turnCount() const { return m_turns.size(); }
        [[nodiscard]] const Turn& turn(std::size_t index) const { return *m_turns[index]; }
        // The turn, made private to this reading first when another copy shares it.
        Turn& mutableTurn(std::size_t index);
        // Appends a turn and returns its index.
        std::size_t appendTurn(Turn turn);
        // The first turn of the prompt with segment 0.
        [[nodiscard]] std::optional<std::size_t> promptTurn(const QString& promptKey) const;

    private:
        std::vector<std::shared_ptr<Turn>> m_turns;
        QHash<QString, std::size_t> m_promptTurns;
    };

    // `transcript` is the file followed; `now` is the clock of every stamp (the system
    // clock when empty).
    ChatTranscriptFeed(const QUuid& chatID, const QUuid& productID, QString sessionID, QString transcript,
                       ConversationStore& store, Clock now = {}, QObject* parent = nullptr);
    ~ChatTranscriptFeed() override;

    [[nodiscard]] const QUuid& chatID() const { return m_chatID; }
    [[nodiscard]] const QUuid& productID() const { return m_productID; }
    [[nodiscard]] const QString& sessionID() const { return m_sessionID; }
    [[nodiscard]] const QString& transcript() const { return m_transcript; }
    [[nodiscard]] const Reading& reading() const { return m_reading; }
    [[nodiscard]] bool isFolding() const { return m_folding; }
    [[nodiscard]] bool isStopped() const { return m_stopped; }
    [[nodiscard]] bool isPumping() const { return m_pumping; }

    // Starts the pump when none runs: a tick at once, then one second after each tick
    // ends, so ticks never overlap.
    void start();
    // Stops the pump, then flushes with saving. A read still in flight is discarded.
    void stop();
    // One pump step: reads what was appended, off the main thread, and flushes when a
    // turn changed (with saving when the last saving flush is more than 20 s ago). Does
    // nothing while a step is in progress.
    void tick();
    // Writes every turn that shows something into the store, with the prompt above it
    // when the chat holds no message of the user for it, removes entries of segments
    // that no longer exist, upgrades a legacy report key once, and notes the last
    // completed turn in the chat's binding.
    void flush(ConversationStore::Persist persist);
    void dropStaleSegments();
    void adoptLegacyReport();

    // The chat's messages of the user that reached Claude Code: each stands for one prompt of
    // the transcript, or one message of Claude Code's own queue, by the same rule that gives
    // back prompts the chat holds no message for. None until the reading has caught up with
    // the file, since a message further on may still be unread.
    [[nodiscard]] std::optional<QSet<QUuid>> heardMessages(const ConversationStore& store) const;

    // The transcript of a session: Claude Code's configuration folder (CLAUDE_CONFIG_DIR
    // when set, else ~/.claude), "projects", the project folder's slug, "<session>.jsonl".
    // None when the session id is not one plain file-name component.
    [[nodiscard]] static std::optional<QString> transcriptPath(const QString& projectPath, const QString& sessionID);

    // The key of the entry that stands for a prompt the chat had no message for.
    [[nodiscard]] static QString promptEntryKey(const QString& promptKey);

    // The stable id of the entry that mirrors a turn (or another outside item): a name-based
    // UUID from the SHA-256 of "orvane.chat-feed:<CHAT>:<session>:<key>".
    [[nodiscard]] static QUuid entryID(const QUuid& chatID, const QString& sessionID, const QString& key);

    // Reads what was appended since the reading's offset; a file shorter than the offset
    // starts the reading afresh (keeping its screen answers). True when a turn changed.
    [[nodiscard]] static std::pair<Reading, bool> read(Reading reading, const QString& transcript,
                                                       const QDateTime& now);
    // Applies framed lines in order; sets `changed` when a turn's blocks changed. `now`
    // dates a prompt whose line has no readable time.
    static void ingest(const QStringList& lines, Reading& reading, bool& changed, const QDateTime& now);

    // ---- line rules (a line read as a JSON object) ------------------------------------

    // A human prompt: its key (the line's uuid, else "<timestamp>:<sessionId>") and time
    // (the line's, else `now`).
    [[nodiscard]] static std::optional<std::pair<QString, QDateTime>> promptStart(const QJsonObject& line,
                                                                                  const QDateTime& now);
    // The words a prompt line carries: its typed texts, without those Claude Code added and
    // without the wrapper Claude Code puts around a pasted message.
    [[nodiscard]] static QString promptText(const QJsonObject& line);
    // The line's timestamp, with or without fractional seconds.
    [[nodiscard]] static std::optional<QDateTime> lineTime(const QJsonObject& line);
    [[nodiscard]] static std::optional<QString> askID(const QJsonObject& item);
    [[nodiscard]] static QSet<QString> askIDs(const QJsonObject& line);
    [[nodiscard]] static bool endsTurn(const QJsonObject& line);
    // A line Claude Code writes once an answer is over: a system line of subtype
    // "stop_hook_summary" or "turn_duration" of the main conversation.
    [[nodiscard]] static bool closesAnswer(const QJsonObject& line);
    // A message the human typed while the agent worked, taken into the session mid-answer
    // (an attachment of type "queued_command"): its key (the line's uuid, else
    // "<timestamp>:<sessionId>"), text and time.
    [[nodiscard]] static std::optional<Reading::Queued> queuedCommand(const QJsonObject& line, const QDateTime& now);
    // Removes the pending asks the line answers; true when it answered any.
    [[nodiscard]] static bool answersAsk(const QJsonObject& line, QSet<QString>& pendingAsks);
    [[nodiscard]] static bool isInterruption(const QJsonObject& line);
    [[nodiscard]] static bool isNonHumanUserLine(const QJsonObject& line);

    // Seconds between saving flushes while a session streams.
    static constexpr double kPersistInterval = 20.0;
    static constexpr int kPumpIntervalMs = 1000;
    static constexpr qint64 kReadChunk = 1'048'576;

private:
    [[nodiscard]] QDateTime now() const;
    void applyRead(Reading result, bool changed);
    class StoredIDs;
    // `existing` answers for the ids of the store's entries and is kept up to date.
    void dropStaleSegments(StoredIDs& existing);
    // The prompt turns that show an answer while the chat holds no message of the user
    // for them, in reading order.
    [[nodiscard]] std::vector<std::size_t> promptsMissing(const ConversationStore& store) const;
    // The entry that gives a missing prompt back: the user's message, or the line of the
    // pipeline's step that sent the work back.
    [[nodiscard]] ConversationEntry givenBack(const Turn& turn) const;
    void finishTick();

    QUuid m_chatID;
    QUuid m_productID;
    QString m_sessionID;
    QString m_transcript;
    QPointer<ConversationStore> m_store;
    Clock m_now;
    Reading m_reading;
    bool m_folding = false;
    bool m_stopped = false;
    bool m_pumping = false;
    // A read has come back since the start.
    bool m_readOnce = false;
    QTimer m_pump;
    // None: the distant past.
    std::optional<QDateTime> m_lastPersist;
    bool m_legacyReportAdopted = false;
    // The turn revision each entry was last written at.
    QHash<QUuid, quint64> m_written;
};

} // namespace orvane
