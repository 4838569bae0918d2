#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every fixed text of the picker, its panel and its menu items has its Ukrainian and Russian.
TEST(PickerTexts, EveryTextHasItsUkrainianAndRussian)
{
    struct Table {
        const char* folder;
        const char* table;
    };
    for (const Table& t : {Table{"src/pipelines/picker", "pipelines_picker"},
                           Table{"src/pipelines/views/picker", "pipelines_views_picker"}}) {
        const QStringList keys = uiTextKeys(QString::fromLatin1(t.folder));
        ASSERT_FALSE(keys.isEmpty()) << t.folder;
        for (const char* language : {"uk", "ru"}) {
            SCOPED_TRACE(std::string(t.table) + "_" + language);
            EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/%1_%2.qm").arg(QString::fromLatin1(t.table),
                                                                             QString::fromLatin1(language)),
                                       keys),
                      QStringList());
        }
    }
}

} // namespace
} // namespace orvane::test
