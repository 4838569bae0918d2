// The AT-SPI status a desktop session serves, on the session bus the tour starts: assistive
// technologies are switched on, so the readiness screen can find every requirement met.
// Prints "serving" once the name is held and runs until it is ended.
#include "FakeAccessibilityStatus.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    orvane::test::FakeAccessibilityStatus status(true);
    if (!bus.isConnected() || !bus.registerService(QStringLiteral("org.a11y.Bus"))
        || !bus.registerObject(QStringLiteral("/org/a11y/bus"), &status, QDBusConnection::ExportAllProperties)) {
        std::fprintf(stderr, "the accessibility status could not be served on the session bus\n");
        return 1;
    }
    std::printf("serving\n");
    std::fflush(stdout);
    return app.exec();
}
