#include "ScriptedEngine.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace orvane::test {

namespace {

QString engineFolder()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Orvane/engine");
}

// Logs into ../log/<name>.*, answers from ../control/<name>.*. Each log file is written aside
// and renamed into place, so a test that sees one never reads it half written; the arguments
// come after the environment and the files handed over, and the run count last, so either
// tells the whole run is logged.
const char* kBashProgram = R"bash(#!/bin/bash
here="$(cd "$(dirname "$0")/.." && pwd)"
name="$(basename "$0")"
log="$here/log/$name"
mkdir -p "$here/log"
{ env | grep -E '^(PYTHON|SUPERVISOR_|ORVANE_CHAT_TURN=)' | sort || true; } > "$log.env.$$" && mv -f "$log.env.$$" "$log.env"
given=""
prev=""
for a in "$@"; do
  case "$prev" in --in|--runspec) given="$a" ;; esac
  prev="$a"
done
if [ -n "$given" ] && [ -f "$given" ]; then
  cat "$given" > "$log.input.$$" && mv -f "$log.input.$$" "$log.input"
  printf '0o%s' "$(stat -c %a "$given")" > "$log.mode.$$" && mv -f "$log.mode.$$" "$log.mode"
  printf '%s' "$given" > "$log.inpath.$$" && mv -f "$log.inpath.$$" "$log.inpath"
fi
if [ -n "${SUPERVISOR_MISSION_FILE:-}" ] && [ -f "$SUPERVISOR_MISSION_FILE" ]; then
  cat "$SUPERVISOR_MISSION_FILE" > "$log.mission.$$" && mv -f "$log.mission.$$" "$log.mission"
  printf '0o%s' "$(stat -c %a "$SUPERVISOR_MISSION_FILE")" > "$log.missionmode.$$" && mv -f "$log.missionmode.$$" "$log.missionmode"
fi
printf '%s\0' "$@" > "$log.args.$$" && mv -f "$log.args.$$" "$log.args"
case "${1:-}" in
  [a-z]*) [[ "$1" =~ ^[a-z][a-z-]*$ ]] && printf '%s\0' "$@" > "$log.sub.$1.args.$$" && mv -f "$log.sub.$1.args.$$" "$log.sub.$1.args" ;;
esac
echo x >> "$log.runs"
answer="$here/control/$name"
for a in "$@"; do
  if [ -f "$here/control/$name.word.$a.status" ]; then answer="$here/control/$name.word.$a"; break; fi
done
[ -f "$answer.out" ] && cat "$answer.out"
[ -f "$answer.err" ] && cat "$answer.err" >&2
exit "$(cat "$answer.status" 2>/dev/null || echo 0)"
)bash";

const char* kPythonProgram = R"py(import os, stat, sys
here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
name = os.path.basename(__file__)
log = os.path.join(here, "log")
os.makedirs(log, exist_ok=True)
def put(suffix, data):
    path = os.path.join(log, name + suffix)
    aside = "%s.%d" % (path, os.getpid())
    with open(aside, "wb") as f:
        f.write(data)
    os.replace(aside, path)
args = sys.argv[1:]
put(".env", "".join(k + "=" + v + "\n" for k, v in sorted(os.environ.items()) if k.startswith(("PYTHON", "SUPERVISOR_")) or k == "ORVANE_CHAT_TURN").encode("utf-8", "surrogateescape"))
given = None
if "--in" in args and args.index("--in") + 1 < len(args):
    given = args[args.index("--in") + 1]
elif args and args[-1].endswith(".json"):
    given = args[-1]
if given:
    with open(given, "rb") as g:
        put(".input", g.read())
    put(".mode", oct(stat.S_IMODE(os.stat(given).st_mode)).encode())
    put(".inpath", given.encode("utf-8", "surrogateescape"))
put(".args", b"".join(a.encode("utf-8", "surrogateescape") + b"\0" for a in args))
with open(os.path.join(log, name + ".runs"), "a") as f:
    f.write("x\n")
def show(suffix, stream):
    p = os.path.join(here, "control", name + suffix)
    if os.path.exists(p):
        with open(p, "rb") as f:
            stream.buffer.write(f.read())
        stream.flush()
show(".out", sys.stdout)
show(".err", sys.stderr)
p = os.path.join(here, "control", name + ".status")
sys.exit(int(open(p).read()) if os.path.exists(p) else 0)
)py";

} // namespace

ScriptedEngine::ScriptedEngine(const QStringList& programs)
    : m_root(engineFolder())
{
    uninstall();
    QDir().mkpath(m_root + QStringLiteral("/bin"));
    QDir().mkpath(m_root + QStringLiteral("/control"));
    // The application takes a folder for the engine only when it holds the verifier.
    writeFile(m_root + QStringLiteral("/bin/verify.sh"), "#!/bin/bash\nexit 0\n");
    for (const QString& program : programs) {
        const bool python = program.endsWith(QStringLiteral(".py"));
        writeFile(m_root + QStringLiteral("/bin/") + program, python ? kPythonProgram : kBashProgram);
    }
}

ScriptedEngine::~ScriptedEngine()
{
    uninstall();
}

void ScriptedEngine::uninstall()
{
    orvane::test::removeTree(engineFolder());
}

void ScriptedEngine::answer(const QString& program, const QByteArray& stdout, const QByteArray& stderr, int status)
{
    const QString base = m_root + QStringLiteral("/control/") + program;
    writeFile(base + QStringLiteral(".out"), stdout);
    writeFile(base + QStringLiteral(".err"), stderr);
    writeFile(base + QStringLiteral(".status"), QByteArray::number(status));
}

void ScriptedEngine::answerWord(const QString& program, const QString& word, const QByteArray& stdout,
                                const QByteArray& stderr, int status)
{
    answer(program + QStringLiteral(".word.") + word, stdout, stderr, status);
}

std::optional<QStringList> ScriptedEngine::lastArguments(const QString& program, const QString& subcommand) const
{
    return lastArguments(program + QStringLiteral(".sub.") + subcommand);
}

std::optional<QStringList> ScriptedEngine::lastArguments(const QString& program) const
{
    QFile file(m_root + QStringLiteral("/log/") + program + QStringLiteral(".args"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList args;
    const QByteArray bytes = file.readAll();
    for (const QByteArray& piece : bytes.split('\0'))
        args.append(QString::fromUtf8(piece));
    if (!args.isEmpty())
        args.removeLast(); // after the last separator
    return args;
}

QByteArray ScriptedEngine::lastInput(const QString& program) const
{
    return readFile(m_root + QStringLiteral("/log/") + program + QStringLiteral(".input"));
}

QString ScriptedEngine::lastInputMode(const QString& program) const
{
    return QString::fromUtf8(readFile(m_root + QStringLiteral("/log/") + program + QStringLiteral(".mode")));
}

QString ScriptedEngine::lastInputPath(const QString& program) const
{
    return QString::fromUtf8(readFile(m_root + QStringLiteral("/log/") + program + QStringLiteral(".inpath")));
}

QString ScriptedEngine::lastEnvironment(const QString& program) const
{
    return QString::fromUtf8(readFile(m_root + QStringLiteral("/log/") + program + QStringLiteral(".env")));
}

QMap<QString, QString> ScriptedEngine::lastVariables(const QString& program) const
{
    QMap<QString, QString> vars;
    for (const QString& line : lastEnvironment(program).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            vars.insert(line.left(eq), line.mid(eq + 1));
    }
    return vars;
}

QByteArray ScriptedEngine::lastMission(const QString& program) const
{
    return readFile(m_root + QStringLiteral("/log/") + program + QStringLiteral(".mission"));
}

QString ScriptedEngine::lastMissionMode(const QString& program) const
{
    return QString::fromUtf8(readFile(m_root + QStringLiteral("/log/") + program + QStringLiteral(".missionmode")));
}

int ScriptedEngine::runs(const QString& program) const
{
    return int(readFile(m_root + QStringLiteral("/log/") + program + QStringLiteral(".runs")).count('\n'));
}

} // namespace orvane::test
