// Every text the sharing sheets show has its Ukrainian and Russian wording.
#include "pipelines/sharing/ImportPreviewReading.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(SharingTexts, EveryTextHasUkrainianAndRussian)
{
    QStringList logic = test::uiTextKeys(QStringLiteral("src/pipelines/sharing"));
    for (const auto look : {importpreview::VerdictLook::Passed, importpreview::VerdictLook::Rejected, importpreview::VerdictLook::Caution})
        logic << QString::fromUtf8(importpreview::verdictTitle(look));
    const QStringList views = test::uiTextKeys(QStringLiteral("src/pipelines/views/sharing"));
    ASSERT_GE(logic.size(), 10);
    ASSERT_GE(views.size(), 20);
    for (const char* language : {"uk", "ru"}) {
        const QString suffix = QStringLiteral("_%1.qm").arg(QString::fromLatin1(language));
        EXPECT_EQ(test::untranslatedKeys(QStringLiteral(":/i18n/pipelines_sharing") + suffix, logic).join('\n').toStdString(), "")
            << language;
        EXPECT_EQ(test::untranslatedKeys(QStringLiteral(":/i18n/pipelines_views_sharing") + suffix, views).join('\n').toStdString(), "")
            << language;
    }
}

} // namespace
} // namespace orvane
