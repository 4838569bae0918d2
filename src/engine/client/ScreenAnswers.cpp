// Answering the questions Claude Code shows on a worker's own screen with tmux key presses.
#include "engine/client/ScreenAnswers.h"

#include "base/HeldFolder.h"
#include "base/TypedText.h"
#include "engine/client/ClientCore.h"
#include "engine/client/DeliverLater.h"
#include "engine/client/WorkerSessions.h"
#include "engine/files/TerminalQuestionParser.h"
#include "model/chat/PendingQuestion.h"
#include "model/common/Json.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUuid>

#include <deque>
#include <memory>

namespace orvane {

// One answer at a time per worker session: two answers given at once (the phone and the
// desktop) would otherwise interleave their cursor moves and could pick an option neither
// person chose. Made with the screen answers, on the main thread as the client's child; every
// step of an answer runs with it as context, so a turn is always handed on, and goes with the
// client.
class ScreenTurns final : public QObject {
public:
    using Release = std::function<void()>;

    explicit ScreenTurns(QObject* parent)
        : QObject(parent)
    {
    }

    // Runs `work` once the session is free; `work` calls its release exactly once when done.
    void take(const QString& session, std::function<void(Release)> work)
    {
        auto start = [this, session, work = std::move(work)] {
            auto released = std::make_shared<bool>(false);
            work([this, session, released] {
                if (*released)
                    return;
                *released = true;
                handOn(session);
            });
        };
        if (m_busy.contains(session)) {
            m_waiting[session].push_back(std::move(start));
            return;
        }
        m_busy.insert(session);
        start();
    }

private:
    void handOn(const QString& session)
    {
        auto it = m_waiting.find(session);
        if (it == m_waiting.end() || it->empty()) {
            m_waiting.remove(session);
            m_busy.remove(session);
            return;
        }
        auto next = std::move(it->front());
        it->pop_front();
        // Through the event loop, so a long queue never deepens the stack.
        QTimer::singleShot(0, this, std::move(next));
    }

    QSet<QString> m_busy;
    QHash<QString, std::deque<std::function<void()>>> m_waiting;
};

namespace {

using Done = std::function<void(const CommandResult&)>;

// An exact tmux target: a bare name also matches other sessions by prefix or pattern, so keys
// meant for "corvathane-app-1" could reach "corvathane-app-1-old".
QString paneTarget(const QString& session)
{
    return QLatin1Char('=') + session + QLatin1Char(':');
}

bool exitedCleanly(const CommandResult& result)
{
    return result.launched && result.exitCode == 0;
}

CommandResult emptySuccess()
{
    CommandResult result;
    result.exitCode = 0;
    result.launched = true;
    result.endedBy = CommandEnd::exited();
    return result;
}

std::optional<QString> questionText(const PendingUserQuestion& question)
{
    if (question.questions.empty())
        return std::nullopt;
    return question.questions.front().question;
}

// Hands the result to the caller on its context's thread, only while that context lives.
template <class T>
void handBack(const QPointer<QObject>& context, std::function<void(const T&)> done, T value)
{
    if (!context)
        return;
    QMetaObject::invokeMethod(context.data(), [done = std::move(done), value = std::move(value)] { done(value); });
}

RunRequest tmuxRequest(const QString& script, QStringList args)
{
    return RunRequest{.script = script, .args = std::move(args), .timeout = double(ScreenAnswers::kTmuxTimeout.count())};
}

const QString kMoveLines = QStringLiteral("set -e\n"
                                          "i=0\n"
                                          "while [ \"$i\" -lt \"$2\" ]; do\n"
                                          "  tmux send-keys -t \"$1\" \"$3\"\n"
                                          "  i=$((i + 1))\n"
                                          "done\n"
                                          "tmux send-keys -t \"$1\" Enter");

// The steps of one answer, all on the main thread with the session's turns as context.
class ScreenSteps final {
public:
    ScreenSteps(const ClientCore& client, ScreenTurns* turns)
        : m_client(&client)
        , m_turns(turns)
    {
    }

    void capture(const QString& session, std::function<void(std::optional<PendingUserQuestion>)> next) const
    {
        WorkerSessions::capturePane(session, ScreenAnswers::kScreenLines, m_turns, [next = std::move(next)](const QString& text) {
            next(TerminalQuestionParser::parse(text));
        });
    }

    // Keys typed into a worker's screen answer it: only the copy that drives the engine does.
    void run(RunRequest request, Done next) const
    {
        m_client->run(QLatin1String("tmux send-keys"), std::move(request), m_turns, std::move(next));
    }

    void after(int milliseconds, std::function<void()> next) const
    {
        QTimer::singleShot(milliseconds, m_turns, std::move(next));
    }

    // The steps below hold their loop state weakly; what is pending (a run, a timer, a capture)
    // holds it strongly, so the state goes when the last step has answered.
    void sendKeys(const QStringList& keys, const QString& session, const PendingUserQuestion& question, Done done) const
    {
        const ScreenSteps steps = *this;
        struct State {
            QStringList keys;
            qsizetype next = 0;
            std::optional<CommandResult> last;
            std::function<void()> step;
        };
        auto state = std::make_shared<State>();
        state->keys = keys;
        const PendingUserQuestion expected = question;
        std::weak_ptr<State> weak = state;
        auto afterRun = [weak, done](const CommandResult& result) {
            const auto state = weak.lock();
            if (!state)
                return;
            if (!exitedCleanly(result)) {
                done(result);
                return;
            }
            state->last = result;
            state->step();
        };
        state->step = [steps, weak, session, expected, done, afterRun] {
            const auto state = weak.lock();
            if (!state)
                return;
            if (state->next >= state->keys.size()) {
                CommandResult result = emptySuccess();
                if (state->last) {
                    result = *state->last;
                    result.exitCode = 0;
                    result.launched = true;
                }
                done(result);
                return;
            }
            const QString key = state->keys.at(state->next++);
            if (key == QLatin1StringView("Enter?")) {
                // A conditional Enter: only while the same question is still shown a moment later
                // (the whole question: a new one may begin with the same words).
                steps.after(300, [steps, state, session, expected, afterRun] {
                    steps.capture(session, [steps, state, session, expected, afterRun](std::optional<PendingUserQuestion> shown) {
                        if (shown && shown->source == PendingUserQuestion::Source::Terminal
                            && ScreenAnswers::sameScreenQuestion(*shown, expected))
                            steps.run(ScreenAnswers::screenEnterRequest(session), [state, afterRun](const CommandResult& r) {
                                afterRun(r);
                            });
                        else
                            state->step();
                    });
                });
                return;
            }
            steps.run(ScreenAnswers::screenKeyRequest(session, key),
                [state, afterRun](const CommandResult& r) { afterRun(r); });
        };
        state->step();
    }

    void submitReview(const QString& session, const std::optional<QString>& answered,
                      std::function<void(std::optional<CommandResult>)> done) const
    {
        const ScreenSteps steps = *this;
        struct State {
            int tries = 0;
            std::function<void()> attempt;
        };
        auto state = std::make_shared<State>();
        std::weak_ptr<State> weak = state;
        state->attempt = [steps, weak, session, answered, done] {
            const auto state = weak.lock();
            if (!state)
                return;
            if (++state->tries > 15) {
                done(std::nullopt);
                return;
            }
            steps.after(80, [steps, state, session, answered, done] {
                steps.capture(session, [steps, state, session, answered, done](std::optional<PendingUserQuestion> shown) {
                    if (!shown || (!shown->terminalReview && questionText(*shown) == answered)) {
                        state->attempt();
                        return;
                    }
                    const auto submit = shown->terminalOptionIndices.find(QStringLiteral("Надіслати відповіді"));
                    if (!shown->terminalReview || !shown->terminalSelectedIndex
                        || submit == shown->terminalOptionIndices.end()) {
                        done(std::nullopt);
                        return;
                    }
                    const int selected = *shown->terminalSelectedIndex;
                    const int target = submit->second;
                    steps.run(ScreenAnswers::moveAndSubmitRequest(session, std::abs(target - selected),
                                                               target < selected ? QStringLiteral("Up")
                                                                                 : QStringLiteral("Down")),
                        [done](const CommandResult& result) { done(result); });
                });
            });
        };
        state->attempt();
    }

    void answer(const QString& answer, const QString& session, const PendingUserQuestion& question, Done done) const
    {
        const ScreenSteps steps = *this;
        if (const auto keys = question.terminalKeys.find(answer); keys != question.terminalKeys.end()) {
            steps.sendKeys(QStringList(keys->second.begin(), keys->second.end()), session, question, std::move(done));
            return;
        }
        if (!question.terminalSelectedIndex) {
            done(ScreenAnswers::screenRefusal(QStringLiteral("Claude вже показує інше питання.")));
            return;
        }
        std::optional<int> target;
        ScreenAnswers::Choice choice = ScreenAnswers::Choice::Option;
        if (const auto it = question.terminalOptionIndices.find(answer); it != question.terminalOptionIndices.end()) {
            target = it->second;
        } else if (question.terminalCustomOptionIndex) {
            target = question.terminalCustomOptionIndex;
            choice = ScreenAnswers::Choice::FreeText;
        }
        if (!target) {
            done(ScreenAnswers::screenRefusal(QStringLiteral("У формі Claude немає поля для власної відповіді.")));
            return;
        }
        const int selected = *question.terminalSelectedIndex;
        const QString direction = *target < selected ? QStringLiteral("Up") : QStringLiteral("Down");
        const bool review = question.terminalReview;
        const std::optional<QString> text = questionText(question);
        steps.run(ScreenAnswers::moveAndChooseRequest(session, std::abs(*target - selected), direction, choice, answer),
            [steps, review, session, text, done](const CommandResult& result) {
                if (!exitedCleanly(result) || review) {
                    done(result);
                    return;
                }
                steps.submitReview(session, text, [result, done](std::optional<CommandResult> submitted) {
                    done(submitted.value_or(result));
                });
            });
    }

private:
    const ClientCore* m_client;
    ScreenTurns* m_turns;
};

using TypeStep = std::function<void(const ScreenSteps&, const QString&, const std::optional<PendingUserQuestion>&, Done)>;

// Types in the session's turn, and only while the pane still shows the expected question; a
// step that types nothing reads nothing.
void typeOnShown(const ClientCore& client, ScreenTurns* turns, const QString& session, const PendingUserQuestion& expected,
                 QObject* context, Done done, TypeStep type, bool readFirst)
{
    QPointer<QObject> caller(context);
    turns->take(session, [&client, turns, session, expected, caller, done, type, readFirst](ScreenTurns::Release release) {
        Done finish = [release, caller, done](const CommandResult& result) {
            release();
            handBack(caller, done, result);
        };
        const ScreenSteps steps(client, turns);
        if (!readFirst) {
            type(steps, session, std::nullopt, std::move(finish));
            return;
        }
        // Read inside the session's turn: the caller's reading is from before an answer that
        // went first, which may have brought up another question.
        steps.capture(session, [steps, session, expected, type, finish](std::optional<PendingUserQuestion> shown) {
            if (!shown || shown->source != PendingUserQuestion::Source::Terminal || !ScreenAnswers::sameScreenQuestion(*shown, expected)) {
                finish(ScreenAnswers::screenRefusal(QStringLiteral("Claude вже показує інше питання.")));
                return;
            }
            type(steps, session, shown, finish);
        });
    });
}

} // namespace

ScreenAnswers::ScreenAnswers(ClientCore& client)
    : m_client(client)
    , m_turns(new ScreenTurns(&client))
{
}

RunRequest ScreenAnswers::screenKeyRequest(const QString& session, const QString& key)
{
    return tmuxRequest(QStringLiteral("tmux send-keys -t \"$1\" \"$2\""), {paneTarget(session), key});
}

RunRequest ScreenAnswers::screenEnterRequest(const QString& session)
{
    return tmuxRequest(QStringLiteral("tmux send-keys -t \"$1\" Enter"), {paneTarget(session)});
}

RunRequest ScreenAnswers::moveAndChooseRequest(const QString& session, int presses, const QString& direction,
                                              Choice choice, const QString& given)
{
    // Typed or pasted, a control character would act as a key (an end of paste included), and
    // an invisible one would show the user other words than the agent gets.
    const QString answer = TypedText::withoutHidden(given);
    // A free text of several lines, or one too long for an argument, goes on standard input
    // into a buffer of its own and is pasted in one piece: typed, its first line break would
    // submit the first line alone.
    const bool custom = choice == Choice::FreeText;
    const bool paste = custom && (answer.size() > kTypedAnswerLimit || answer.contains(QLatin1Char('\n'))
                                  || answer.contains(QLatin1Char('\r')));
    const QString script = kMoveLines
                           + QStringLiteral("\n"
                                            "if [ \"$4\" = custom ]; then\n"
                                            "  sleep 0.2\n"
                                            "  tmux send-keys -t \"$1\" -l -- \"$5\"\n"
                                            "  tmux send-keys -t \"$1\" Enter\n"
                                            "elif [ \"$4\" = paste ]; then\n"
                                            "  sleep 0.2\n"
                                            "  tmux load-buffer -b \"$5\" -\n"
                                            "  tmux paste-buffer -d -p -r -b \"$5\" -t \"$1\"\n"
                                            "  tmux send-keys -t \"$1\" Enter\n"
                                            "fi");
    const QString kind = paste ? QStringLiteral("paste") : custom ? QStringLiteral("custom") : QStringLiteral("option");
    const QString fifth = paste ? QStringLiteral("orvane-answer-") + QUuid::createUuid().toString(QUuid::WithoutBraces) : answer;
    RunRequest request = tmuxRequest(script, {paneTarget(session), QString::number(presses), direction, kind, fifth});
    if (paste)
        request.stdinBytes = answer.toUtf8();
    return request;
}

RunRequest ScreenAnswers::moveAndSubmitRequest(const QString& session, int presses, const QString& direction)
{
    return tmuxRequest(kMoveLines, {paneTarget(session), QString::number(presses), direction});
}

CommandResult ScreenAnswers::screenRefusal(const QString& reason)
{
    CommandResult result;
    result.stderr = reason;
    result.exitCode = 2;
    result.launched = false;
    result.endedBy = CommandEnd::neverStarted();
    return result;
}

bool ScreenAnswers::sameScreenQuestion(const PendingUserQuestion& a, const PendingUserQuestion& b)
{
    // The cursor may move while the question stays; the answer reads it from the new capture.
    return a.source == b.source && a.questions == b.questions && a.terminalOptionIndices == b.terminalOptionIndices
           && a.terminalCustomOptionIndex == b.terminalCustomOptionIndex && a.terminalReview == b.terminalReview
           && a.terminalKeys == b.terminalKeys;
}

std::optional<QString> ScreenAnswers::recordScreenAnswer(const QString& instance, const QString& answer) const
{
    // The name comes from the engine's files: only ever one plain folder below "instances".
    if (!SupervisorPaths::isPlainComponent(instance))
        return std::nullopt;
    return writeScreenAnswerFile(m_client.paths().stateDir + QStringLiteral("/instances/") + instance, answer);
}

std::optional<QString> ScreenAnswers::writeScreenAnswerFile(const QString& instanceFolder, const QString& answer)
{
    // The instance folder is the worker's: held once, the answer never written through a link.
    const auto folder = HeldFolder::open(instanceFolder);
    if (!folder || folder->kind(QStringLiteral("screen-wait.json")) == HeldFolder::Kind::Missing)
        return std::nullopt;
    QJsonObject object;
    object.insert(QStringLiteral("at"), QDateTime::currentSecsSinceEpoch());
    object.insert(QStringLiteral("answer"), answer);
    const auto bytes = json::write(object);
    if (!bytes)
        return std::nullopt;
    if (folder->write(QStringLiteral("screen-answer.json"), *bytes))
        return std::nullopt;
    return folder->path() + QStringLiteral("/screen-answer.json");
}

void ScreenAnswers::answerScreenQuestion(const QString& answer, const QString& session,
                                            const PendingUserQuestion& question, QObject* context, Done done) const
{
    // An answer of no keys types nothing, so it needs no reading of the pane.
    const auto keys = question.terminalKeys.find(answer);
    const bool nothingToType = keys != question.terminalKeys.end() && keys->second.empty();
    typeOnShown(m_client, m_turns, session, question, context, std::move(done),
                [answer, nothingToType](const ScreenSteps& steps, const QString& session,
                                        const std::optional<PendingUserQuestion>& shown, Done finish) {
                    if (nothingToType)
                        finish(emptySuccess());
                    else
                        steps.answer(answer, session, *shown, std::move(finish));
                },
                !nothingToType);
}

void ScreenAnswers::sendScreenKeys(const QStringList& keys, const QString& session, const PendingUserQuestion& question,
                                      QObject* context, Done done) const
{
    typeOnShown(m_client, m_turns, session, question, context, std::move(done),
                [keys](const ScreenSteps& steps, const QString& session, const std::optional<PendingUserQuestion>& shown,
                       Done finish) {
                    if (keys.isEmpty())
                        finish(emptySuccess());
                    else
                        steps.sendKeys(keys, session, *shown, std::move(finish));
                },
                !keys.isEmpty());
}

void ScreenAnswers::submitReviewIfShown(const QString& session, const std::optional<QString>& text, QObject* context,
                                           std::function<void(const std::optional<CommandResult>&)> done) const
{
    ScreenTurns* turns = m_turns;
    QPointer<QObject> caller(context);
    turns->take(session, [this, turns, session, text, caller, done](ScreenTurns::Release release) {
        ScreenSteps(m_client, turns).submitReview(session, text, [release, caller, done](std::optional<CommandResult> result) {
            release();
            handBack(caller, done, result);
        });
    });
}

void ScreenAnswers::answerShownQuestion(const QString& session, const PendingUserQuestion& expected,
                                           const QString& answer, const std::optional<QString>& instance,
                                           QObject* context, Done done) const
{
    // Not even the answer's record goes into an instance folder another copy drives.
    if (!m_client.drivesEngine()) {
        deliverLater(context, [done = std::move(done)] { done(ClientCore::heldElsewhere()); });
        return;
    }
    ScreenTurns* turns = m_turns;
    QPointer<QObject> caller(context);
    turns->take(session, [this, turns, session, expected, answer, instance, caller,
                          done](ScreenTurns::Release release) {
        auto finish = [release, caller, done](const CommandResult& result) {
            release();
            handBack(caller, done, result);
        };
        // Read inside the session's turn: an answer that went before may have changed the screen.
        ScreenSteps(m_client, turns).capture(session, [this, turns, session, expected, answer, instance,
                                                   finish](std::optional<PendingUserQuestion> shown) {
            if (!shown || shown->source != PendingUserQuestion::Source::Terminal || !sameScreenQuestion(*shown, expected)) {
                finish(screenRefusal(QStringLiteral("Claude вже показує інше питання.")));
                return;
            }
            const QString trimmedAnswer = answer.trimmed();
            auto type = [this, turns, session, trimmedAnswer, shown, finish](std::optional<QString> recorded) {
                ScreenSteps(m_client, turns).answer(trimmedAnswer, session, *shown, [recorded, finish](const CommandResult& result) {
                    if (recorded && !exitedCleanly(result))
                        HeldFolder::removePath(*recorded);
                    finish(result);
                });
            };
            if (!instance) {
                type(std::nullopt);
                return;
            }
            // The file write belongs on the executor, never the main thread.
            m_client.perform(turns, [this, instance = *instance, trimmedAnswer] { return recordScreenAnswer(instance, trimmedAnswer); },
                    std::move(type));
        });
    });
}

} // namespace orvane
