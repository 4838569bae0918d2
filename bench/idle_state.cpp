// The engine state of `make idle`: INSTANCES (50) engine instances with every file an instance
// can have, in the folder SUPERVISOR_STATE_DIR names, as the snapshot benchmark writes them,
// and a Claude Code session file for each in HOME. All have finished: nothing in them changes
// while the application sits idle over them.
#include "EngineStateBuilder.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

#include <cstdio>
#include <cstdlib>

using namespace orvane::test;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 50;
    const QString state = qEnvironmentVariable("SUPERVISOR_STATE_DIR");
    const QString home = qEnvironmentVariable("HOME");
    if (count <= 0 || state.isEmpty() || home.isEmpty()) {
        std::fprintf(stderr, "usage: SUPERVISOR_STATE_DIR=... HOME=... %s [instances]\n", argv[0]);
        return 64;
    }
    EngineStateBuilder builder(state);
    const QDateTime t0 = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    QByteArray decisions;
    for (int n = 0; n < count; ++n) {
        const QString name = QStringLiteral("app%1-%2").arg(n).arg(QString::number(0x0123456789abLL + n, 16).right(12));
        const QString project = home + QStringLiteral("/projects/app%1").arg(n);
        QDir().mkpath(project);
        builder.instance(name, EngineStateBuilder::everyFile(project, t0.addSecs(n)));
        builder.write(EngineStateBuilder::stateFilesFor(name));
        decisions += EngineStateBuilder::decisionLogLine(name, t0);
        builder.write(home, {StateEntry::json(QStringLiteral(".claude/sessions/%1.json").arg(n),
                                              {{"tmux", "corvathane-" + name + ":0.0"}, {"pid", 2000000000}, {"status", "idle"}})});
    }
    builder.write({StateEntry::file("decisions.jsonl", decisions),
                   StateEntry::file("usage.json", R"({"ts":1772000000,"five_hour":{"used_percentage":40}})"),
                   StateEntry::file("codex-usage.json", R"({"ts":1772000000,"five_hour":{"used_percentage":10}})")});
    std::printf("%d engine instances\n", count);
    return 0;
}
