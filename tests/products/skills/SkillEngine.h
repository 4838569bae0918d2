#pragma once

#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace orvane::test {

// The engine of this source tree installed where the application looks for it, for as long
// as the value lives, with its skill resolver behind a gate the test works: a call of one kind
// ("quick", "counted", "remove", "update") can be made to fail with a message, and the Nth
// listing of a kind can be held after the resolver read the disk, until the test lets it go.
class SkillEngine final {
public:
    SkillEngine()
        : m_root(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Orvane/engine"))
    {
        orvane::test::removeTree(m_root);
        const QString from = QDir::cleanPath(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/resources/engine"));
        QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (file.contains(QStringLiteral("__pycache__")))
                continue;
            const QString to = m_root + file.mid(from.size());
            QDir().mkpath(QFileInfo(to).absolutePath());
            QFile::copy(file, to);
        }
        if (!QFileInfo::exists(m_root + QStringLiteral("/bin/verify.sh")))
            writeFile(m_root + QStringLiteral("/bin/verify.sh"), "exit 0\n");
        QDir().mkpath(m_root + QStringLiteral("/gate"));
        writeFile(m_root + QStringLiteral("/bin/skill-resolver.sh"), R"bash(#!/bin/bash
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
gate="$here/gate"
case "$1" in
  usage) if [[ " $* " == *" --fast "* ]]; then kind=quick; else kind=counted; fi ;;
  *) kind="$1" ;;
esac
echo x >> "$gate/$kind.calls"
n=$(wc -l < "$gate/$kind.calls")
if [ -f "$gate/fail-$kind" ]; then cat "$gate/fail-$kind"; exit 1; fi
out="$(/usr/bin/python3 "$here/lib/skill_resolver.py" "$@")"
status=$?
echo x >> "$gate/$kind.read"
for _ in $(seq 1 6000); do [ -e "$gate/hold-$kind-$n" ] || break; sleep 0.02; done
printf '%s\n' "$out"
exit $status
)bash");
    }
    ~SkillEngine() { orvane::test::removeTree(m_root); }
    SkillEngine(const SkillEngine&) = delete;
    SkillEngine& operator=(const SkillEngine&) = delete;

    // Calls of that kind print the message and fail from now on.
    void fail(const QString& kind, const QByteArray& message) { writeFile(gate(QStringLiteral("fail-") + kind), message); }
    // The nth call of the kind (from 1) answers only once released.
    void hold(const QString& kind, int nth) { writeFile(gate(QStringLiteral("hold-%1-%2").arg(kind).arg(nth)), "x"); }
    void release(const QString& kind, int nth) { QFile::remove(gate(QStringLiteral("hold-%1-%2").arg(kind).arg(nth))); }
    [[nodiscard]] int calls(const QString& kind) const { return lines(kind + QStringLiteral(".calls")); }
    // Calls of the kind whose resolver has read the disk (held or not).
    [[nodiscard]] int reads(const QString& kind) const { return lines(kind + QStringLiteral(".read")); }

private:
    [[nodiscard]] int lines(const QString& name) const
    {
        QFile f(gate(name));
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    }
    [[nodiscard]] QString gate(const QString& name) const { return m_root + QStringLiteral("/gate/") + name; }
    QString m_root;
};

// A skill as Claude Code keeps it: a folder with its SKILL.md.
inline void installSkill(const QString& skillsFolder, const QString& name, const QString& description)
{
    writeFile(skillsFolder + QLatin1Char('/') + name + QStringLiteral("/SKILL.md"),
              QStringLiteral("---\nname: %1\ndescription: %2\n---\n\nSteps.\n").arg(name, description).toUtf8());
}

} // namespace orvane::test
