#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every interface text of the core area has its Ukrainian and Russian wording.
TEST(CoreTexts, TablesAreComplete)
{
    const QStringList keys = orvane::test::uiTextKeys(QStringLiteral("src/core"));
    ASSERT_GE(keys.size(), 1);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(orvane::test::untranslatedKeys(QStringLiteral(":/i18n/core_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

// The core's texts that name the Mac read as they should on this system.
TEST(CoreTexts, TheEnglishTableRewordsMacTexts)
{
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/i18n/core_en.qm")));
    const QRegularExpression mac(QStringLiteral("\\bMac\\b|macOS|System Settings"));
    int reworded = 0;
    for (const QString& key : orvane::test::uiTextKeys(QStringLiteral("src/core/services"))) {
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
