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

// Logs into ../log/<name>.*, answers from ../control/<name>.*.
const char* kBashProgram = R"bash(#!/bin/bash
here="$(cd "$(dirname "$0")/.." && pwd)"
name="$(basename "$0")"
mkdir -p "$here/log"
printf '%s\0' "$@" > "$here/log/$name.args"
env | grep -E '^(PYTHON|SUPERVISOR_)' | sort > "$here/log/$name.env" || true
echo x >> "$here/log/$name.runs"
[ -f "$here/control/$name.out" ] && cat "$here/control/$name.out"
[ -f "$here/control/$name.err" ] && cat "$here/control/$name.err" >&2
exit "$(cat "$here/control/$name.status" 2>/dev/null || echo 0)"
)bash";

const char* kPythonProgram = R"py(import os, stat, sys
here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
name = os.path.basename(__file__)
log = os.path.join(here, "log")
os.makedirs(log, exist_ok=True)
args = sys.argv[1:]
with open(os.path.join(log, name + ".args"), "wb") as f:
    f.write(b"".join(a.encode("utf-8", "surrogateescape") + b"\0" for a in args))
with open(os.path.join(log, name + ".env"), "w") as f:
    f.write("".join(k + "=" + v + "\n" for k, v in sorted(os.environ.items()) if k.startswith(("PYTHON", "SUPERVISOR_"))))
with open(os.path.join(log, name + ".runs"), "a") as f:
    f.write("x\n")
given = None
if "--in" in args and args.index("--in") + 1 < len(args):
    given = args[args.index("--in") + 1]
elif args and args[-1].endswith(".json"):
    given = args[-1]
if given:
    with open(os.path.join(log, name + ".input"), "wb") as f:
        with open(given, "rb") as g:
            f.write(g.read())
    with open(os.path.join(log, name + ".mode"), "w") as f:
        f.write(oct(stat.S_IMODE(os.stat(given).st_mode)))
    with open(os.path.join(log, name + ".inpath"), "w") as f:
        f.write(given)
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
    QDir(engineFolder()).removeRecursively();
}

void ScriptedEngine::answer(const QString& program, const QByteArray& stdout, const QByteArray& stderr, int status)
{
    const QString base = m_root + QStringLiteral("/control/") + program;
    writeFile(base + QStringLiteral(".out"), stdout);
    writeFile(base + QStringLiteral(".err"), stderr);
    writeFile(base + QStringLiteral(".status"), QByteArray::number(status));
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

int ScriptedEngine::runs(const QString& program) const
{
    return int(readFile(m_root + QStringLiteral("/log/") + program + QStringLiteral(".runs")).count('\n'));
}

} // namespace orvane::test
