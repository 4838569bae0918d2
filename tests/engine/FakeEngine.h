#pragma once

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

namespace orvane::test {

// An engine folder whose scripts only record how they were called (arguments, environment,
// the run-spec file file they were handed, with its mode) and answer with the output and
// exit code the test chose. Call N of the folder is recorded under calls/N.*.
class FakeEngine final {
public:
    explicit FakeEngine(bool withDispatch = true)
        : m_root(makeTempDir(QStringLiteral("fake engine")))
    {
        writeFile(m_root + QStringLiteral("/bin/verify.sh"), "#!/bin/bash\nexit 0\n");
        for (const char* name : {"corvathane.sh", "queue.sh", "dispatch.sh"}) {
            if (!withDispatch && QByteArray(name) == "dispatch.sh")
                continue;
            writeFile(m_root + QStringLiteral("/bin/") + QString::fromLatin1(name), kScript);
        }
        answer("", 0);
    }

    [[nodiscard]] const QString& root() const { return m_root; }

    // What every later call prints (standard output) and its exit code.
    void answer(const QByteArray& out, int exitCode, const QByteArray& err = {}) const
    {
        writeFile(m_root + QStringLiteral("/reply.out"), out);
        writeFile(m_root + QStringLiteral("/reply.err"), err);
        writeFile(m_root + QStringLiteral("/reply.code"), QByteArray::number(exitCode));
    }

    [[nodiscard]] int calls() const
    {
        return QDir(m_root + QStringLiteral("/calls")).entryList({QStringLiteral("*.args")}, QDir::Files).size();
    }

    // The script's name, then its arguments.
    [[nodiscard]] QStringList args(int call = 0) const { return nulSeparated(file(call, "args")); }

    [[nodiscard]] QMap<QString, QString> env(int call = 0) const
    {
        QMap<QString, QString> vars;
        for (const QString& entry : nulSeparated(file(call, "env"))) {
            const qsizetype eq = entry.indexOf(QLatin1Char('='));
            if (eq > 0)
                vars.insert(entry.left(eq), entry.mid(eq + 1));
        }
        return vars;
    }

    // The run-spec file as the script found it, and its mode ("600").
    [[nodiscard]] QByteArray runSpec(int call = 0) const { return file(call, "runspec"); }
    [[nodiscard]] QByteArray runSpecMode(int call = 0) const { return file(call, "mode").trimmed(); }
    // The mission file named by SUPERVISOR_MISSION_FILE as the script found it, and its mode.
    [[nodiscard]] QByteArray mission(int call = 0) const { return file(call, "mission"); }
    [[nodiscard]] QByteArray missionMode(int call = 0) const { return file(call, "missionmode").trimmed(); }

private:
    // The arguments file, counted by calls(), is renamed into place last: once it shows, the
    // call's other records are whole.
    static constexpr const char* kScript = R"sh(#!/bin/bash
root="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$root/calls"
n=$(ls "$root/calls" | grep -c '\.args$')
env -0 >"$root/calls/$n.env"
prev=""
for a in "$@"; do
  if [ "$prev" = "--runspec" ]; then
    cat "$a" >"$root/calls/$n.runspec"
    stat -c %a "$a" >"$root/calls/$n.mode"
  fi
  prev="$a"
done
if [ -n "${SUPERVISOR_MISSION_FILE:-}" ]; then
  cat "$SUPERVISOR_MISSION_FILE" >"$root/calls/$n.mission"
  stat -c %a "$SUPERVISOR_MISSION_FILE" >"$root/calls/$n.missionmode"
fi
printf '%s\0' "$(basename "$0")" "$@" >"$root/calls/$n.args.$$"
mv -f "$root/calls/$n.args.$$" "$root/calls/$n.args"
cat "$root/reply.out"
cat "$root/reply.err" >&2
exit "$(cat "$root/reply.code")"
)sh";

    [[nodiscard]] QByteArray file(int call, const char* kind) const
    {
        return readFile(m_root + QStringLiteral("/calls/%1.%2").arg(call).arg(QString::fromLatin1(kind)));
    }

    static QStringList nulSeparated(const QByteArray& bytes)
    {
        QStringList out;
        for (const QByteArray& part : bytes.split('\0'))
            out.append(QString::fromUtf8(part));
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }

    QString m_root;
};

} // namespace orvane::test
