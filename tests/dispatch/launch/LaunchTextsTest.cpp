#include "support/TestSupport.h"

#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every interface text of the launch has its Ukrainian and Russian wording.
TEST(LaunchTexts, TablesAreComplete)
{
    const QStringList keys = uiTextKeys(QStringLiteral("src/dispatch/launch"));
    ASSERT_GE(keys.size(), 20);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/launch_%1.qm").arg(QString::fromLatin1(language)), keys), QStringList())
            << language;
}

// Here the texts that name the Mac's settings read as they should on this system.
TEST(LaunchTexts, TheEnglishTableRewordsMacTexts)
{
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/i18n/launch_en.qm")));
    int reworded = 0;
    for (const QString& key : uiTextKeys(QStringLiteral("src/dispatch/launch"))) {
        if (!key.contains(QStringLiteral("System Settings")) && !key.contains(QStringLiteral("macOS")))
            continue;
        const QString text = english.translate("orvane", key.toUtf8().constData());
        EXPECT_FALSE(text.isEmpty()) << key.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("System Settings")) || text.contains(QStringLiteral("macOS"))) << key.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("%@")), key.count(QStringLiteral("%@")));
        ++reworded;
    }
    EXPECT_EQ(reworded, 2);
}

} // namespace
} // namespace orvane::test
