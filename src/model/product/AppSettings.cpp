#include "model/product/AppSettings.h"

#include "model/common/AppChannel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

constexpr qint64 kSettingsReferenceEpoch = 978307200; // 2001-01-01T00:00:00Z in Unix seconds

using json::key;

// Settings dates are seconds (with fraction) since 2001; out-of-range or non-finite values
// are unreadable rather than undefined.
std::optional<QDateTime> referenceDate(const QJsonValue& v)
{
    const auto seconds = json::decode<double>(v);
    if (!seconds)
        return std::nullopt;
    return json::dateFromEpochSeconds(*seconds + static_cast<double>(kSettingsReferenceEpoch));
}

// A consent to send something off the machine: a value that is there but cannot be read
// must not switch sending on, so only a missing key takes the default.
bool consent(const QJsonValue& v, bool fallback)
{
    if (v.isUndefined() || v.isNull())
        return fallback;
    return v.isBool() && v.toBool();
}

// The poll period, clamped as a number before use; anything but a finite number is the
// default.
double pollSecondsFrom(const QJsonValue& v, double fallback)
{
    const auto seconds = json::decode<double>(v);
    if (!seconds)
        return fallback;
    return std::clamp(*seconds, AppSettings::kMinPollSeconds, AppSettings::kMaxPollSeconds);
}

// A whole number of minutes, clamped as a double first so that no huge value is ever
// converted to an int.
int waitMinutesFrom(const QJsonValue& v, int fallback)
{
    if (!v.isDouble())
        return fallback;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d))
        return fallback;
    return static_cast<int>(std::clamp(d, static_cast<double>(AppSettings::kMinAskUserWaitMinutes),
                                       static_cast<double>(AppSettings::kMaxAskUserWaitMinutes)));
}

// A model name for the Codex command line: kept trimmed when it is a clean name, else the
// default (empty: the command line's own model).
QString codexModelFrom(const QJsonValue& v)
{
    if (!v.isString())
        return {};
    return checkedModelName(v.toString()).value_or(QString());
}

} // namespace

AppSettings AppSettings::defaults(const QString& stateDirPath, const std::optional<QString>& orchestratorHomePath)
{
    AppSettings s;
    s.stateDirPath = stateDirPath;
    s.orchestratorHomePath = orchestratorHomePath;
    return s;
}

QString AppSettings::defaultStateDirPath(const QString& homePath, bool devChannel)
{
    return QDir(homePath).filePath(devChannel ? QStringLiteral(".claude/supervisor-dev")
                                              : QStringLiteral(".claude/supervisor"));
}

QString AppSettings::defaultStateDirPath()
{
    return defaultStateDirPath(QDir::homePath(), AppChannel::isDevChannel());
}

std::expected<AppSettings, json::DecodeError> AppSettings::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::unexpected(json::DecodeError{{}, QStringLiteral("not an object")});
    const QJsonObject o = value.toObject();
    const json::ObjectReader r(o);
    AppSettings s;

    s.stateDirPath = r.lenient<QString>(key("stateDirPath"));
    s.orchestratorHomePath = r.lenientOptional<QString>(key("orchestratorHomePath"));
    s.pollSeconds = pollSecondsFrom(r.raw(key("pollSeconds")), s.pollSeconds);
    if (!json::decode<double>(r.raw(key("pollSeconds"))))
        r.keepUnreadable(key("pollSeconds"), s.pollSeconds);
    s.appearance = r.lenient<AppAppearance>(key("appearance"), s.appearance);
    s.interfaceLanguage = r.lenient<AppLanguage>(key("interfaceLanguage"), s.interfaceLanguage);
    s.reportLanguage = r.lenient<AppLanguage>(key("reportLanguage"), s.reportLanguage);
    s.reportWriter = r.lenient<ReportWriter>(key("reportWriter"), s.reportWriter);
    s.askUserEnabled = r.lenient<bool>(key("askUserEnabled"), s.askUserEnabled);
    s.askUserWaitMinutes = waitMinutesFrom(r.raw(key("askUserWaitMinutes")), -1);
    if (s.askUserWaitMinutes < 0) {
        s.askUserWaitMinutes = AppSettings().askUserWaitMinutes;
        r.keepUnreadable(key("askUserWaitMinutes"), s.askUserWaitMinutes);
    }
    s.foremanLive = r.lenient<bool>(key("foremanLive"), s.foremanLive);
    s.limitsCollapsed = r.lenient<bool>(key("limitsCollapsed"), s.limitsCollapsed);
    s.weeklyStats = r.lenient<bool>(key("weeklyStats"), s.weeklyStats);
    s.shareUsage = consent(r.raw(key("shareUsage")), s.shareUsage);
    if (!r.raw(key("shareUsage")).isBool())
        r.keepUnreadable(key("shareUsage"), s.shareUsage);
    s.usageSince = referenceDate(r.raw(key("usageSince")));
    if (!s.usageSince)
        r.keepUnreadable(key("usageSince"), QJsonValue(QJsonValue::Undefined));
    if (!s.usageSince)
        s.usageSince = referenceDate(r.raw(key(kLegacyUsageKey)));
    s.usageReportedWeek = r.lenientOptional<QString>(key("usageReportedWeek"));
    // chatMode is never read: every launch starts with both agents.
    s.claudeModel = r.lenient<ClaudeModelChoice>(key("claudeModel"), s.claudeModel);
    s.claudeEffort = r.lenient<ClaudeEffortChoice>(key("claudeEffort"), s.claudeEffort);
    s.codexEffort = r.lenient<CodexEffortChoice>(key("codexEffort"), s.codexEffort);
    const QJsonValue storedCodexModel = r.raw(key("codexModel"));
    s.codexModel = codexModelFrom(storedCodexModel);
    if (s.codexModel.isEmpty() && !(storedCodexModel.isString() && storedCodexModel.toString().trimmed().isEmpty()))
        r.keepUnreadable(key("codexModel"), s.codexModel);
    s.defaultPipelineID = r.lenientOptional<QString>(key("defaultPipelineID"));
    s.workersMayDriveApps = r.lenient<bool>(key("workersMayDriveApps"), s.workersMayDriveApps);
    s.keepAwakeWhileWorking = r.lenient<bool>(key("keepAwakeWhileWorking"), s.keepAwakeWhileWorking);
    s.shareLinksEnabled = r.lenient<bool>(key("shareLinksEnabled"), s.shareLinksEnabled);
    s.accountBrowserEnabled = r.lenient<bool>(key("accountBrowserEnabled"), s.accountBrowserEnabled);
    s.autoRepair = r.lenient<bool>(key("autoRepair"), s.autoRepair);
    s.shareErrorReports = consent(r.raw(key("shareErrorReports")), s.shareErrorReports);
    if (!r.raw(key("shareErrorReports")).isBool())
        r.keepUnreadable(key("shareErrorReports"), s.shareErrorReports);
    // A record stored before the marker existed loads with the stand-in switched off once.
    const bool migrated = r.lenient<bool>(key("standInMigrated"), false);
    s.claudeStandsInForCodex = migrated && r.lenient<bool>(key("claudeStandsInForCodex"), false);
    s.standInMigrated = true;
    s.dictationLanguage = r.lenient<DictationLanguage>(key("dictationLanguage"), s.dictationLanguage);
    s.devLearningEnabled = r.lenient<bool>(key("devLearningEnabled"), s.devLearningEnabled);
    s.learningProfile = r.lenient<QString>(key("learningProfile"));
    // chatMode is written but never read: a key this version knows.
    static_cast<void>(r.raw(key("chatMode")));
    s.unread = r.unread();
    return s;
}

QJsonObject AppSettings::toJson() const
{
    json::ObjectWriter w;
    w.set(key("stateDirPath"), stateDirPath)
        .set(key("orchestratorHomePath"), orchestratorHomePath)
        .set(key("pollSeconds"), pollSeconds)
        .set(key("appearance"), appearance)
        .set(key("interfaceLanguage"), interfaceLanguage)
        .set(key("reportLanguage"), reportLanguage)
        .set(key("reportWriter"), reportWriter)
        .set(key("askUserEnabled"), askUserEnabled)
        .set(key("askUserWaitMinutes"), askUserWaitMinutes)
        .set(key("foremanLive"), foremanLive)
        .set(key("limitsCollapsed"), limitsCollapsed)
        .set(key("weeklyStats"), weeklyStats)
        .set(key("shareUsage"), shareUsage)
        .set(key("usageReportedWeek"), usageReportedWeek)
        .set(key("chatMode"), chatMode)
        .set(key("claudeModel"), claudeModel)
        .set(key("claudeEffort"), claudeEffort)
        .set(key("codexEffort"), codexEffort)
        .set(key("codexModel"), codexModel)
        .set(key("defaultPipelineID"), defaultPipelineID)
        .set(key("workersMayDriveApps"), workersMayDriveApps)
        .set(key("keepAwakeWhileWorking"), keepAwakeWhileWorking)
        .set(key("shareLinksEnabled"), shareLinksEnabled)
        .set(key("accountBrowserEnabled"), accountBrowserEnabled)
        .set(key("autoRepair"), autoRepair)
        .set(key("shareErrorReports"), shareErrorReports)
        .set(key("claudeStandsInForCodex"), claudeStandsInForCodex)
        .set(key("standInMigrated"), standInMigrated)
        .set(key("dictationLanguage"), dictationLanguage)
        .set(key("devLearningEnabled"), devLearningEnabled)
        .set(key("learningProfile"), learningProfile);
    QJsonObject o = w.object();
    if (usageSince)
        o.insert(key("usageSince"), json::referenceSeconds(*usageSince));
    return unread.restore(o);
}

std::expected<QByteArray, QString> AppSettings::encode() const
{
    if (!std::isfinite(pollSeconds))
        return std::unexpected(QStringLiteral("pollSeconds is not a finite number"));
    return json::write(toJson(), json::WriteOptions{json::Layout::Compact, json::EscapeSlashes::No});
}

std::expected<AppSettings, json::DecodeError> AppSettings::decode(const QByteArray& bytes)
{
    const auto parsed = json::parse(bytes);
    if (!parsed)
        return std::unexpected(json::DecodeError{{}, parsed.error()});
    return fromJson(*parsed);
}

AppSettings AppSettings::repairedStateDir(const QString& defaultPath) const
{
    AppSettings s = *this;
    s.stateDirPath = stateDirPath.trimmed();
    if (s.stateDirPath.isEmpty()) {
        s.stateDirPath = defaultPath;
        // A stored path that could not be read stays stored until the user picks a folder.
        if (const auto kept = s.unread.values.find(key("stateDirPath")); kept != s.unread.values.end())
            kept->second.fallback = defaultPath;
    }
    return s;
}

std::optional<QString> AppSettings::storedStateDirPath(const QByteArray& bytes)
{
    const auto parsed = json::parse(bytes);
    if (!parsed || !parsed->isObject())
        return std::nullopt;
    return json::decode<QString>(parsed->toObject().value(key("stateDirPath")));
}

QUrl AppSettings::stateDirURL() const
{
    const QString overridePath = qEnvironmentVariable("SUPERVISOR_STATE_DIR");
    return QUrl::fromLocalFile(overridePath.isEmpty() ? stateDirPath : overridePath);
}

AppSettings AppSettings::carryOver(const AppSettings& draft) const
{
    AppSettings s = draft;
    s.appearance = appearance;
    s.interfaceLanguage = interfaceLanguage;
    s.reportLanguage = reportLanguage;
    s.dictationLanguage = dictationLanguage;
    s.reportWriter = reportWriter;
    s.claudeModel = claudeModel;
    s.claudeEffort = claudeEffort;
    s.codexModel = codexModel;
    s.codexEffort = codexEffort;
    s.claudeStandsInForCodex = claudeStandsInForCodex;
    s.workersMayDriveApps = workersMayDriveApps;
    s.accountBrowserEnabled = accountBrowserEnabled;
    s.autoRepair = autoRepair;
    s.shareErrorReports = shareErrorReports;
    s.weeklyStats = weeklyStats;
    s.shareUsage = shareUsage;
    s.usageSince = usageSince;
    s.usageReportedWeek = usageReportedWeek;
    s.devLearningEnabled = devLearningEnabled;
    return s;
}

QString AppSettings::reportLanguageName(const QString& activeLanguageCode) const
{
    return languageName(reportLanguage == AppLanguage::System ? interfaceLanguage : reportLanguage, activeLanguageCode);
}

QString AppSettings::languageName(AppLanguage language, const QString& activeLanguageCode)
{
    if (language == AppLanguage::System)
        language = enumFromRaw<AppLanguage>(activeLanguageCode.left(2).toLower()).value_or(AppLanguage::En);
    switch (language) {
    case AppLanguage::Uk:
        return QStringLiteral("Ukrainian");
    case AppLanguage::Ru:
        return QStringLiteral("Russian");
    case AppLanguage::System:
    case AppLanguage::En:
        break;
    }
    return QStringLiteral("English");
}

QString AppSettings::peerModeWord(ChatEngineMode mode)
{
    return mode == ChatEngineMode::ClaudeAndCodex ? QStringLiteral("adaptive_peer") : QStringLiteral("legacy");
}

QStringList AppSettings::sha256Hex(QByteArrayView digest)
{
    QStringList out;
    out.reserve(digest.size());
    for (const char byte : digest)
        out.append(QStringLiteral("%1").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0')));
    return out;
}

QString AppSettings::fixtureSuiteName(const QByteArray& stateDirOverride)
{
    const QByteArray digest = QCryptographicHash::hash(stateDirOverride, QCryptographicHash::Sha256);
    return key(kFixtureSuitePrefix) + sha256Hex(digest).join(QString()).left(16);
}

} // namespace orvane
