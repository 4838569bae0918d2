// Every text the work after a run shows has its Ukrainian and Russian translations.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(AfterRunTexts, EveryLanguageTableHoldsEveryKey)
{
    QStringList keys;
    for (const char* folder : {"closing", "merge", "sweep", "reports", "continuation", "chatcopies"})
        keys += orvane::test::uiTextKeys(QStringLiteral("src/automations/") + QString::fromLatin1(folder));
    keys.removeDuplicates();
    EXPECT_GE(keys.size(), 10);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(orvane::test::untranslatedKeys(
                      QStringLiteral(":/i18n/automations_after_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}
