#pragma once

#include "engine/process/CommandResult.h"
#include "engine/process/ProcessRunner.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class QObject;

namespace orvane {

class ClientCore;
class ScreenTurns;
struct PendingUserQuestion;

// Answering the questions Claude Code shows on a worker's own screen with tmux key presses.
//
// The asynchronous operations start their commands from the main thread through the process
// runner and hand one result to `done` on `context`'s thread (call them on the main thread);
// nothing is delivered when `context` is gone. Keys go to a session one answer at a time: a
// second answer to the same session waits until the first has finished typing, and the pane
// is read again once its turn has come.
class ScreenAnswers final {
public:
    explicit ScreenAnswers(ClientCore& client);

    static constexpr std::chrono::seconds kTmuxTimeout{10};
    static constexpr int kScreenLines = 160;
    // The longest free-text answer typed as keys; a longer one, or one of several lines, is
    // pasted in one piece (bracketed paste), so its line breaks never submit it early.
    static constexpr qsizetype kTypedAnswerLimit = 16 * 1024;

    // What the cursor lands on: one of the listed options, or the field for a free answer.
    enum class Choice { Option, FreeText };

    // Writes "screen-answer.json" for the engine when the instance waits on its screen
    // ("screen-wait.json"); the file's location, or none. A plain file write: any thread.
    [[nodiscard]] std::optional<QString> recordScreenAnswer(const QString& instance, const QString& answer) const;
    [[nodiscard]] static std::optional<QString> writeScreenAnswerFile(const QString& instanceFolder, const QString& answer);

    // Types the answer to the question as parsed into the worker's session: the keys of a key
    // choice, else cursor moves to the chosen option (or the free-text option and the text),
    // then the review page's submit when it follows.
    void answerScreenQuestion(const QString& answer, const QString& session, const PendingUserQuestion& question,
                              QObject* context, std::function<void(const CommandResult&)> done) const;
    void sendScreenKeys(const QStringList& keys, const QString& session, const PendingUserQuestion& question,
                        QObject* context, std::function<void(const CommandResult&)> done) const;
    void submitReviewIfShown(const QString& session, const std::optional<QString>& questionText, QObject* context,
                             std::function<void(const std::optional<CommandResult>&)> done) const;
    // Answers the question only while the pane still shows it (read again in the session's turn).
    void answerShownQuestion(const QString& session, const PendingUserQuestion& expected, const QString& answer,
                             const std::optional<QString>& instance, QObject* context,
                             std::function<void(const CommandResult&)> done) const;

    // Scripts and refusals of the screen answers.
    [[nodiscard]] static RunRequest screenKeyRequest(const QString& session, const QString& key);
    [[nodiscard]] static RunRequest screenEnterRequest(const QString& session);
    [[nodiscard]] static RunRequest moveAndChooseRequest(const QString& session, int presses, const QString& direction,
                                                         Choice choice, const QString& answer);
    [[nodiscard]] static RunRequest moveAndSubmitRequest(const QString& session, int presses, const QString& direction);
    [[nodiscard]] static CommandResult screenRefusal(const QString& reason);
    // The same screen: equal questions, options, numbers, keys and review flag (the summary
    // and descriptions may change while the screen stays the same).
    [[nodiscard]] static bool sameScreenQuestion(const PendingUserQuestion& a, const PendingUserQuestion& b);

private:
    ClientCore& m_client;
    // One answer at a time per session; a child of the client, made with these answers.
    ScreenTurns* m_turns;
};

} // namespace orvane
