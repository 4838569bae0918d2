#include "pipelines/views/editor/palette/ModulePalette.h"

#include "pipelines/editor/palette/ModulePaletteListing.h"
#include "pipelines/views/editor/palette/ModuleCategoryMark.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScopeGuard>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

// Pictures of the palette for a person to look at, in English and Ukrainian, over the engine's
// own registry with one module still to come: as it opens, and narrowed by a search.
// Taken only when ORVANE_PALETTE_PICTURES names a folder (run it under xvfb-run with
// QT_QPA_PLATFORM=xcb for the desktop's fonts).
TEST(ModulePalettePictures, ThePaletteInEnglishAndUkrainian)
{
    const QString out = qEnvironmentVariable("ORVANE_PALETTE_PICTURES");
    if (out.isEmpty())
        GTEST_SKIP() << "ORVANE_PALETTE_PICTURES is not set";
    QDir().mkpath(out);
    const QByteArray bytes =
        readFile(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/resources/engine/pipelines/registry.json"_s);
    auto registry = PipelineRegistry::fromJson(QJsonDocument::fromJson(bytes).object());
    ASSERT_TRUE(registry.has_value());
    PipelineModuleSpec voice;
    voice.cat = u"later"_s;
    voice.t = PipelineText{u"Голосовий запит"_s, u"Voice request"_s};
    voice.d = PipelineText{u"Запуск голосом"_s, u"Starts from your voice"_s};
    registry->modules.emplace(u"later.voice"_s, voice);
    // And one the engine wrote without its phase: listed as broken among the checks.
    const QJsonObject unreadable{{u"t"_s, QJsonObject{{u"uk"_s, u"Нова перевірка"_s}, {u"en"_s, u"New check"_s}}},
                                 {u"cat"_s, u"gate"_s}, {u"v"_s, u"1"_s}, {u"exec"_s, true}};
    registry->broken.emplace(u"gate.new"_s, PipelineBrokenModule{unreadable, PipelineModuleSpec::fromJson(unreadable).error().text()});

    // The category symbols large, where a stroke out of place shows.
    QImage symbols(8 * 56, 56, QImage::Format_ARGB32_Premultiplied);
    symbols.fill(Qt::white);
    {
        QPainter painter(&symbols);
        int x = 0;
        for (const QString& category : modulepalette::categories()) {
            kit::paintSymbol(painter, moduleCategorySymbol(category), QRectF(x + 4, 4, 48, 48), Qt::black);
            x += 56;
        }
    }
    EXPECT_TRUE(symbols.save(out + u"/palette-symbols.png"_s));

    const QLocale before;
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    for (const QString& language : {u"en"_s, u"uk"_s}) {
        std::vector<std::unique_ptr<QTranslator>> tables;
        for (const QString& name : QDir(u":/i18n"_s).entryList(QDir::Files)) {
            if (!name.endsWith(u'_' + language + u".qm"_s))
                continue;
            auto table = std::make_unique<QTranslator>();
            if (table->load(u":/i18n/"_s + name)) {
                QCoreApplication::installTranslator(table.get());
                tables.push_back(std::move(table));
            }
        }
        QLocale::setDefault(QLocale(language));
        for (const QString& query : {QString(), u"check"_s}) {
            ModulePalette palette(*registry);
            palette.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette));
            QTest::keyClicks(palette.searchField(), query);
            // The hidden rows give up their room once the layout has run.
            QCoreApplication::processEvents();
            const QString name = u"palette-"_s + language + (query.isEmpty() ? QString() : u"-search"_s) + u".png"_s;
            EXPECT_TRUE(palette.grab().save(out + u'/' + name));
        }
        for (const auto& table : tables)
            QCoreApplication::removeTranslator(table.get());
    }
}

} // namespace
} // namespace orvane::test
