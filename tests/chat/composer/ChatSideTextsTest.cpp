#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every interface text of the composer, the inspector and the gallery has its Ukrainian and
// Russian wording, counted ones included.
TEST(ChatSideTexts, TablesAreComplete)
{
    QStringList keys;
    for (const char* folder : {"src/chat/composer", "src/chat/inspector", "src/chat/gallery"})
        keys += orvane::test::uiTextKeys(QString::fromLatin1(folder));
    ASSERT_GE(keys.size(), 5);
    keys << QStringLiteral("%lld frames") << QStringLiteral("%lld files");
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(orvane::test::untranslatedKeys(QStringLiteral(":/i18n/chat_side_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane::test
