/*
 * Runs one Codex turn as a child process and turns its output into an Outcome. run() builds a bash
 * script with its arguments and environment and starts it; callbacks do the rest. consume() passes
 * output through the framer, the event parser and the reducer, checkCeiling() watches the clock,
 * and finish() drains what is left and reports. cancel() and checkCeiling() only ask the shared
 * stop object to end the process, so a stopped turn still ends in finish().
 */
#include "agents/codex/CodexChatRunner.h"

#include "base/Blanks.h"
#include "engine/client/CodexExec.h"
#include "engine/process/CommandResult.h"
#include "engine/process/ContinuousClock.h"
#include "engine/process/ProcessRunner.h"
#include "engine/process/ProcessTreeStop.h"
#include "agents/codex/CodexLog.h"
#include "model/common/UiText.h"
#include "model/product/SettingsChoices.h"

#include <QObject>
#include <QTimer>

namespace orvane {

namespace {

// The reasoning levels Codex's model list names; anything else would reach Codex's
// configuration parser as it came.
const QStringList& codexEffortWords()
{
    static const QStringList words{
        QStringLiteral("none"), QStringLiteral("minimal"), QStringLiteral("low"),   QStringLiteral("medium"),
        QStringLiteral("high"), QStringLiteral("xhigh"),   QStringLiteral("max"),   QStringLiteral("ultra"),
    };
    return words;
}

// Searches from the end, so trailing blank lines are skipped: "first\nlast\n\n" gives "last". When
// every line is blank there is no result, and finish() falls back to the exit code.
std::optional<QString> codexLastErrorLine(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = Blanks::trimmed(*it);
        if (!line.isEmpty())
            return line;
    }
    return std::nullopt;
}

// An empty id counts as no thread, so arguments() does not ask Codex to resume with an empty
// positional.
std::optional<QString> codexThreadOrNone(const std::optional<QString>& thread)
{
    if (thread && !thread->isEmpty())
        return thread;
    return std::nullopt;
}

} // namespace

// The clock is held by reference, so one passed in must outlive the runner. The stop object exists
// from construction on, which lets cancel() be called before run().
CodexChatRunner::CodexChatRunner(CodexTurnRequest request, Timing timing)
    : m_request(std::move(request))
    , m_timing(timing)
    , m_clock(timing.clock ? *timing.clock : ContinuousClock::system())
    , m_stop(std::make_shared<ProcessTreeStop>())
    , m_framer(timing.lineLimit)
{
}

CodexChatRunner::~CodexChatRunner() = default;

std::shared_ptr<CodexChatRunner> CodexChatRunner::create(CodexTurnRequest request, Timing timing)
{
    // The constructor is private, which rules out std::make_shared. run() needs the shared owner
    // made here, as it calls shared_from_this().
    return std::shared_ptr<CodexChatRunner>(new CodexChatRunner(std::move(request), timing));
}

void CodexChatRunner::runTurn(CodexTurnRequest request, QObject* context, Done done, Timing timing)
{
    // Copied out first, because the request is moved into the runner on the next line.
    auto registerRunner = request.registerRunner;
    const std::shared_ptr<CodexChatRunner> runner = create(std::move(request), timing);
    if (registerRunner)
        registerRunner(runner);
    runner->run(context, std::move(done));
}

QString CodexChatRunner::tomlBasicString(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\t': out += QLatin1String("\\t"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'"': out += QLatin1String("\\\""); break;
        case u'\\': out += QLatin1String("\\\\"); break;
        default:
            if (u < 32 || u == 127)
                out += QStringLiteral("\\u") + QString::number(u, 16).toUpper().rightJustified(4, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString CodexChatRunner::checkedEffort(const QString& effort)
{
    // The match is exact and case matters: "High" is logged and becomes "medium", while an empty
    // effort becomes "medium" silently.
    if (codexEffortWords().contains(effort))
        return effort;
    if (!effort.isEmpty())
        qCWarning(lcCodex) << "codex: unknown reasoning effort" << effort << "; using medium";
    return QStringLiteral("medium");
}

bool CodexChatRunner::isVariableName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        // A digit is accepted only after the first character: "A1" passes, "1A" does not, and
        // neither does "Path" with its lower-case letters.
        if (!(letter || (i > 0 && digit)))
            return false;
    }
    return true;
}

QStringList CodexChatRunner::arguments(const CodexTurnRequest& request)
{
    // The quotes around never belong to the TOML value. The arguments reach Codex through "$@", so
    // no shell strips them.
    QStringList args{QStringLiteral("--sandbox"), QStringLiteral("workspace-write"),
                     QStringLiteral("--skip-git-repo-check"), QStringLiteral("-c"),
                     QStringLiteral("approval_policy=\"never\"")};
    if (!request.writableRoots.isEmpty()) {
        QStringList roots;
        // Each root is quoted on its own, so a comma or quote inside a path cannot split the
        // array: /a and /b give ["/a","/b"].
        for (const QString& root : request.writableRoots)
            roots.append(tomlBasicString(root));
        args << QStringLiteral("-c")
             << QStringLiteral("sandbox_workspace_write.writable_roots=[") + roots.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    args << QStringLiteral("-c")
         << QStringLiteral("model_reasoning_effort=") + tomlBasicString(checkedEffort(request.effort));
    if (const auto model = checkedModelName(request.model))
        args << QStringLiteral("-m") << *model;
    const auto thread = codexThreadOrNone(request.threadID);
    if (thread)
        args << QStringLiteral("resume");
    // Everything after "--" is positional, so a thread id starting with a dash is not read as an
    // option. For thread t1 the list ends: resume --json -- t1 -
    args << QStringLiteral("--json") << QStringLiteral("--");
    if (thread)
        args << *thread;
    // The prompt comes on standard input: one argument holds at most 128 KiB, and every
    // local user can read a process's arguments.
    args << QStringLiteral("-");
    return args;
}

std::map<QString, QString> CodexChatRunner::childEnvironment(const CodexTurnRequest& request)
{
    std::map<QString, QString> environment;
    if (!request.path.isEmpty())
        environment[QStringLiteral("PATH")] = request.path;
    for (const auto& [name, value] : request.environment) {
        if (!isVariableName(name)) {
            qCWarning(lcCodex) << "codex: leaving out the variable" << name << "(not a variable name)";
            continue;
        }
        environment[name] = value;
    }
    // Written last, so a request variable of the same name does not replace a reader that is set.
    if (!request.settingsReader.isEmpty())
        environment[QString::fromLatin1(CodexExec::kReaderVariable)] = request.settingsReader;
    return environment;
}

void CodexChatRunner::run(QObject* context, Done done)
{
    if (m_started) {
        qCWarning(lcCodex) << "codex: a runner was run twice; the second run is ignored";
        return;
    }
    m_started = true;
    // From here the runner owns itself. The callbacks below capture a bare this, so without it a
    // caller dropping its pointer would leave them dangling; finish() takes the reference back.
    m_retained = shared_from_this();
    m_context = context;
    m_done = std::move(done);
    m_anchor = std::make_unique<QObject>();
    m_startedAt = m_clock.now();

    m_ceilingTimer = new QTimer(m_anchor.get());
    m_ceilingTimer->setInterval(m_timing.ceilingCheck);
    QObject::connect(m_ceilingTimer, &QTimer::timeout, m_anchor.get(), [this] { checkCeiling(); });
    m_ceilingTimer->start();

    const double ceilingSeconds = std::chrono::duration<double>(m_timing.ceiling).count();
    // With exec, Codex takes the place of the shell, so the exit code in the result is Codex's
    // own.
    QString script = CodexExec::prelude() + QStringLiteral("exec ") + CodexExec::command() + QStringLiteral(" \"$@\"");
    QStringList args = arguments(m_request);
    if (!m_request.aroundTurn.isEmpty()) {
        // Codex writes nothing before the note has gone through: until then a Claude Code
        // could read it as the project's. The settle's own failure stops nothing. The note
        // names every folder the sandbox may write; codex keeps the prompt on standard input.
        script = CodexExec::prelude()
                 + QStringLiteral("a=\"$1\"; d=\"$2\"; n=\"$3\"; shift 3\n"
                                  "roots=(); for r in \"${@:1:n}\"; do [ -d \"$r\" ] && roots+=(\"$r\"); done; shift \"$n\"\n"
                                  "bash \"$a\" note \"$d\" \"${roots[@]}\" </dev/null >/dev/null || exit 1\n")
                 + CodexExec::command()
                 + QStringLiteral(" \"$@\"; s=$?\n"
                                "bash \"$a\" settle \"$d\" </dev/null >/dev/null 2>&1\n"
                                "exit $s");
        // The script takes the first three arguments as a, d and n, then n roots; the rest is for
        // Codex. With roots /a and /b, n is 2: the slice reads both, passing on only those that
        // are existing folders, and shift 2 leaves Codex's arguments in "$@". There is no exec
        // here, as settle must run after Codex; s keeps Codex's exit code across it.
        args = QStringList{m_request.aroundTurn, m_request.cwd.isEmpty() ? QStringLiteral(".") : m_request.cwd,
                           QString::number(m_request.writableRoots.size())}
               + m_request.writableRoots + args;
    }
    // With the default ceiling of 1800 seconds the backstop lies at 2400, which leaves
    // checkCeiling() room to act first.
    RunRequest request{
        .script = script,
        .args = args,
        .cwd = m_request.cwd.isEmpty() ? std::nullopt : std::optional<QString>(m_request.cwd),
        .extraEnv = childEnvironment(m_request),
        // A backstop on the monotonic clock; the ceiling itself is kept on the continuous one.
        .timeout = ceilingSeconds + 600,
        // Codex leads a group of its own, so a stop also reaches what it forks meanwhile.
        .processTree = ProcessTree::OwnGroup,
        .stdinBytes = m_request.prompt.toUtf8(),
        .onBytes = [this](const QByteArray& chunk) { consume(chunk); },
        .treeStop = m_stop,
    };
    ProcessRunner::run(std::move(request), m_anchor.get(), [this](const CommandResult& result) { finish(result); });
}

void CodexChatRunner::cancel()
{
    // Set before the stop is requested, so finish() finds the flag once the process has ended and
    // reports a stop by the user.
    m_cancelled = true;
    m_stop->request();
}

void CodexChatRunner::checkCeiling()
{
    // The timer keeps ticking until finish(), so the flag limits the warning and the stop request
    // to one. A turn exactly at the ceiling already counts as past it.
    if (m_ceilingHit || m_clock.now() - m_startedAt < m_timing.ceiling)
        return;
    m_ceilingHit = true;
    qCWarning(lcCodex) << "codex: the turn ran past its ceiling; stopping it";
    m_stop->request();
}

void CodexChatRunner::consume(const QByteArray& chunk)
{
    if (chunk.isEmpty())
        return;
    bool changed = false;
    for (const QString& line : m_framer.feed(chunk)) {
        // apply() stands on the left of the "or" so that it runs for every event; the other way
        // round, events after the first change would be skipped.
        for (const CodexEvent& event : CodexEvent::parse(line))
            changed = m_reducer.apply(event) || changed;
    }
    if (!changed || !m_request.onProgress)
        return;
    const auto now = m_clock.now();
    // With the default 120 ms, changes at 0, 50 and 130 ms are reported at 0 and 130. The skipped
    // one is not lost, since each report carries the reducer's blocks as they then stand.
    if (m_lastEmit && now - *m_lastEmit < m_timing.progressInterval)
        return;
    m_lastEmit = now;
    m_request.onProgress(m_reducer.blocks());
}

void CodexChatRunner::finish(const CommandResult& result)
{
    // The timer is a child of the anchor and is deleted with it, so it is only stopped here.
    m_ceilingTimer->stop();
    m_ceilingTimer = nullptr;
    // This call comes through an object under the anchor: the anchor goes once it is over.
    m_anchor.release()->deleteLater();
    // Whatever happens below, the runner lets go of itself once the outcome is out.
    const std::shared_ptr<CodexChatRunner> self = std::move(m_retained);

    Outcome outcome;
    if (!result.launched) {
        qCWarning(lcCodex) << "codex could not be started:" << result.stderr;
        outcome.threadID = codexThreadOrNone(m_request.threadID);
        outcome.failure = uiText("Codex could not be started.");
        outcome.exitCode = -1;
    } else {
        // Lines the framer still holds are applied before the turn is judged, so a closing event
        // among them still counts.
        for (const QString& line : m_framer.finish()) {
            for (const CodexEvent& event : CodexEvent::parse(line))
                m_reducer.apply(event);
        }
        // Codex is gone: nothing it started is still running as far as this turn can tell.
        m_reducer.settleOpenBlocks();
        outcome.blocks = m_reducer.blocks();
        // Codex's own verdict comes first: a turn that completed just as the user cancelled is
        // reported as completed, without a stop message.
        if (m_reducer.isFinished() || m_reducer.failure()) {
            outcome.failure = m_reducer.failure();
        } else {
            QString text;
            if (m_cancelled)
                text = uiText("Stopped. The thread is intact — carry on when you want.");
            else if (m_ceilingHit)
                text = uiText("Codex ran past half an hour on one message and was stopped. The thread is intact — ask again.");
            else if (const auto line = codexLastErrorLine(result.stderr))
                text = *line;
            else
                text = uiText("Codex stopped without answering (exit %lld).", {QString::number(result.exitCode)});
            // The same text goes out twice, as an error block among the blocks and as the
            // outcome's failure.
            outcome.blocks.push_back(ConversationBlock::make(QString::fromLatin1(CodexTurnReducer::kFailureBlockID),
                                                             ConversationBlock::Kind::Error, text));
            outcome.failure = text;
        }
        outcome.usage = m_reducer.usage();
        outcome.exitCode = result.exitCode;
        outcome.threadID = m_reducer.threadID() ? m_reducer.threadID() : codexThreadOrNone(m_request.threadID);
        // Not held back by the progress interval, so the final blocks go out even right after
        // another report.
        if (m_request.onProgress)
            m_request.onProgress(outcome.blocks);
    }
    // The context is a QPointer and reads as null once that object is destroyed; the outcome is
    // then dropped.
    if (m_done && m_context)
        m_done(outcome);
}

} // namespace orvane
