#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every text the canvas's widgets show has a Ukrainian and a Russian wording.
TEST(PipelineCanvasTexts, EveryTextHasUkrainianAndRussian)
{
    const QStringList keys = uiTextKeys(QStringLiteral("src/pipelines/views/editor/canvas"));
    ASSERT_GE(keys.size(), 5);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/pipelines_views_editor_canvas_%1.qm").arg(QString::fromLatin1(language)), keys)
                      .join(QLatin1Char('\n'))
                      .toStdString(),
                  "")
            << language;
}

} // namespace
} // namespace orvane::test
