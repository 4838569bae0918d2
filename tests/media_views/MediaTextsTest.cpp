#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every interface text of dictation and the web preview has its Ukrainian and Russian wording.
TEST(MediaTexts, TablesAreComplete)
{
    struct Table {
        const char* folder;
        const char* table;
    };
    for (const Table& t : {Table{"src/media", "media"}, Table{"src/media/views", "media_views"}}) {
        QStringList keys = uiTextKeys(QString::fromLatin1(t.folder));
        // The views keep a table of their own.
        if (QLatin1String(t.table) == QLatin1String("media"))
            for (const QString& viewKey : uiTextKeys(QStringLiteral("src/media/views")))
                keys.removeAll(viewKey);
        ASSERT_FALSE(keys.isEmpty()) << t.folder;
        for (const char* language : {"uk", "ru"})
            EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/%1_%2.qm").arg(QString::fromLatin1(t.table),
                                                                            QString::fromLatin1(language)),
                                       keys),
                      QStringList())
                << t.table << " " << language;
    }
}

} // namespace
} // namespace orvane::test
