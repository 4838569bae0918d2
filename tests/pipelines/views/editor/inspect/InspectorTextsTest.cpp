#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every fixed text of the editor's views has its Ukrainian and Russian in one of their tables.
TEST(InspectorTexts, EveryTextHasItsUkrainianAndRussian)
{
    const QStringList keys = uiTextKeys(QStringLiteral("src/pipelines/views/editor"));
    ASSERT_FALSE(keys.isEmpty());
    for (const char* language : {"uk", "ru"}) {
        SCOPED_TRACE(language);
        const QString suffix = QStringLiteral("_%1.qm").arg(QString::fromLatin1(language));
        const QStringList tables =
            QDir(QStringLiteral(":/i18n")).entryList({QStringLiteral("pipelines_views_editor*") + suffix});
        ASSERT_FALSE(tables.isEmpty());
        QStringList missing = keys;
        for (const QString& table : tables)
            missing = untranslatedKeys(QStringLiteral(":/i18n/") + table, missing);
        EXPECT_EQ(missing, QStringList());
    }
}

} // namespace
} // namespace orvane::test
