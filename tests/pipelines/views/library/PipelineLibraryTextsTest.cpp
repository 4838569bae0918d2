#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every text the library and its sheet show has a Ukrainian and a Russian wording.
TEST(PipelineLibraryTextsTest, EveryTextHasUkrainianAndRussian)
{
    struct Table {
        const char* folder;
        const char* table;
    };
    for (const Table& t : {Table{"src/pipelines/library", "pipelines_library"},
                           Table{"src/pipelines/views/library", "pipelines_views_library"}}) {
        const QStringList keys = uiTextKeys(QString::fromLatin1(t.folder));
        ASSERT_GE(keys.size(), 5) << t.folder;
        for (const char* language : {"uk", "ru"})
            EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/%1_%2.qm").arg(QString::fromLatin1(t.table), QString::fromLatin1(language)), keys)
                          .join(QLatin1Char('\n'))
                          .toStdString(),
                      "")
                << t.folder << " " << language;
    }
}

} // namespace
} // namespace orvane::test
