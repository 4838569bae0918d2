// Serves one folder as a shared site through the share server, for measuring it beside other
// servers: prints "PORT TOKEN" on a line, then serves until standard input closes.
// Usage: share_serve <folder> [entry]
#include "share/ShareLink.h"
#include "share/ShareServer.h"
#include "share/ShareSnapshot.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: share_serve <folder> [entry]\n");
        return 2;
    }
    const QString root = QDir(QString::fromLocal8Bit(argv[1])).canonicalPath();
    if (root.isEmpty()) {
        std::fprintf(stderr, "share_serve: no such folder: %s\n", argv[1]);
        return 2;
    }
    orvane::ShareLink link;
    link.token = QStringLiteral("BenchBenchBenchBench01");
    link.root = root;
    link.entry = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("index.html");
    link.scope = orvane::ShareLink::Scope::Site;
    link.title = QStringLiteral("bench");
    link.createdAt = QDateTime::currentDateTimeUtc();

    orvane::ShareServer server;
    server.replaceLinks({link});
    bool announced = false;
    const auto announce = [&] {
        const auto state = server.state();
        if (announced)
            return;
        if (state.kind == orvane::ShareServer::State::Kind::Listening) {
            announced = true;
            std::printf("%u %s\n", unsigned(state.port), qPrintable(link.token));
            std::fflush(stdout);
        } else if (state.kind == orvane::ShareServer::State::Kind::Failed) {
            std::fprintf(stderr, "share_serve: the server did not start\n");
            QCoreApplication::exit(1);
        }
    };
    QObject::connect(&server, &orvane::ShareServer::stateChanged, &app, announce);
    server.start(0);
    announce();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            QCoreApplication::quit();
    });
    const int status = QCoreApplication::exec();
    server.stop();
    return status;
}
