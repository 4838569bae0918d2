#pragma once

#include "engine/process/ContinuousClock.h"

#include <QByteArray>
#include <QString>

#include <chrono>

namespace orvane {

// Whether the engine took an answer. Callers treat `NotTaken` as an expired question and
// deliver the answer by other means; `NotWritten` is a failure of ours (the answer could not
// be offered at all), never an expired question.
enum class AnswerPickup { Taken, NotTaken, NotWritten };

// The file handshake that hands a user's answer to a worker waiting on "ask-user.json" in its
// instance folder: the answer is offered as "answer.json", the engine confirms it with
// "answer-taken.json" naming the answer's id, and an answer not taken in time is withdrawn by
// renaming it away. The rename is the one atomic step that settles a race with the engine:
// whichever side moves "answer.json" first has it. The application never deletes
// "ask-user.json" or "answer-taken.json".
//
// Blocking (it polls): run it on a worker thread, never the main thread.
class AnswerHandshake final {
public:
    static constexpr std::chrono::milliseconds kPoll{100};
    static constexpr std::chrono::milliseconds kLostRacePoll{50};
    static constexpr int kLostRacePolls = 20;

    // Whether workers may ask the user a question.
    enum class AskUser { NotAllowed, Allowed };

    // Offers `answer` to the worker of `instanceFolder` and waits, on `clock`, for the engine to
    // take it: while the question still waits and `pickup` has not passed since the offer.
    [[nodiscard]] static AnswerPickup offer(const QString& instanceFolder, const QString& answer,
                                            ContinuousClock& clock, std::chrono::nanoseconds pickup);

    // True when `takenFile` is a JSON object whose "id" is a string equal to `answerID`.
    // Missing, unreadable, malformed, another id or a non-string id: false.
    [[nodiscard]] static bool answerTaken(const QString& answerID, const QString& takenFile);

    // The answer object, compact: "answer", "answered_at" (seconds since 1970 with fractions)
    // and "id".
    [[nodiscard]] static QByteArray answerBytes(const QString& answer, const QString& answerID, double answeredAt);

    // Tells the engine whether workers may ask the user and how long a worker waits (seconds,
    // never below 0): "ask-user-enabled" and "ask-user-wait" in `stateDir`, created when
    // missing. Failures are ignored; the engine keeps its previous settings then.
    static void writeAskUserSetting(const QString& stateDir, AskUser asking, qint64 waitSeconds);
};

} // namespace orvane
