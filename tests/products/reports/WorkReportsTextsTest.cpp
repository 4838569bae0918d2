#include "support/TestSupport.h"

#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// The reports' texts, and the ones worded by a number, have their Ukrainian and Russian wording.
TEST(WorkReportsTexts, TablesAreComplete)
{
    QStringList keys = uiTextKeys(QStringLiteral("src/products/reports"));
    // The keys as the sources spell them: a line break is written "\\n" there.
    keys.replaceInStrings(QStringLiteral("\\n"), QStringLiteral("\n"));
    ASSERT_GE(keys.size(), 20);
    keys << QStringLiteral("%lld of %lld streams produced a result.") << QStringLiteral("%lld failed — each one says why below.")
         << QStringLiteral("%lld had not finished when this was written.")
         << QStringLiteral("%lld more were asked for and never started.")
         << QStringLiteral("%lld older finished tasks are not shown.") << QStringLiteral("%lld files changed, +%lld −%lld");
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/workreports_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
    // English words the counted sentences by their number too.
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/i18n/workreports_en.qm")));
    EXPECT_EQ(english.translate("orvane", "%lld older finished tasks are not shown.", nullptr, 1),
              QStringLiteral("%lld older finished task is not shown."));
    EXPECT_EQ(english.translate("orvane", "%lld older finished tasks are not shown.", nullptr, 3),
              QStringLiteral("%lld older finished tasks are not shown."));
}

} // namespace
} // namespace orvane::test
