#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every text the automation request folder answers agents with has its Ukrainian and Russian
// wording in the table of its own.
TEST(AutomationRequestTexts, TablesAreComplete)
{
    const QStringList keys = uiTextKeys(QStringLiteral("src/automations/requests"));
    ASSERT_GE(keys.size(), 20);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/automation_requests_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

// The texts that name the Mac read as they should on this system.
TEST(AutomationRequestTexts, TheEnglishTableRewordsMacTexts)
{
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/i18n/automation_requests_en.qm")));
    const QRegularExpression mac(QStringLiteral("\\bMac\\b|macOS|System Settings"));
    int reworded = 0;
    for (const QString& key : uiTextKeys(QStringLiteral("src/automations/requests"))) {
        if (!key.contains(mac) || !key.startsWith(QStringLiteral("--reads")))
            continue;
        const QString text = english.translate("orvane", key.toUtf8().constData());
        EXPECT_FALSE(text.isEmpty()) << key.toStdString();
        EXPECT_FALSE(text.contains(mac)) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("%@")), key.count(QStringLiteral("%@")));
        ++reworded;
    }
    EXPECT_EQ(reworded, 1);
}

} // namespace
} // namespace orvane::test
