// orvane-widgets: the week widgets on the desktop, placed as the placements file lists them.
// `--render KIND FAMILY OUT.png` draws one face offscreen from the week file and exits;
// `--pick` opens the window that adds a widget to the placements file (`--dark` in the dark
// appearance).

#include "base/WholeFileWrite.h"
#include "kit/Theme.h"
#include "platform/AppIcon.h"
#include "platform/DisplayCheck.h"
#include "platform/QuitSignals.h"
#include "widgets/WeekDesktop.h"
#include "widgets/WeekFrame.h"
#include "widgets/WeekPicker.h"
#include "widgets/WeekProvider.h"
#include "widgets/WeekWidgets.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCursor>
#include <QDateTime>
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QTranslator>

#include <cstdio>

#ifndef ORVANE_APP_VERSION
#define ORVANE_APP_VERSION ""
#endif

namespace {

int failWidgets(const QString& message)
{
    QTextStream(stderr) << "orvane-widgets: " << message << '\n';
    return 1;
}

// The sentences the program words itself, in the language of the user's locale.
void installWidgetsTable(QTranslator& translator, const QLocale& locale)
{
    const QString code = locale.name().section(u'_', 0, 0);
    if (code == u"uk" || code == u"ru") {
        if (translator.load(QStringLiteral(":/i18n/widgets_") + code + QStringLiteral(".qm")))
            QCoreApplication::installTranslator(&translator);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("orvane-widgets"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANE_APP_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The Orvane week widgets."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption render(QStringLiteral("render"),
                                    QStringLiteral("Draw the face of KIND at FAMILY (small, medium, large) into OUT.png."));
    const QCommandLineOption dark(QStringLiteral("dark"), QStringLiteral("Draw in the dark appearance."));
    const QCommandLineOption scale(QStringLiteral("scale"), QStringLiteral("Pixels per point (1 to 4)."),
                                   QStringLiteral("n"), QStringLiteral("2"));
    const QCommandLineOption pick(QStringLiteral("pick"), QStringLiteral("Choose a widget to place on the desktop."));
    parser.addOptions({render, dark, scale, pick});

    // Help and the version are answered before Qt starts, and without a display it says why:
    // Qt would abort. Qt's own options (-platform, ...) are read only once it has started.
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        QCommandLineParser early;
        early.addOptions({help, version});
        early.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
        (void)early.parse(arguments);
        if (early.isSet(help)) {
            const QString text = parser.helpText();
            std::fputs(qPrintable(QString(text).replace(QLatin1String("<executable_name>"), QLatin1String("orvane-widgets"))),
                       stdout);
            return 0;
        }
        if (early.isSet(version)) {
            std::fputs(qPrintable(QStringLiteral("orvane-widgets %1\n").arg(QCoreApplication::applicationVersion())), stdout);
            return 0;
        }
    }
    if (const auto reason = orvane::platform::missingDisplayReason()) {
        std::fprintf(stderr, "orvane-widgets: %s\n", qPrintable(*reason));
        return 2;
    }

    QApplication app(argc, argv);
    parser.process(app);

    const QLocale locale = orvane::weekFacesLocale(QLocale::system().uiLanguages(), QLocale::system());
    QLocale::setDefault(locale);
    QTranslator translator;
    installWidgetsTable(translator, locale);

    if (parser.isSet(pick)) {
        if (parser.isSet(render) || !parser.positionalArguments().isEmpty())
            return failWidgets(QStringLiteral("--pick takes no other arguments"));
        // The application's look: its icon, the kit's theme, dark when asked (as the
        // application asks when it is dark) or as the desktop prefers.
        QApplication::setWindowIcon(orvane::platform::appIcon());
        if (parser.isSet(dark))
            orvane::kit::Theme::shared().setAppearance(orvane::AppAppearance::Dark);
        orvane::kit::Theme::shared().applyTo(app);
        orvane::WeekPicker picker(orvane::WeekPlacements::filePath());
        // The placed widgets show at once: a copy already running follows the file and this
        // new one leaves; otherwise it is the one that places them.
        QObject::connect(&picker, &orvane::WeekPicker::added, &app,
                         [] { QProcess::startDetached(QCoreApplication::applicationFilePath(), {}); });
        picker.showOn(QGuiApplication::screenAt(QCursor::pos()) ? QGuiApplication::screenAt(QCursor::pos())
                                                                 : QGuiApplication::primaryScreen());
        return app.exec();
    }

    if (!parser.isSet(render)) {
        // Started by the session and by the application alike: one copy places the widgets.
        // In the user's own runtime folder, else in the user's own data folder: a fixed name in
        // the shared /tmp could be taken first by another user, and no widgets would ever start.
        QString lockFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (lockFolder.isEmpty()) {
            lockFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
            QDir().mkpath(lockFolder);
        }
        QLockFile lock(lockFolder + QStringLiteral("/orvane-widgets.lock"));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0)) {
            QTextStream(stderr) << "orvane-widgets: already running\n";
            return 0;
        }
        const QString path = orvane::WeekPlacements::filePath();
        const orvane::WeekPlacements placed = orvane::WeekPlacements::read(path);
        for (const QString& problem : placed.problems)
            QTextStream(stderr) << "orvane-widgets: " << path << ": " << problem << '\n';
        if (placed.placements.empty())
            return failWidgets(QStringLiteral("no widgets placed; list them in %1").arg(path));
        QApplication::setQuitOnLastWindowClosed(false);
        // Ended by the session or `kill`: leave through the event loop with status 0.
        orvane::platform::QuitSignals quitSignals;
        QObject::connect(&quitSignals, &orvane::platform::QuitSignals::received, &app, [] { QCoreApplication::quit(); });
        orvane::WeekDesktop desktop(orvane::WeekProvider(), placed.placements);
        desktop.start();
        // A widget the picker adds appears without a new start.
        desktop.followPlacements(path);
        return app.exec();
    }

    const QStringList args = parser.positionalArguments();
    if (args.size() != 3)
        return failWidgets(QStringLiteral("--render takes KIND FAMILY OUT.png"));
    // The names the placements file and the README use, and the faces' own.
    const orvane::WeekWidget* named = orvane::weekWidgetNamed(args[0]);
    if (!named)
        return failWidgets(QStringLiteral("unknown kind \"%1\"").arg(args[0]));
    const orvane::WeekWidget& widget = *named;
    const std::optional<orvane::WeekFaceSize> size = orvane::weekFaceSizeFrom(args[1]);
    if (!size)
        return failWidgets(QStringLiteral("unknown family \"%1\"").arg(args[1]));
    if (!widget.offers(*size))
        return failWidgets(QStringLiteral("the %1 widget is not offered at %2").arg(args[0], args[1]));
    bool scaleOk = false;
    const double pixels = parser.value(scale).toDouble(&scaleOk);
    if (!scaleOk || !(pixels >= 1 && pixels <= 4))
        return failWidgets(QStringLiteral("--scale takes a number from 1 to 4"));

    const QDateTime now = QDateTime::currentDateTimeUtc();
    const orvane::WeekWidgetView view{args[1], widget.face, orvane::WeekProvider().snapshotEntry(now)};
    const QImage image = view.face().render(pixels, parser.isSet(dark), locale);
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")
        || orvane::WholeFileWrite::writeFile(args[2], png, orvane::WholeFileWrite::Mode::Kept))
        return failWidgets(QStringLiteral("cannot write %1").arg(args[2]));
    return 0;
}
