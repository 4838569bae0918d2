#include "app/AppEntry.h"
#include "app/CommandLine.h"
#include "platform/DisplayCheck.h"
#include "app/LaunchSteps.h"
#include "app/MainWindow.h"
#include "kit/Motion.h"
#include "kit/Theme.h"
#include "platform/AppIcon.h"
#include "platform/DescriptorLimit.h"
#include "platform/InteractiveThread.h"

#include <QApplication>

#include <csignal>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#ifndef ORVANE_APP_VERSION
#define ORVANE_APP_VERSION ""
#endif

#if defined(__SANITIZE_ADDRESS__)
namespace {

// The leak check runs at exit, after the GL driver has been unloaded with the display: what
// the driver keeps in its globals would read as leaked from a library no longer there to
// name. Every library loaded by now stays until the process ends.
void keepLoadedLibraries()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            if (info->dlpi_name && *info->dlpi_name)
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

} // namespace
#endif

int main(int argc, char** argv)
{
    // A child that exits before reading its input must not end the application.
    std::signal(SIGPIPE, SIG_IGN);
    // Connections, terminals and engine commands share one table of descriptors: the usual soft
    // limit of 1,024 would let a flood of connections starve the rest.
    orvane::platform::raiseDescriptorLimit();

    // Help and the version are answered before Qt starts: they need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QString version = QStringLiteral(ORVANE_APP_VERSION);
    const auto reading = orvane::app::CommandLine::read(arguments, version);
    switch (reading.action) {
    case orvane::app::CommandLine::Action::Help:
    case orvane::app::CommandLine::Action::Version:
        std::fputs(qPrintable(reading.text), stdout);
        return 0;
    case orvane::app::CommandLine::Action::Refuse:
        std::fputs(qPrintable(reading.text), stderr);
        return 2;
    case orvane::app::CommandLine::Action::Run:
        break;
    }
    // The web preview's engine shares the window's drawing contexts; set before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    if (const auto reason = orvane::platform::missingDisplayReason()) {
        std::fprintf(stderr, "orvane: %s\n", qPrintable(*reason));
        return 2;
    }

    // From here this thread draws and answers the user: on a machine kept busy by builds and
    // agents, a frame waited in the queue behind them after every pause of the GUI.
    orvane::platform::askInteractiveSlice();
    orvane::app::LaunchSteps::nameApplication(version);
    QApplication app(argc, argv);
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
#if defined(__SANITIZE_ADDRESS__)
    keepLoadedLibraries();
#endif
    entry.finish();
    return status;
}
