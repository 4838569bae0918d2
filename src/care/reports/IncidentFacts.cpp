/*
 * Gathers the version, system, channel and language words for an incident report. current reads
 * the raw values from build macros, the engine folder, QSysInfo and QLocale, and passes them
 * through the three word helpers, which work on their arguments alone. Missing values become fixed
 * words, so the report fields keep a predictable form.
 */
#include "care/reports/IncidentFacts.h"

#include "engine/files/SupervisorPaths.h"
#include "model/common/AppChannel.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QSysInfo>

namespace orvane {

QString IncidentFacts::appWord(const QString& version, const QString& build)
{
    const auto part = [](const QString& text) { return text.trimmed().isEmpty() ? QStringLiteral("?") : text.trimmed(); };
    return part(version) + QStringLiteral(" (") + part(build) + QLatin1Char(')');
}

QString IncidentFacts::osWord(const QString& version)
{
    static const QRegularExpression number(QStringLiteral("\\d+"));
    QStringList parts;
    // Converting to a number drops leading zeros: "24.04" gives 24 and 4, padded to "24.4.0".
    // Digit runs after the third are ignored, so "6.8.0-45-generic" gives "6.8.0".
    for (auto it = number.globalMatch(version); it.hasNext() && parts.size() < 3;)
        parts.append(QString::number(it.next().captured().toULongLong()));
    while (parts.size() < 3)
        parts.append(QStringLiteral("0"));
    return parts.join(QLatin1Char('.'));
}

QString IncidentFacts::languageWord(const QStringList& uiLanguages)
{
    if (uiLanguages.isEmpty() || uiLanguages.first().size() < 2)
        return QStringLiteral("en");
    // Cuts by length, not at the separator: "uk-UA" gives "uk".
    return uiLanguages.first().left(2);
}

IncidentFacts IncidentFacts::current()
{
    IncidentFacts facts;
#ifdef ORVANE_APP_VERSION
    const QString version = QStringLiteral(ORVANE_APP_VERSION);
#else
    const QString version;
#endif
#ifdef ORVANE_BUILD_STAMP
    const QString build = QStringLiteral(ORVANE_BUILD_STAMP);
#else
    const QString build;
#endif
    facts.app = appWord(version, build);
    facts.engine = QStringLiteral("dev");
    // "dev" stands both when there is no engine root and when the root yields no version.
    if (const auto root = SupervisorPaths::engineRoot())
        facts.engine = SupervisorPaths::installedEngineVersion(*root).value_or(QStringLiteral("dev"));
    // The distribution's version stands for the system's; a system that names none gives the
    // kernel's.
    const QString product = QSysInfo::productVersion();
    facts.os = osWord(product.isEmpty() || product == QLatin1String("unknown") ? QSysInfo::kernelVersion() : product);
    facts.channel = AppChannel::isDevChannel() ? QStringLiteral("dev") : QStringLiteral("production");
    facts.language = languageWord(QLocale::system().uiLanguages());
    // This is the architecture Qt was built for, which can differ from the machine's own under
    // emulation.
    facts.arch = QSysInfo::buildCpuArchitecture();
    return facts;
}

} // namespace orvane
