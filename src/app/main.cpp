#include "app/DisplayCheck.h"
#include "app/MainWindow.h"
#include "platform/AppIcon.h"
#include "engine/process/ProcessRunner.h"
#include "kit/Motion.h"
#include "kit/Theme.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/Trace.h"
#include "platform/MenuBarExtra.h"

#include <QApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    // A child that exits before reading its input must not end the application.
    std::signal(SIGPIPE, SIG_IGN);

    if (const auto reason = orvane::app::missingDisplayReason()) {
        std::fprintf(stderr, "orvane: %s\n", qPrintable(*reason));
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setWindowIcon(orvane::platform::appIcon());
    // Light or dark as the desktop prefers until the settings say otherwise; motion as the
    // desktop allows.
    orvane::kit::Theme::shared().applyTo(app);
    orvane::kit::Motion::shared().resolveFrom(std::make_unique<orvane::kit::PortalMotionSource>());
    QApplication::setQuitOnLastWindowClosed(false);

    orvane::app::MainWindow window;
    orvane::platform::MenuBarExtra extra;
    QObject::connect(&extra, &orvane::platform::MenuBarExtra::openRequested, &window, [&window] {
        window.show();
        window.raise();
        window.activateWindow();
    });
    QObject::connect(&extra, &orvane::platform::MenuBarExtra::quitRequested, &app, &QApplication::quit);
    if (!extra.isShown())
        QApplication::setQuitOnLastWindowClosed(true);
    window.show();
    const int status = app.exec();
    // No child outlives the application.
    orvane::ProcessRunner::stopAll();
    // Last act: delayed store writes still waiting land before the process ends.
    orvane::CoalescedWrites::shared().flushAll();
    orvane::Trace::waitForLines();
    return status;
}
