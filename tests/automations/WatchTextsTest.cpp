#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace {

TEST(WatchTexts, TablesAreComplete)
{
    QStringList keys;
    for (const char* folder : {"src/automations/sources", "src/automations/watches"})
        keys += uiTextKeys(QString::fromLatin1(folder));
    keys.removeDuplicates();
    ASSERT_GE(keys.size(), 10);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/automations_watches_%1.qm").arg(QString::fromLatin1(language)),
                                   keys),
                  QStringList())
            << language;
}

} // namespace
