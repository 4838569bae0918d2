/*
 * Scans the review sources for text keys and expects the uk and ru tables to translate them all;
 * the floor of 15 keeps an empty scan from passing.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace orvane::test;

TEST(ReviewTexts, TablesAreComplete)
{
    const QStringList keys = uiTextKeys(QStringLiteral("src/dispatch/review"));
    ASSERT_GE(keys.size(), 15);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/dispatch_review_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}
