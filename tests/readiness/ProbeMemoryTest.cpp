#include "readiness/ProbeMemory.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QSettings>

using namespace orvane;
using namespace orvane::test;

namespace {

// 2001-01-01 plus the seconds given.
QDateTime sinceReference(double seconds) { return ProbeMemory::fromStoredSeconds(seconds); }

struct MemoryFile {
    QString path = makeTempDir(QStringLiteral("memory-") + QString::number(qint64(this), 16)) + QStringLiteral("/defaults.ini");
    QSettings settings{path, QSettings::IniFormat};

    void store(const QByteArray& json) { settings.setValue(QString::fromLatin1(ProbeMemory::kDefaultsKey), json); }
    [[nodiscard]] QJsonObject stored()
    {
        return QJsonDocument::fromJson(settings.value(QString::fromLatin1(ProbeMemory::kDefaultsKey)).toByteArray()).object();
    }
};

} // namespace

TEST(ProbeMemoryTest, IsStoredAsJsonWithSecondsSince2001)
{
    ProbeMemory memory;
    memory.recordReady({QStringLiteral("claude-auth"), QStringLiteral("Claude answers"), QStringLiteral("detail"),
                        std::nullopt, sinceReference(788'918'400.25)});
    memory.recordReady({QStringLiteral("codex-auth"), QStringLiteral("Codex answers"), QStringLiteral("d"),
                        QStringLiteral("seen"), sinceReference(10)});
    memory.recordFailure(QStringLiteral("codex-auth"), sinceReference(20.5));
    MemoryFile file;
    const QVariantMap values = memory.storedValues();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        file.settings.setValue(it.key(), it.value());

    const QJsonObject stored = file.stored();
    EXPECT_EQ(keysOf(stored), (QStringList{"failedAt", "verdicts"}));
    const QJsonObject claude = stored.value(QLatin1String("verdicts")).toObject().value(QLatin1String("claude-auth")).toObject();
    EXPECT_EQ(keysOf(claude), (QStringList{"at", "detailKey", "id", "titleKey"})) << "no evidence key without evidence";
    EXPECT_DOUBLE_EQ(claude.value(QLatin1String("at")).toDouble(), 788'918'400.25);
    EXPECT_FALSE(stored.value(QLatin1String("verdicts")).toObject().contains(QLatin1String("codex-auth")))
        << "a failure removes the verdict";
    EXPECT_DOUBLE_EQ(stored.value(QLatin1String("failedAt")).toObject().value(QLatin1String("codex-auth")).toDouble(), 20.5);
    EXPECT_EQ(ProbeMemory::fromStoredSeconds(788'918'400), QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc()));

    EXPECT_EQ(ProbeMemory::load(file.settings), memory);
}

TEST(ProbeMemoryTest, AStoredValueThatDoesNotDecodeStartsEmptyAndStaysUntilTheNextSave)
{
    const char* bad[] = {
        R"({"verdicts": {}})",
        R"({"failedAt": {}})",
        R"({"verdicts": {"claude-auth": {"id": "claude-auth", "titleKey": "t", "at": 1}}, "failedAt": {}})",
        R"({"verdicts": {}, "failedAt": {"claude-auth": "yesterday"}})",
        R"({"verdicts": [], "failedAt": {}})",
        "not json",
    };
    for (const char* text : bad) {
        MemoryFile file;
        file.store(QByteArray(text));
        EXPECT_EQ(ProbeMemory::load(file.settings), ProbeMemory{}) << text;
        EXPECT_EQ(file.settings.value(QString::fromLatin1(ProbeMemory::kDefaultsKey)).toByteArray(), QByteArray(text));
    }
    MemoryFile empty;
    EXPECT_EQ(ProbeMemory::load(empty.settings), ProbeMemory{});
    EXPECT_FALSE(ProbeMemory{}.oldestVerdict({QStringLiteral("claude-auth"), QStringLiteral("codex-auth")}));
}

TEST(ProbeMemoryTest, AVerdictAnswersForADayFromItsProbesStart)
{
    ProbeMemory memory;
    const QDateTime start = sinceReference(1'000'000);
    memory.recordReady({QStringLiteral("claude-auth"), QStringLiteral("t"), QStringLiteral("d"), std::nullopt, start});
    memory.recordReady({QStringLiteral("codex-auth"), QStringLiteral("t"), QStringLiteral("d"), std::nullopt, start.addSecs(30)});
    EXPECT_EQ(memory.oldestVerdict({QStringLiteral("claude-auth"), QStringLiteral("codex-auth")}), start);
    EXPECT_FALSE(memory.oldestVerdict({QStringLiteral("claude-auth"), QStringLiteral("gh")}));

    EXPECT_TRUE(memory.freshVerdict(QStringLiteral("claude-auth"), start.addSecs(86'399)));
    EXPECT_TRUE(memory.freshVerdict(QStringLiteral("claude-auth"), start.addMSecs(86'399'999)));
    EXPECT_FALSE(memory.freshVerdict(QStringLiteral("claude-auth"), start.addSecs(86'400)));
    EXPECT_TRUE(memory.freshVerdict(QStringLiteral("claude-auth"), start.addSecs(-3600))) << "a verdict from the future is shown";
    EXPECT_FALSE(memory.freshVerdict(QStringLiteral("gh"), start));
}
