#include "app/InterfaceLanguage.h"

#include "base/LiveProcess.h"
#include "model/common/Log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QThread>
#include <QTranslator>

#include <memory>
#include <vector>

#include <csignal>
#include <cerrno>

namespace orvane::app {

namespace {

const QString kLanguageArgument = QStringLiteral("--interface-language");
const QString kAfterArgument = QStringLiteral("--after-pid");

struct Active {
    QString code = QStringLiteral("en");
    std::vector<std::unique_ptr<QTranslator>> translators;
};

Active& active()
{
    static Active instance;
    return instance;
}

} // namespace

QString InterfaceLanguage::codeFor(AppLanguage language, const QStringList& systemLanguages)
{
    switch (language) {
    case AppLanguage::En:
        return QStringLiteral("en");
    case AppLanguage::Uk:
        return QStringLiteral("uk");
    case AppLanguage::Ru:
        return QStringLiteral("ru");
    case AppLanguage::System:
        break;
    }
    for (const QString& name : systemLanguages) {
        const QString code = name.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        if (code == QLatin1StringView("en") || code == QLatin1StringView("uk") || code == QLatin1StringView("ru"))
            return code;
    }
    return QStringLiteral("en");
}

std::optional<AppLanguage> InterfaceLanguage::fromCode(const QString& code)
{
    return enumFromRaw<AppLanguage>(code);
}

QStringList InterfaceLanguage::tables(const QString& code)
{
    // English needs no translation, only the Linux wording of texts that name Mac places.
    const QString suffix = QLatin1Char('_') + code + QStringLiteral(".qm");
    QStringList found;
    const QDir folder(QStringLiteral(":/i18n"));
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        if (name.endsWith(suffix))
            found.append(folder.filePath(name));
    }
    return found;
}

void InterfaceLanguage::activate(AppLanguage language)
{
    Active& state = active();
    for (const auto& translator : state.translators)
        QCoreApplication::removeTranslator(translator.get());
    state.translators.clear();

    const QString code = codeFor(language, QLocale::system().uiLanguages());
    QStringList paths = tables(code);
    if (code != QLatin1StringView("en")) {
        // Qt's own texts (dialog buttons, context menus of text fields).
        for (const char* table : {"qtbase_", "qt_"}) {
            const QString path = QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                                     .filePath(QString::fromLatin1(table) + code + QStringLiteral(".qm"));
            if (QFileInfo::exists(path)) {
                paths.append(path);
                break;
            }
        }
    }
    for (const QString& path : paths) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(path))
            continue;
        QCoreApplication::installTranslator(translator.get());
        state.translators.push_back(std::move(translator));
    }
    state.code = code;
    QLocale::setDefault(QLocale(code));
}

QString InterfaceLanguage::activeCode()
{
    return active().code;
}

int InterfaceLanguage::installedTables()
{
    return static_cast<int>(active().translators.size());
}

QStringList InterfaceLanguage::relaunchArguments(AppLanguage language, qint64 predecessor)
{
    return {kLanguageArgument, enumRaw(language), kAfterArgument, QString::number(predecessor)};
}

std::optional<InterfaceLanguage::Relaunch> InterfaceLanguage::relaunchIn(const QStringList& arguments)
{
    const qsizetype languageAt = arguments.indexOf(kLanguageArgument);
    const qsizetype afterAt = arguments.indexOf(kAfterArgument);
    if (languageAt < 0 || afterAt < 0 || languageAt + 1 >= arguments.size() || afterAt + 1 >= arguments.size())
        return std::nullopt;
    const auto language = fromCode(arguments.at(languageAt + 1));
    bool ok = false;
    const qint64 pid = arguments.at(afterAt + 1).toLongLong(&ok);
    if (!language || !ok || pid <= 0)
        return std::nullopt;
    return Relaunch{*language, pid};
}

bool InterfaceLanguage::waitForPredecessor(qint64 pid, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (LiveProcess::runs(pid)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

bool InterfaceLanguage::startSuccessor(AppLanguage language, const QString& program)
{
    // This executable by absolute path, never a name looked up in PATH.
    QString executable = program;
    if (executable.isEmpty()) {
        executable = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
        if (executable.isEmpty())
            executable = QCoreApplication::applicationFilePath();
    }
    const bool started = QProcess::startDetached(executable, relaunchArguments(language, QCoreApplication::applicationPid()));
    if (started)
        qCInfo(lcLifecycle) << "interface language changed; starting a new copy in it";
    else
        qCWarning(lcLifecycle) << "interface language changed, but a new copy could not start; keeping this one";
    return started;
}

} // namespace orvane::app
