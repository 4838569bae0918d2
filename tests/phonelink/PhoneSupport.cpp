/*
 * Runs a Node script that plays the phone and turns what it prints into data a test can check. A
 * test first gets the module folder that an install script prints, then hands it to the phone as
 * NODE_PATH. The phone either runs to its end in one call, or is started and collected later so
 * that the test can act in between. Both ways wait through the event loop, because the link the
 * phone talks to lives on this thread.
 */
#include "PhoneSupport.h"

#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>

namespace orvane::test {

std::optional<QString> nodeWsModules(QString& why)
{
    QProcess install;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), qEnvironmentVariable("ORVANE_TEST_MACHINE_CACHE"));
    install.setProcessEnvironment(environment);
    install.start(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/scripts/install-node-ws.sh"), {});
    // Blocks this thread for up to 280 s. A timeout or a failed start also takes this branch, and
    // `why` then holds whatever stderr has given so far.
    if (!install.waitForFinished(280 * 1000) || install.exitCode() != 0) {
        why = QString::fromUtf8(install.readAllStandardError());
        return std::nullopt;
    }
    // The printed path ends in a newline, which must go before the subfolder is appended.
    return QString::fromUtf8(install.readAllStandardOutput()).trimmed() + QStringLiteral("/node_modules");
}

QList<QJsonObject> PhoneRun::records() const
{
    QList<QJsonObject> found;
    for (const QJsonObject& line : lines) {
        if (line.value(QStringLiteral("event")).toString() == QLatin1StringView("message"))
            found.append(line.value(QStringLiteral("record")).toObject());
    }
    return found;
}

std::optional<QJsonObject> PhoneRun::firstOf(const QString& event) const
{
    for (const QJsonObject& line : lines) {
        if (line.value(QStringLiteral("event")).toString() == event)
            return line;
    }
    return std::nullopt;
}

QStringList PhoneRun::events() const
{
    QStringList names;
    for (const QJsonObject& line : lines)
        names.append(line.value(QStringLiteral("event")).toString());
    return names;
}

std::unique_ptr<QProcess> startPhone(const QString& modules, const QStringList& arguments)
{
    auto node = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NODE_PATH"), modules);
    node->setProcessEnvironment(environment);
    node->start(QStringLiteral("node"),
                QStringList{qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/tests/phonelink/fixtures/phone.js")}
                    + arguments);
    return node;
}

PhoneRun collect(QProcess& node)
{
    PhoneRun run;
    // A phone that has already ended passes at once, and its output is still buffered in the
    // process object.
    waitFor("the phone to end", [&] { return node.state() == QProcess::NotRunning; }, std::chrono::seconds(90));
    run.exitCode = node.exitCode();
    run.errors = QString::fromUtf8(node.readAllStandardError());
    // Output ending in a newline splits into a last empty piece, which is skipped so that `lines`
    // matches what was printed. A line that is not a JSON object is kept as an empty object.
    for (const QByteArray& line : node.readAllStandardOutput().split('\n')) {
        if (!line.trimmed().isEmpty())
            run.lines.append(QJsonDocument::fromJson(line).object());
    }
    return run;
}

PhoneRun runPhone(const QString& modules, const QStringList& arguments, const std::function<void()>& during)
{
    QProcess node;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NODE_PATH"), modules);
    node.setProcessEnvironment(environment);
    node.start(QStringLiteral("node"),
               QStringList{qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/tests/phonelink/fixtures/phone.js")}
                   + arguments);
    PhoneRun run;
    // `during` runs before the state is looked at, so it also runs in the turn that finds the
    // phone ended.
    waitFor("the phone to end", [&] {
        if (during)
            during();
        return node.state() == QProcess::NotRunning;
    }, std::chrono::seconds(90));
    run.exitCode = node.exitCode();
    run.errors = QString::fromUtf8(node.readAllStandardError());
    for (const QByteArray& line : node.readAllStandardOutput().split('\n')) {
        if (!line.trimmed().isEmpty())
            run.lines.append(QJsonDocument::fromJson(line).object());
    }
    return run;
}

} // namespace orvane::test
