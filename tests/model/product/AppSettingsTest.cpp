#include "model/product/AppSettings.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace orvane;

namespace {

const QString kState = QStringLiteral("/srv/engine-state");

AppSettings read(const char* text)
{
    auto decoded = AppSettings::decode(QByteArray(text));
    EXPECT_TRUE(decoded.has_value()) << text;
    return decoded.value_or(AppSettings{}).repairedStateDir(kState);
}

// Every field set away from its default, so that a forgotten or swapped field shows.
AppSettings everyFieldChanged()
{
    AppSettings s;
    s.stateDirPath = QStringLiteral("/data/state");
    s.orchestratorHomePath = QStringLiteral("/opt/engine");
    s.pollSeconds = 7.5;
    s.appearance = AppAppearance::Dark;
    s.interfaceLanguage = AppLanguage::Uk;
    s.reportLanguage = AppLanguage::Ru;
    s.reportWriter = ReportWriter::Claude;
    s.askUserEnabled = false;
    s.askUserWaitMinutes = 15;
    s.foremanLive = false;
    s.limitsCollapsed = false;
    s.weeklyStats = false;
    s.shareUsage = false;
    s.usageSince = QDateTime::fromMSecsSinceEpoch(1'700'000'000'250, Qt::UTC);
    s.usageReportedWeek = QStringLiteral("2025-W10");
    s.chatMode = ChatEngineMode::ClaudeAndCodex; // never read back otherwise
    s.claudeModel = ClaudeModelChoice{QStringLiteral("claude-opus-4-1")};
    s.claudeEffort = ClaudeEffortChoice::Max;
    s.codexEffort = CodexEffortChoice::Ultra;
    s.codexModel = QStringLiteral("gpt-5.1");
    s.defaultPipelineID = QStringLiteral("pipe-1");
    s.workersMayDriveApps = false;
    s.keepAwakeWhileWorking = false;
    s.shareLinksEnabled = false;
    s.accountBrowserEnabled = false;
    s.autoRepair = false;
    s.shareErrorReports = false;
    s.claudeStandsInForCodex = true;
    s.standInMigrated = true;
    s.dictationLanguage = DictationLanguage::Ru;
    s.devLearningEnabled = true;
    s.learningProfile = QStringLiteral("knows git");
    return s;
}

TEST(AppSettings, Defaults)
{
    const AppSettings d = AppSettings::defaults(kState, std::nullopt);
    EXPECT_EQ(d.stateDirPath, kState);
    EXPECT_FALSE(d.orchestratorHomePath);
    EXPECT_EQ(d.pollSeconds, 4.0);
    EXPECT_EQ(d.askUserWaitMinutes, 60);
    EXPECT_EQ(d.reportWriter, ReportWriter::Codex);
    EXPECT_TRUE(d.claudeModel.isAutomatic());
    EXPECT_EQ(d.chatMode, ChatEngineMode::ClaudeAndCodex);
    EXPECT_EQ(d.dictationLanguage, DictationLanguage::Interface);
    EXPECT_FALSE(d.claudeStandsInForCodex);
    EXPECT_TRUE(d.standInMigrated);

    EXPECT_EQ(AppSettings::defaultStateDirPath(QStringLiteral("/home/me"), false), "/home/me/.claude/supervisor");
    EXPECT_EQ(AppSettings::defaultStateDirPath(QStringLiteral("/home/me"), true), "/home/me/.claude/supervisor-dev");
}

TEST(AppSettings, OnlyStatePathReadsAsDefaults)
{
    EXPECT_EQ(read(R"({"stateDirPath":"/srv/engine-state"})"), AppSettings::defaults(kState, std::nullopt));
}

TEST(AppSettings, RoundTripKeepsEveryField)
{
    const AppSettings s = everyFieldChanged();
    const auto bytes = s.encode();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_FALSE(bytes->contains('\n'));
    const auto back = AppSettings::decode(*bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, s);
}

TEST(AppSettings, WrittenKeysLeaveOutAbsentFields)
{
    const QJsonObject written = AppSettings::defaults(kState, std::nullopt).toJson();
    EXPECT_EQ(written.size(), 28);
    for (const char* absent : {"orchestratorHomePath", "usageSince", "usageReportedWeek", "defaultPipelineID"})
        EXPECT_FALSE(written.contains(QLatin1StringView(absent))) << absent;
    EXPECT_EQ(written.value("chatMode"), QJsonValue("claudeAndCodex"));
    EXPECT_EQ(written.value("claudeModel"), QJsonValue("auto"));
    EXPECT_EQ(everyFieldChanged().toJson().size(), 32);
}

TEST(AppSettings, OneBadFieldKeepsTheOthers)
{
    // Each stored object holds one unreadable value beside a kept opt-out.
    const struct {
        const char* json;
        std::function<bool(const AppSettings&)> check;
    } cases[] = {
        {R"({"stateDirPath":"/x","interfaceLanguage":"de","weeklyStats":false})",
         [](const AppSettings& s) { return s.interfaceLanguage == AppLanguage::System; }},
        {R"({"stateDirPath":"/x","reportWriter":"gemini","weeklyStats":false})",
         [](const AppSettings& s) { return s.reportWriter == ReportWriter::Codex; }},
        {R"({"stateDirPath":"/x","appearance":7,"weeklyStats":false})",
         [](const AppSettings& s) { return s.appearance == AppAppearance::System; }},
        {R"({"stateDirPath":"/x","usageNoticeShownAt":"yesterday","weeklyStats":false})",
         [](const AppSettings& s) { return !s.usageSince; }},
        {R"({"stateDirPath":"/x","askUserEnabled":"no","weeklyStats":false})",
         [](const AppSettings& s) { return s.askUserEnabled; }},
        {R"({"stateDirPath":"/x","claudeEffort":"ultra","weeklyStats":false})",
         [](const AppSettings& s) { return s.claudeEffort == ClaudeEffortChoice::Auto; }},
        {R"({"stateDirPath":"/x","codexEffort":"ultracode","weeklyStats":false})",
         [](const AppSettings& s) { return s.codexEffort == CodexEffortChoice::Auto; }},
        {R"({"stateDirPath":"/x","claudeModel":["opus"],"weeklyStats":false})",
         [](const AppSettings& s) { return s.claudeModel.isAutomatic(); }},
        {R"({"stateDirPath":"/x","dictationLanguage":"de","weeklyStats":false})",
         [](const AppSettings& s) { return s.dictationLanguage == DictationLanguage::Interface; }},
        {R"({"stateDirPath":"/x","usageSince":1e300,"weeklyStats":false})",
         [](const AppSettings& s) { return !s.usageSince; }},
        {R"({"stateDirPath":17,"weeklyStats":false})",
         [](const AppSettings& s) { return s.stateDirPath == kState; }},
        {R"({"weeklyStats":false})", [](const AppSettings& s) { return s.stateDirPath == kState; }},
    };
    for (const auto& c : cases) {
        const AppSettings s = read(c.json);
        EXPECT_TRUE(c.check(s)) << c.json;
        EXPECT_FALSE(s.weeklyStats) << c.json;
    }
}

TEST(AppSettings, ReadingRulesOfSingleFields)
{
    EXPECT_EQ(read(R"({"stateDirPath":"/x","chatMode":"codex"})").chatMode, ChatEngineMode::ClaudeAndCodex);
    EXPECT_EQ(read(R"({"stateDirPath":"/x","claudeModel":"opus5"})").claudeModel.rawValue, "opus");
    EXPECT_EQ(read(R"({"stateDirPath":"/x","orchestratorHomePath":null})").orchestratorHomePath, std::nullopt);
    EXPECT_EQ(read(R"({"stateDirPath":"/x","defaultPipelineID":"p"})").defaultPipelineID, QStringLiteral("p"));

    // The Codex model reaches a command line: only a clean name is kept, trimmed.
    EXPECT_EQ(read(R"({"stateDirPath":"/x","codexModel":" gpt-5 "})").codexModel, "gpt-5");
    EXPECT_EQ(read(R"({"stateDirPath":"/x","codexModel":"gpt 5"})").codexModel, QString());
    EXPECT_EQ(read(R"({"stateDirPath":"/x","codexModel":"--config=x"})").codexModel, QString());

    const QDateTime n = QDateTime::fromSecsSinceEpoch(978307200 + 1000, Qt::UTC);
    EXPECT_EQ(read(R"({"stateDirPath":"/x","usageNoticeShownAt":1000})").usageSince, n);
    EXPECT_EQ(read(R"({"stateDirPath":"/x","usageSince":1000,"usageNoticeShownAt":5})").usageSince, n);
    EXPECT_EQ(read(R"({"stateDirPath":"/x","usageSince":null,"usageNoticeShownAt":1000})").usageSince, n);
}

TEST(AppSettings, StandInSwitchNeedsTheMarker)
{
    const struct {
        const char* json;
        bool standsIn;
    } cases[] = {
        {R"({"stateDirPath":"/x","claudeStandsInForCodex":true})", false},
        {R"({"stateDirPath":"/x","claudeStandsInForCodex":true,"standInMigrated":true})", true},
        {R"({"stateDirPath":"/x","claudeStandsInForCodex":true,"standInMigrated":"yes"})", false},
        {R"({"stateDirPath":"/x","claudeStandsInForCodex":"yes","standInMigrated":true})", false},
        {R"({"stateDirPath":"/x","claudeStandsInForCodex":false,"standInMigrated":true})", false},
    };
    for (const auto& c : cases) {
        const AppSettings s = read(c.json);
        EXPECT_EQ(s.claudeStandsInForCodex, c.standsIn) << c.json;
        EXPECT_TRUE(s.standInMigrated) << c.json;
    }
}

TEST(AppSettings, ConsentIsNeverSwitchedOnByAnUnreadableValue)
{
    const struct {
        const char* json;
        bool shareUsage;
        bool shareErrorReports;
    } cases[] = {
        {R"({"stateDirPath":"/x"})", true, true},
        {R"({"stateDirPath":"/x","shareUsage":null,"shareErrorReports":null})", true, true},
        {R"({"stateDirPath":"/x","shareUsage":false,"shareErrorReports":false})", false, false},
        {R"({"stateDirPath":"/x","shareUsage":"true","shareErrorReports":1})", false, false},
        {R"({"stateDirPath":"/x","shareUsage":true,"interfaceLanguage":"de","shareErrorReports":false})", true, false},
    };
    for (const auto& c : cases) {
        const AppSettings s = read(c.json);
        EXPECT_EQ(s.shareUsage, c.shareUsage) << c.json;
        EXPECT_EQ(s.shareErrorReports, c.shareErrorReports) << c.json;
    }
}

TEST(AppSettings, NumbersAreBoundedOnReading)
{
    const struct {
        const char* value;
        double poll;
    } polls[] = {
        {"0", 1.0}, {"-5", 1.0}, {"1e-6", 1.0}, {"2.5", 2.5}, {"30", 30.0},
        {"1000", 60.0}, {"1e308", 60.0}, {"\"4\"", 4.0}, {"true", 4.0},
    };
    for (const auto& c : polls) {
        const QByteArray json = QByteArray(R"({"stateDirPath":"/x","pollSeconds":)") + c.value + "}";
        EXPECT_EQ(read(json.constData()).pollSeconds, c.poll) << c.value;
    }

    const struct {
        const char* value;
        int minutes;
    } waits[] = {
        {"0", 1}, {"-3", 1}, {"5", 5}, {"240", 240}, {"4.0", 4}, {"2.5", 60},
        {"1e12", AppSettings::kMaxAskUserWaitMinutes}, {"-1e300", 1}, {"\"30\"", 60},
    };
    for (const auto& c : waits) {
        const QByteArray json = QByteArray(R"({"stateDirPath":"/x","askUserWaitMinutes":)") + c.value + "}";
        EXPECT_EQ(read(json.constData()).askUserWaitMinutes, c.minutes) << c.value;
    }
}

TEST(AppSettings, UndecodableBytes)
{
    EXPECT_FALSE(AppSettings::decode("not json"));
    EXPECT_FALSE(AppSettings::decode("[1,2]"));
    EXPECT_FALSE(AppSettings::decode("\"text\""));
    EXPECT_TRUE(AppSettings::decode("{}"));
}

TEST(AppSettings, StatePathRepair)
{
    AppSettings s;
    s.stateDirPath = QStringLiteral(" \t\n");
    EXPECT_EQ(s.repairedStateDir(kState).stateDirPath, kState);
    // Kept trimmed, so the path in force never starts with a space.
    s.stateDirPath = QStringLiteral("  /data/engine \n");
    EXPECT_EQ(s.repairedStateDir(kState).stateDirPath, "/data/engine");
    // A folder that is missing right now (an unmounted disk) is not replaced.
    s.stateDirPath = QStringLiteral("/media/absent/engine");
    EXPECT_EQ(s.repairedStateDir(kState).stateDirPath, "/media/absent/engine");
    s.orchestratorHomePath = QStringLiteral(" /opt/engine ");
    EXPECT_EQ(s.repairedStateDir(kState).orchestratorHomePath, QStringLiteral(" /opt/engine "));
}

TEST(AppSettings, SavingANonFiniteRecordFails)
{
    AppSettings s = everyFieldChanged();
    s.pollSeconds = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(s.encode());
    EXPECT_NE(s, s);
    s.pollSeconds = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(s.encode());
}

TEST(AppSettings, StoredStatePathAlone)
{
    EXPECT_EQ(AppSettings::storedStateDirPath(R"({"stateDirPath":" /a ","pollSeconds":"x"})"), QStringLiteral(" /a "));
    EXPECT_EQ(AppSettings::storedStateDirPath(R"({"stateDirPath":3})"), std::nullopt);
    EXPECT_EQ(AppSettings::storedStateDirPath(R"(["stateDirPath"])"), std::nullopt);
    EXPECT_EQ(AppSettings::storedStateDirPath("garbage"), std::nullopt);
}

TEST(AppSettings, StateDirInForce)
{
    const QByteArray saved = qgetenv("SUPERVISOR_STATE_DIR");
    AppSettings s;
    s.stateDirPath = QStringLiteral("/from/settings");
    qputenv("SUPERVISOR_STATE_DIR", "/from/env");
    EXPECT_EQ(s.stateDirURL().toLocalFile(), "/from/env");
    qputenv("SUPERVISOR_STATE_DIR", "");
    EXPECT_EQ(s.stateDirURL().toLocalFile(), "/from/settings");
    qputenv("SUPERVISOR_STATE_DIR", saved);
}

TEST(AppSettings, FixtureSuiteName)
{
    const QString name = AppSettings::fixtureSuiteName("abc");
    EXPECT_EQ(name, "com.corvathane.settings.fixture.ba7816bf8f01cfea");
    EXPECT_EQ(name.size(), 48);
    EXPECT_NE(AppSettings::fixtureSuiteName("abc "), name);
    EXPECT_EQ(AppSettings::sha256Hex(QByteArray::fromHex("00ab0f")), (QStringList{"00", "ab", "0f"}));
}

TEST(AppSettings, ReportLanguageName)
{
    const struct {
        AppLanguage report;
        AppLanguage interface;
        const char* activeCode;
        const char* name;
    } cases[] = {
        {AppLanguage::Ru, AppLanguage::Uk, "en", "Russian"},
        {AppLanguage::En, AppLanguage::Ru, "ru", "English"},
        {AppLanguage::System, AppLanguage::Uk, "en", "Ukrainian"},
        {AppLanguage::System, AppLanguage::System, "uk-UA", "Ukrainian"},
        {AppLanguage::System, AppLanguage::System, "RU", "Russian"},
        {AppLanguage::System, AppLanguage::System, "de", "English"},
        {AppLanguage::System, AppLanguage::System, "", "English"},
    };
    for (const auto& c : cases) {
        AppSettings s;
        s.reportLanguage = c.report;
        s.interfaceLanguage = c.interface;
        EXPECT_EQ(s.reportLanguageName(QString::fromLatin1(c.activeCode)), c.name) << c.activeCode;
    }
}

TEST(AppSettings, PeerModeWord)
{
    EXPECT_EQ(AppSettings::peerModeWord(ChatEngineMode::ClaudeAndCodex), "adaptive_peer");
    EXPECT_EQ(AppSettings::peerModeWord(ChatEngineMode::Claude), "legacy");
    EXPECT_EQ(AppSettings::peerModeWord(ChatEngineMode::Codex), "legacy");
}

TEST(AppSettings, CarryOverTakesNineteenFieldsFromTheLiveRecord)
{
    using Same = std::function<bool(const AppSettings&, const AppSettings&)>;
#define FIELD(name) {#name, [](const AppSettings& a, const AppSettings& b) { return a.name == b.name; }}
    const std::vector<std::pair<const char*, Same>> fromLive = {
        FIELD(appearance), FIELD(interfaceLanguage), FIELD(reportLanguage), FIELD(dictationLanguage),
        FIELD(reportWriter), FIELD(claudeModel), FIELD(claudeEffort), FIELD(codexModel), FIELD(codexEffort),
        FIELD(claudeStandsInForCodex), FIELD(workersMayDriveApps), FIELD(accountBrowserEnabled),
        FIELD(autoRepair), FIELD(shareErrorReports), FIELD(weeklyStats), FIELD(shareUsage), FIELD(usageSince),
        FIELD(usageReportedWeek), FIELD(devLearningEnabled),
    };
    const std::vector<std::pair<const char*, Same>> fromDraft = {
        FIELD(stateDirPath), FIELD(orchestratorHomePath), FIELD(pollSeconds), FIELD(askUserEnabled),
        FIELD(askUserWaitMinutes), FIELD(foremanLive), FIELD(limitsCollapsed), FIELD(chatMode),
        FIELD(defaultPipelineID), FIELD(keepAwakeWhileWorking), FIELD(shareLinksEnabled), FIELD(standInMigrated),
        FIELD(learningProfile),
    };
#undef FIELD
    ASSERT_EQ(fromLive.size() + fromDraft.size(), 32u);

    AppSettings live = everyFieldChanged();
    live.chatMode = ChatEngineMode::Codex;
    live.standInMigrated = false;
    const AppSettings draft = AppSettings::defaults(kState, std::nullopt);
    const AppSettings carried = live.carryOver(draft);
    for (const auto& [name, same] : fromLive) {
        ASSERT_FALSE(same(live, draft)) << name;
        EXPECT_TRUE(same(carried, live)) << name;
    }
    for (const auto& [name, same] : fromDraft) {
        ASSERT_FALSE(same(live, draft)) << name;
        EXPECT_TRUE(same(carried, draft)) << name;
    }
}

} // namespace
