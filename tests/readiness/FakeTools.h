#pragma once

#include <QString>
#include <QStringList>

#include <map>

namespace orvane::test {

// A folder of stand-in programs that is the whole PATH of the probes under test, so the
// machine's own tools are never found by accident. A few basic programs the stand-ins and
// the probes' scripts use are linked in.
class FakeTools final {
public:
    FakeTools();
    // A shell script named `name` with `body` after its "#!/bin/sh" line, executable.
    void add(const QString& name, const QString& body);
    // A link named `name` to the machine's own program of that name.
    void link(const QString& name);
    [[nodiscard]] QString folder() const { return m_folder; }
    [[nodiscard]] QString path(const QString& name) const { return m_folder + QLatin1Char('/') + name; }
    // The environment that makes this folder the whole PATH.
    [[nodiscard]] std::map<QString, QString> environment() const { return {{QStringLiteral("PATH"), m_folder}}; }

private:
    QString m_folder;
};

} // namespace orvane::test
