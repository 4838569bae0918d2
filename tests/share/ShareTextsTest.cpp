#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace orvane::test;

// Every notice the share server answers with has its Ukrainian and Russian wording.
TEST(ShareTexts, EveryTextHasUkrainianAndRussian)
{
    const QStringList keys = uiTextKeys(QStringLiteral("src/share"));
    ASSERT_GE(keys.size(), 19);
    for (const char* language : {"uk", "ru"}) {
        const QStringList missing =
            untranslatedKeys(QStringLiteral(":/i18n/share_%1.qm").arg(QString::fromLatin1(language)), keys);
        EXPECT_EQ(missing.join(QLatin1Char('\n')).toStdString(), "") << language;
    }
}
