/*
 * Turns requests about projects, tool servers, the queue and dispatches into child runs of the
 * engine's scripts. The commands that act go through ClientCore::run, whose gate can turn them
 * away; the queries and verifyElsewhere call ProcessRunner directly, so they also run in a copy
 * that does not drive the engine. Folders, missions and other values travel as positional
 * arguments, and longer texts in private files that the request lists for removal. Answers reach
 * done later through the event loop, also when no child could be started.
 */
#include "engine/client/EngineCommands.h"

#include "engine/client/ClientCore.h"
#include "engine/client/EngineProgram.h"
#include "engine/files/ElsewhereEvidence.h"
#include "persistence/PrivateTempFolder.h"
#include "engine/client/RunEnvironment.h"
#include "engine/process/PrivateFiles.h"
#include "model/work/CommitPreview.h"
#include "model/work/DirtyTree.h"
#include "model/work/DirtyTreeChoice.h"
#include "model/work/HeavyFiles.h"
#include "model/common/Json.h"
#include "model/common/Log.h"
#include "model/run/RunSpec.h"
#include "model/run/RunStrategy.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>

namespace orvane {

// Only a reference is kept, so the client must outlive this object.
EngineCommands::EngineCommands(ClientCore& client)
    : m_client(client)
{
}

namespace {

// The names do not divide reading from changing: commitPreview reads under the action limit, while
// heavyExclude, mcpDecide, mcpCarry and the queue calls act under the state limit. 7500 seconds
// are 2 hours and 5 minutes.
constexpr std::chrono::seconds kStateTimeout{30};
constexpr std::chrono::seconds kActionTimeout{60};
constexpr std::chrono::seconds kElsewhereTimeout{7500};
constexpr std::chrono::seconds kDispatchTimeout{120};

using Done = std::function<void(const CommandResult&)>;

// Hands a result that needed no child to `done` through the event loop, as a run would,
// and only while `context` lives.
void answerLater(QObject* context, Done done, CommandResult result)
{
    // done is called without a check, so it must hold a function.
    QMetaObject::invokeMethod(context, [done = std::move(done), result = std::move(result)] { done(result); },
                              Qt::QueuedConnection);
}

CommandResult notLaunched(const QString& reason)
{
    // The reason goes where a child's error text would be, so a caller can show it like that of
    // any failed command.
    CommandResult result;
    result.stderr = reason;
    result.exitCode = -1;
    result.launched = false;
    result.endedBy = CommandEnd::exited();
    return result;
}

bool cleanExit(const CommandResult& result)
{
    return result.launched && result.exitCode == 0;
}

// The pending tool servers of mcp-state's answer, read from a non-empty JSON object on the
// last line (split at every line break): "pending", a list of names, and "servers", what each
// of them runs. A command the answer does not give is empty; "servers" that is there but
// malformed, or leaves out a pending name, makes the whole answer unreadable: a card must not
// show a server without what it runs while the engine meant to say it.
std::optional<QList<PendingToolServer>> pendingToolServers(const CommandResult& result)
{
    if (!cleanExit(result))
        return std::nullopt;
    const auto value = json::parseLastLine(result.stdout);
    // An empty object is no answer; "nothing pending" has to be said with an empty "pending" list,
    // which gives an empty list and not none.
    if (!value || !value->isObject() || value->toObject().isEmpty())
        return std::nullopt;
    const QJsonObject answer = value->toObject();
    const QJsonValue pending = answer.value(QStringLiteral("pending"));
    if (!pending.isArray())
        return std::nullopt;
    QHash<QString, QString> commands;
    // Remembers whether "servers" was there at all. With "pending" holding only "a": no "servers"
    // gives a with an empty command, while "servers" that lists only "b" gives none for the whole
    // answer.
    const bool described = answer.contains(QStringLiteral("servers"));
    if (described) {
        const QJsonValue servers = answer.value(QStringLiteral("servers"));
        if (!servers.isArray())
            return std::nullopt;
        // An entry that is no object turns into an empty one here, so its name is no string and
        // the answer is refused.
        for (const QJsonValue& server : servers.toArray()) {
            const QJsonValue name = server.toObject().value(QStringLiteral("name"));
            const QJsonValue command = server.toObject().value(QStringLiteral("command"));
            if (!name.isString() || !command.isString())
                return std::nullopt;
            // When a name comes twice, the later command replaces the earlier one.
            commands.insert(name.toString(), command.toString());
        }
    }
    QList<PendingToolServer> out;
    for (const QJsonValue& name : pending.toArray()) {
        if (!name.isString() || (described && !commands.contains(name.toString())))
            return std::nullopt;
        // The lookup gives an empty string for a name without an entry, which can only happen here
        // when "servers" was absent.
        out.append(PendingToolServer{name.toString(), commands.value(name.toString())});
    }
    return out;
}

// Writes the run-spec file for the dispatch script: a new file "runspec-" + 8 upper-case
// hexadecimal digits + ".json" in the private temporary folder, created exclusively with mode
// 0600 (it carries the task's objective and paths). None when it cannot be written.
std::optional<QString> writeRunSpecFile(const RunSpec& spec)
{
    const QByteArray bytes = spec.fileBytes();
    const auto folder = PrivateTempFolder::path();
    if (bytes.isEmpty() || !folder)
        return std::nullopt;
    // Only a name that is already taken leads to another attempt, four in all; any other failure
    // ends the loop at once.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const QString name = QStringLiteral("runspec-") + json::uuidText(QUuid::createUuid()).left(8) + QStringLiteral(".json");
        QFile file(*folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            // NewOnly makes open fail on an existing file. If the file exists, the name was taken;
            // if not, the folder cannot be written to and a new name would not help.
            if (file.exists())
                continue;
            break;
        }
        // The flush is part of the test because a write may only have reached the buffer; a full
        // disk can show up here. A partly written file is removed below, so the dispatch script is
        // never given half a spec.
        if (file.write(bytes) == bytes.size() && file.flush()) {
            file.close();
            return file.fileName();
        }
        file.close();
        file.remove();
        break;
    }
    qCWarning(lcDispatch) << "run-spec file not written; the dispatch goes on without it";
    return std::nullopt;
}

} // namespace

// ---- sub-commands --------------------------------------------------------------------------

void EngineCommands::allowGit(const QString& folder, QObject* context, Done done) const
{
    // The first argument is only the name the gate looks up and logs; what runs is in the request.
    // This name is not in the gate's table of readings, so the command starts only while this copy
    // drives the engine. The same holds for the other names this class passes to run.
    m_client.run(QLatin1String("corvathane allow-git"),
                 m_client.corvathaneCmd().request(QStringLiteral("allow-git \"$2\" 2>&1"), {folder}, kActionTimeout),
                 context, std::move(done));
}

void EngineCommands::takeClaudeSources(const QString& folder, QObject* context, Done done) const
{
    const EngineProgram program = EngineProgram::of(EngineProgramId::ClaudeSources);
    // The engine folder is looked up anew at each call, and when the script is not found, the
    // reason from locate becomes the error text of the answer.
    const std::expected<QString, QString> script = program.locate(SupervisorPaths::engineRoot());
    if (!script) {
        answerLater(context, std::move(done), notLaunched(script.error()));
        return;
    }
    m_client.run(QLatin1String("claude-sources take"), program.request(*script, {QStringLiteral("take"), folder}),
                 context, std::move(done));
}

void EngineCommands::verifyElsewhere(const QString& projectFolder, const QString& otherFolder,
                                       const std::optional<QString>& runID, QObject* context,
                                       std::function<void(const ElsewhereEvidence&)> done) const
{
    // Without a run ID "$4" is still passed, as an empty string, so the script gets the same
    // number of arguments either way.
    const RunRequest request = m_client.corvathaneCmd().request(QStringLiteral("verify-elsewhere \"$2\" \"$3\" \"$4\" 2>/dev/null"),
                                                       {projectFolder, otherFolder, runID.value_or(QString())},
                                                       kElsewhereTimeout);
    // Taken before the run starts: setPaths may move the state folder during a run of up to 7500
    // seconds, and the evidence is to be read from the folder in use at the start.
    const QString stateDir = m_client.paths().stateDir;
    // The client or the context may be destroyed while the child runs; the guards are tested
    // before the second step touches either of them.
    QPointer<ClientCore> self(&m_client);
    QPointer<QObject> guard(context);
    // Two steps: the child's result arrives on the context's thread, then perform reads the
    // evidence on the executor and brings it back to the context. The result is passed on whatever
    // its exit code, so fromResult sees failures too. The lambda is mutable so that done can be
    // moved into the second step.
    ProcessRunner::run(request, context, [self, stateDir, guard, done = std::move(done)](const CommandResult& result) mutable {
        // Reading the evidence file is a reading of the engine's files: on the executor.
        if (self && guard)
            self->perform(guard, [result, stateDir] { return ElsewhereEvidence::fromResult(result, stateDir); }, std::move(done));
    });
}

void EngineCommands::dirtyState(const QString& folder, QObject* context,
                                  std::function<void(const std::optional<DirtyTree>&)> done) const
{
    // Standard error is dropped here and in the other queries because the output is decoded; a
    // stray warning mixed into it could spoil the answer. The commands that act join it with 2>&1
    // instead, so their error text reaches the caller.
    ProcessRunner::run(m_client.corvathaneCmd().request(QStringLiteral("dirty-state \"$2\" 2>/dev/null"), {folder}, kStateTimeout), context,
                       [done = std::move(done)](const CommandResult& result) {
                           // A run that did not start or did not exit with 0 gives none, and its
                           // output is not decoded.
                           done(cleanExit(result) ? DirtyTree::decode(result.stdout) : std::nullopt);
                       });
}

void EngineCommands::commitPreview(const QString& folder, QObject* context,
                                     std::function<void(const std::optional<CommitPreview>&)> done) const
{
    ProcessRunner::run(m_client.corvathaneCmd().request(QStringLiteral("commit-preview \"$2\" 2>/dev/null"), {folder}, kActionTimeout),
                       context, [done = std::move(done)](const CommandResult& result) {
                           done(cleanExit(result) ? CommitPreview::decode(result.stdout) : std::nullopt);
                       });
}

void EngineCommands::heavyState(const QString& folder, QObject* context,
                                  std::function<void(const std::optional<HeavyFiles>&)> done) const
{
    ProcessRunner::run(m_client.corvathaneCmd().request(QStringLiteral("heavy-state \"$2\" 2>/dev/null"), {folder}, kStateTimeout), context,
                       [done = std::move(done)](const CommandResult& result) {
                           done(cleanExit(result) ? HeavyFiles::decode(result.stdout) : std::nullopt);
                       });
}

void EngineCommands::heavyExclude(const QString& folder, HeavyRuleFile target, QObject* context, Done done) const
{
    // Any target other than Gitignore is sent as "local", so a new value of the enum would need
    // its own word here.
    const QString word = target == HeavyRuleFile::Gitignore ? QStringLiteral("gitignore") : QStringLiteral("local");
    m_client.run(QLatin1String("corvathane heavy-exclude"),
                 m_client.corvathaneCmd().request(QStringLiteral("heavy-exclude \"$2\" \"$3\" 2>&1"), {folder, word},
                                                  kStateTimeout),
                 context, std::move(done));
}

void EngineCommands::mcpState(const QString& folder, QObject* context,
                                std::function<void(const std::optional<QList<PendingToolServer>>&)> done) const
{
    ProcessRunner::run(m_client.corvathaneCmd().request(QStringLiteral("mcp-state \"$2\" 2>/dev/null"), {folder}, kStateTimeout), context,
                       [done = std::move(done)](const CommandResult& result) { done(pendingToolServers(result)); });
}

void EngineCommands::mcpDecide(const QString& folder, ToolServerChoice choice, const QList<PendingToolServer>& shown,
                                 QObject* context, Done done) const
{
    const bool enable = choice == ToolServerChoice::Enable;
    // Enabling needs at least one server, so this is answered without starting a child. Skipping
    // with an empty list is allowed and sends just the folder and "skip".
    if (enable && shown.isEmpty()) {
        answerLater(context, std::move(done), notLaunched(QStringLiteral("no tool server was named to enable")));
        return;
    }
    QStringList values{folder, enable ? QStringLiteral("enable") : QStringLiteral("skip")};
    if (!shown.isEmpty()) {
        QJsonArray list;
        // The command goes along with the name, so the engine receives what the user was shown and
        // not only which servers were meant.
        for (const PendingToolServer& server : shown)
            list.append(QJsonObject{{QStringLiteral("name"), server.name}, {QStringLiteral("command"), server.command}});
        values << QStringLiteral("--shown") << QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
    }
    // Enabling two servers a and b gives "$2" the folder, "$3" enable, "$4" --shown, "$5" the JSON
    // list, and "$6" and "$7" the names. The number of names varies, so the tail passes everything
    // from the fourth argument on with "${@:4}".
    values += toolServerNames(shown);
    m_client.run(QLatin1String("corvathane mcp-decide"),
                 m_client.corvathaneCmd().request(QStringLiteral("mcp-decide \"$2\" \"$3\" \"${@:4}\" 2>&1"), values,
                                                  kStateTimeout),
                 context, std::move(done));
}

void EngineCommands::mcpCarry(const QString& sourceFolder, const QString& copyFolder, QObject* context, Done done) const
{
    m_client.run(QLatin1String("corvathane mcp-carry"),
                 m_client.corvathaneCmd().request(QStringLiteral("mcp-carry \"$2\" \"$3\" 2>&1"),
                                                  {sourceFolder, copyFolder}, kStateTimeout),
                 context, std::move(done));
}

void EngineCommands::stopRun(const QString& projectFolder, QObject* context, Done done) const
{
    m_client.run(QLatin1String("corvathane stop"),
                 m_client.corvathaneCmd().request(QStringLiteral("stop \"$2\" 2>&1"), {projectFolder}, kActionTimeout),
                 context, std::move(done));
}

void EngineCommands::stopAll(QObject* context, Done done) const
{
    // No values are sent, so the program in "$1" is the only argument.
    m_client.run(QLatin1String("corvathane stop --all"),
                 m_client.corvathaneCmd().request(QStringLiteral("stop --all 2>&1"), {}, kActionTimeout),
                 context, std::move(done));
}

namespace {

// A mission too long for one argument (Linux takes at most 128 KiB) goes in a private file named
// by SUPERVISOR_MISSION_FILE, and the argument stays empty; the run removes the file when it
// ends. The variable is always set, so one inherited from elsewhere never stands in.
struct MissionArgument {
    // Holds the mission itself, or is empty when file names where the text is.
    QString argument;
    std::optional<QString> file;

    void applyTo(RunRequest& request) const
    {
        // This adds to the request's environment and removal list, so it has to come after any
        // code that assigns either of them as a whole; an assignment afterwards would lose the
        // variable or leave the file behind.
        request.extraEnv.insert_or_assign(QStringLiteral("SUPERVISOR_MISSION_FILE"), file.value_or(QString()));
        if (file)
            request.removeWhenDone.append(*file);
    }
};

std::optional<MissionArgument> missionArgument(const QString& mission)
{
    // The size is counted in UTF-8 bytes, as the system counts it, not in characters: 1000 letters
    // "é" are 2000 bytes. A mission exactly at the limit still goes as an argument.
    const QByteArray bytes = mission.toUtf8();
    if (bytes.size() <= EngineCommands::kMissionArgumentLimit)
        return MissionArgument{mission, std::nullopt};
    const auto written = PrivateFiles::write(QStringLiteral("mission-"), QStringLiteral(".txt"), bytes);
    if (!written)
        return std::nullopt;
    return MissionArgument{QString(), *written};
}

} // namespace

void EngineCommands::enqueueTask(const QString& folder, const QString& mission, QObject* context, Done done) const
{
    const auto carried = missionArgument(mission);
    if (!carried) {
        answerLater(context, std::move(done), notLaunched(QStringLiteral("mission could not be written")));
        return;
    }
    RunRequest request = m_client.pelquistCmd().request(QStringLiteral("add \"$2\" \"$3\" 2>&1"), {folder, carried->argument},
                                                        kStateTimeout);
    // From here on the request owns the mission file. If the gate refuses the command,
    // ClientCore::run removes the listed files itself, so the text does not stay on disk then
    // either.
    carried->applyTo(request);
    m_client.run(QLatin1String("pelquist add"), std::move(request), context, std::move(done));
}

void EngineCommands::startQueueRunner(const RunStrategy& strategy, QObject* context, Done done) const
{
    RunRequest request = m_client.pelquistCmd().request(QStringLiteral("run 2>&1"), {}, kStateTimeout);
    // The strategy reaches the queue script only through environment variables; the command line
    // is the same for every strategy.
    request.extraEnv = RunEnvironment::of(strategy);
    m_client.run(QLatin1String("pelquist run"), std::move(request), context, std::move(done));
}

// ---- concurrent dispatch ---------------------------------------------------------------------

void EngineCommands::dispatchConcurrent(const QString& workFolder, const QString& mission,
                                          const std::optional<RunSpec>& runSpec, const RunStrategy& strategy,
                                          const std::optional<QString>& reportKey, const std::optional<QString>& dispatchID,
                                          const std::optional<DirtyTreeChoice>& dirtyChoice, QObject* context, Done done,
                                          const std::optional<QString>& sessionSecret) const
{
    // dispatchCmd returns a copy, and binding it to a const reference keeps that copy alive to the
    // end of the method. A followEngine on another thread meanwhile does not change the command
    // used here.
    const std::optional<EngineCommand>& dispatch = m_client.dispatchCmd();
    if (!dispatch) {
        answerLater(context, std::move(done), notLaunched(QStringLiteral("concurrent dispatch unavailable")));
        return;
    }

    // Later entries win: a variable set by the dirty-tree choice replaces one of the same name
    // from the strategy.
    std::map<QString, QString> env = RunEnvironment::of(strategy);
    if (dirtyChoice) {
        const QMap<QString, QString> choice = dirtyChoice->environment();
        for (auto it = choice.cbegin(); it != choice.cend(); ++it)
            env[it.key()] = it.value();
    }
    if (sessionSecret && !sessionSecret->isEmpty())
        env[QStringLiteral("ORVANE_CHAT_TURN")] = *sessionSecret;

    // The mission comes before the run spec because its failure ends the call; in this order no
    // spec file has been written yet that would be left behind.
    const auto carried = missionArgument(mission);
    if (!carried) {
        answerLater(context, std::move(done), notLaunched(QStringLiteral("mission could not be written")));
        return;
    }
    // A spec that cannot be written does not stop the dispatch: --runspec is then left out.
    const std::optional<QString> specFile = runSpec ? writeRunSpecFile(*runSpec) : std::nullopt;

    // $1 is the engine's script; then the folder, the mission and the run-spec file's path;
    // the option values follow them. Option names are script text, their values are not.
    QStringList values{workFolder, carried->argument};
    // The spec path must be the third value, right after the mission, because the option text
    // below names it as a fixed "$4".
    if (specFile)
        values.append(*specFile);
    QStringList options;
    // The value is appended first, so its number is the new count plus one for the program in
    // "$1". With a spec file, the report key is the fourth value and becomes "$5", and the
    // dispatch ID "$6"; without one they are "$4" and "$5".
    auto option = [&](const QString& name, const QString& value) {
        values.append(value);
        options.append(name + QStringLiteral(" \"$") + QString::number(values.size() + 1) + QLatin1Char('"'));
    };
    if (reportKey)
        option(QStringLiteral("--report-key"), *reportKey);
    // An empty dispatch ID is left out, whereas an empty report key is still sent as an empty
    // value.
    if (dispatchID && !dispatchID->isEmpty())
        option(QStringLiteral("--dispatch-id"), *dispatchID);
    if (specFile)
        options.append(QStringLiteral("--runspec \"$4\""));
    // The folder and the mission close the line, after the options. With everything given, the
    // tail reads --report-key "$5" --dispatch-id "$6" --runspec "$4" "$2" "$3" 2>&1.
    options.append(QStringLiteral("\"$2\" \"$3\" 2>&1"));

    RunRequest request = dispatch->request(options.join(QLatin1Char(' ')), values, kDispatchTimeout);
    request.extraEnv = std::move(env);
    // The engine has taken what it needs once the run ends; the task's text does not stay
    // behind, even when the caller is gone by then.
    if (specFile)
        request.removeWhenDone = {*specFile};
    // Must stay below the two assignments above, which replace the environment and the removal
    // list; this call adds the mission's variable and file to them.
    carried->applyTo(request);
    m_client.run(QLatin1String("dispatch"), std::move(request), context,
                 [done = std::move(done)](const CommandResult& result) { done(result); });
}

} // namespace orvane
