#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace orvane::test;

// Every text the phone link shows or sends has its Ukrainian and Russian wording, in the
// endpoint's table or the panel's.
TEST(PhoneLinkTexts, EveryTextHasUkrainianAndRussian)
{
    const QStringList keys = uiTextKeys(QStringLiteral("src/phonelink"));
    ASSERT_GE(keys.size(), 30);
    for (const char* language : {"uk", "ru"}) {
        const QString code = QString::fromLatin1(language);
        const QStringList core = untranslatedKeys(QStringLiteral(":/i18n/phonelink_%1.qm").arg(code), keys);
        const QStringList views = untranslatedKeys(QStringLiteral(":/i18n/phonelink_views_%1.qm").arg(code), keys);
        QStringList missing;
        for (const QString& key : core) {
            if (views.contains(key))
                missing.append(key);
        }
        EXPECT_EQ(missing.join(QLatin1Char('\n')).toStdString(), "") << language;
    }
}
