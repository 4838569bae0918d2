#pragma once

#include "model/common/Json.h"
#include "model/product/SettingsChoices.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <expected>
#include <optional>

namespace orvane {

// The user's settings: one value, stored as one compact JSON object under the user-defaults
// key kStorageKey. Reading is field by field: a missing or unreadable field takes its
// default and never costs the other fields; an unreadable value is written back as it was
// while its field still holds that default. Where the blob lives is the settings store's
// business; this record only knows its JSON form and its rules.
struct AppSettings {
    static constexpr const char* kStorageKey = "com.corvathane.settings.v1";
    static constexpr const char* kFixtureSuitePrefix = "com.corvathane.settings.fixture.";
    // Read only while "usageSince" is absent.
    static constexpr const char* kLegacyUsageKey = "usageNoticeShownAt";

    // Bounds applied on reading: a poll of 0 would spin the main loop, and the wait is
    // handed to the engine in seconds.
    static constexpr double kMinPollSeconds = 1.0;
    static constexpr double kMaxPollSeconds = 60.0;
    static constexpr int kMinAskUserWaitMinutes = 1;
    static constexpr int kMaxAskUserWaitMinutes = 7 * 24 * 60;

    QString stateDirPath;
    std::optional<QString> orchestratorHomePath;
    double pollSeconds = 4.0;
    AppAppearance appearance = AppAppearance::System;
    AppLanguage interfaceLanguage = AppLanguage::System;
    AppLanguage reportLanguage = AppLanguage::System;
    ReportWriter reportWriter = ReportWriter::Codex;
    bool askUserEnabled = true;
    int askUserWaitMinutes = 60;
    bool foremanLive = true;
    bool limitsCollapsed = true;
    bool weeklyStats = true;
    bool shareUsage = true;
    std::optional<QDateTime> usageSince;
    std::optional<QString> usageReportedWeek;
    ChatEngineMode chatMode = ChatEngineMode::ClaudeAndCodex;
    ClaudeModelChoice claudeModel;
    ClaudeEffortChoice claudeEffort = ClaudeEffortChoice::Auto;
    CodexEffortChoice codexEffort = CodexEffortChoice::Auto;
    QString codexModel;
    std::optional<QString> defaultPipelineID;
    bool workersMayDriveApps = true;
    bool keepAwakeWhileWorking = true;
    bool shareLinksEnabled = true;
    bool accountBrowserEnabled = true;
    bool autoRepair = true;
    bool shareErrorReports = true;
    bool claudeStandsInForCodex = false;
    bool standInMigrated = true;
    DictationLanguage dictationLanguage = DictationLanguage::Interface;
    bool devLearningEnabled = false;
    QString learningProfile;

    // The table's defaults; the caller supplies the default engine state folder and the
    // engine folder it found (absent when none).
    [[nodiscard]] static AppSettings defaults(const QString& stateDirPath,
                                              const std::optional<QString>& orchestratorHomePath);

    // The home folder plus ".claude/supervisor" (".claude/supervisor-dev" on the
    // development channel).
    [[nodiscard]] static QString defaultStateDirPath(const QString& homePath, bool devChannel);
    [[nodiscard]] static QString defaultStateDirPath();

    // Fails only when the value is not an object. A missing or unreadable "stateDirPath"
    // reads as empty, which repairedStateDir then fills.
    [[nodiscard]] static std::expected<AppSettings, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;

    // The stored bytes: compact JSON. Fails when pollSeconds is not a finite number.
    [[nodiscard]] std::expected<QByteArray, QString> encode() const;
    // Bytes that are not JSON or not an object fail.
    [[nodiscard]] static std::expected<AppSettings, json::DecodeError> decode(const QByteArray& bytes);

    // The state folder path trimmed; an empty one becomes the default. A path that names
    // nothing at the moment is kept: the disk may not be mounted yet.
    [[nodiscard]] AppSettings repairedStateDir(const QString& defaultPath) const;

    // The "stateDirPath" text of stored bytes, looked at alone; nothing is repaired.
    [[nodiscard]] static std::optional<QString> storedStateDirPath(const QByteArray& bytes);

    // SUPERVISOR_STATE_DIR when set and not empty (read on every call), else stateDirPath.
    [[nodiscard]] QUrl stateDirURL() const;

    // Called on the live record with the settings screen's draft: the draft with the 19
    // fields that the screen applies at once taken from the live record.
    [[nodiscard]] AppSettings carryOver(const AppSettings& draft) const;

    // "English", "Ukrainian" or "Russian": the report language, else the interface
    // language, else the first two letters of the active interface code.
    [[nodiscard]] QString reportLanguageName(const QString& activeLanguageCode) const;
    // "English", "Ukrainian" or "Russian" for `language`; System is the language of the first
    // two letters of the active interface code.
    [[nodiscard]] static QString languageName(AppLanguage language, const QString& activeLanguageCode);

    // "adaptive_peer" for both agents, else "legacy".
    [[nodiscard]] static QString peerModeWord(ChatEngineMode mode);

    // Each byte of a digest as two lower-case hexadecimal digits, in order.
    [[nodiscard]] static QStringList sha256Hex(QByteArrayView digest);

    // The fixture suite of a state folder override: the prefix and the first 16 hexadecimal
    // digits of the SHA-256 of the variable's bytes exactly as set.
    [[nodiscard]] static QString fixtureSuiteName(const QByteArray& stateDirOverride);

    // Field by field; a pollSeconds that is not a number is never equal.
    // Keys this version does not know and values it could not read, written back unchanged.
    json::Unread unread;

    bool operator==(const AppSettings&) const = default;
};

} // namespace orvane
