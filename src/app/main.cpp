#include "app/AppEntry.h"
#include "app/DisplayCheck.h"
#include "app/MainWindow.h"
#include "kit/Motion.h"
#include "kit/Theme.h"
#include "platform/AppIcon.h"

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

    orvane::app::AppEntry entry(app);
    // Before any widget: the launch line, frames, one copy per state folder, the language.
    if (const auto status = entry.launch(QApplication::arguments()))
        return *status;

    // Light or dark as the desktop prefers until the settings say otherwise; motion as the
    // desktop allows.
    orvane::kit::Theme::shared().applyTo(app);
    orvane::kit::Motion::shared().resolveFrom(std::make_unique<orvane::kit::PortalMotionSource>());

    entry.build();
    entry.window()->showRoot(*entry.model(), *entry.shellState(), entry.updates());
    entry.bringForward();
    const int status = app.exec();
    entry.finish();
    return status;
}
