/*
 * Draws one pipeline with the canvas widget and saves it as PNG files, one at full size and one at
 * 70 % for each pair of language and appearance, eight in a full run. The registry, document and
 * findings are prepared once, and each pass builds a new editor and canvas from them, so no
 * selection or pulled wire carries over. Translators, default locale, theme and palette belong to
 * the whole application and are set before the canvas of a pass is built. The checks cover
 * loading, showing and saving; how the pictures look is left to the viewer.
 */
#include "pipelines/views/editor/canvas/PipelineCanvas.h"

#include "editor/canvas/CanvasFixtures.h"
#include "kit/Theme.h"
#include "pipelines/editor/canvas/CanvasGeometry.h"
#include "pipelines/editor/canvas/PipelineCanvasGestures.h"
#include "pipelines/views/editor/canvas/PipelineCanvasServices.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

class NoPicker final : public PipelineCanvasServices {
public:
    QWidget* modulePicker(const PipelineRegistry*, std::function<void(const QString&)>, QWidget* parent) override
    {
        return new QWidget(parent);
    }
};

// Pictures of the canvas for a person to look at, in English and Ukrainian, light and dark:
// the engine's review team over its own registry, with a step the engine cannot run yet, one
// whose module is unknown, a finding of each kind, a selected step and a wire being pulled.
// Taken only when ORVANE_CANVAS_PICTURES names a folder (run it under xvfb-run with
// QT_QPA_PLATFORM=xcb for the desktop's fonts).
TEST(PipelineCanvasPictures, TheCanvasInBothLanguagesAndAppearances)
{
    const QString out = qEnvironmentVariable("ORVANE_CANVAS_PICTURES");
    if (out.isEmpty())
        GTEST_SKIP() << "ORVANE_CANVAS_PICTURES is not set";
    // Creates missing parent folders too; a folder that cannot be made shows up later as failed
    // saves.
    QDir().mkpath(out);
    const QString engine = qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/resources/engine/pipelines"_s;
    auto registry = PipelineRegistry::fromJson(QJsonDocument::fromJson(readFile(engine + u"/registry.json"_s)).object());
    ASSERT_TRUE(registry.has_value());
    PipelineModuleSpec voice;
    voice.cat = u"later"_s;
    voice.t = PipelineText{u"Голосовий запит"_s, u"Voice request"_s};
    voice.outPorts = {canvasPort(u"task"_s, u"task"_s)};
    registry->modules.emplace(u"later.voice"_s, voice);
    auto document = PipelineDocument::fromJson(QJsonDocument::fromJson(readFile(engine + u"/builtin/review-team.json"_s)).object());
    ASSERT_TRUE(document.has_value());
    document->builtin.reset();
    document->nodes.push_back(canvasNode(u"voice"_s, u"later.voice"_s, 40, 300));
    document->nodes.push_back(canvasNode(u"mystery"_s, u"lab.mystery"_s, 480, 300));
    PipelineValidation validation;
    // The id after the two wordings names the step a finding is against, so the loaded pipeline
    // needs steps called work and report.
    validation.issues = {
        {u"error"_s, u"no-input"_s, {u"Кроку бракує завдання"_s, u"The step has no task"_s}, u"work"_s, std::nullopt},
        {u"warning"_s, u"slow"_s, {u"Це може тривати довго"_s, u"This may take long"_s}, u"report"_s, std::nullopt},
    };

    const QLocale locale;
    // Runs on an early return from a failed ASSERT as well, so later tests get their locale and
    // the light appearance back.
    const auto restore = qScopeGuard([&] {
        QLocale::setDefault(locale);
        kit::Theme::shared().setAppearance(AppAppearance::Light);
    });
    for (const QString& language : {u"en"_s, u"uk"_s}) {
        // Installing a translator does not hand over ownership, so this vector keeps the tables
        // alive while the canvas is drawn.
        std::vector<std::unique_ptr<QTranslator>> tables;
        for (const QString& name : QDir(u":/i18n"_s).entryList(QDir::Files)) {
            // For uk this takes model_uk.qm and skips a name ending in _ru.qm.
            if (!name.endsWith(u'_' + language + u".qm"_s))
                continue;
            auto table = std::make_unique<QTranslator>();
            if (table->load(u":/i18n/"_s + name)) {
                QCoreApplication::installTranslator(table.get());
                tables.push_back(std::move(table));
            }
        }
        QLocale::setDefault(QLocale(language));
        for (const AppAppearance appearance : {AppAppearance::Light, AppAppearance::Dark}) {
            kit::Theme::shared().setAppearance(appearance);
            QApplication::setPalette(kit::Theme::palette(kit::Theme::shared().scheme()));
            CanvasEditor editor(*document);
            editor.model.registry = *registry;
            editor.model.stored->validation = validation;
            // The editor already exists with its state, so the registry and findings put into the
            // model reach it through this load.
            editor.state->load(editor.model);
            NoPicker picker;
            PipelineCanvas canvas(*editor.state, *registry, picker);
            canvas.resize(1040, 560);
            canvas.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
            // Set after showing, because a canvas fits its pipeline to the view when first shown
            // and may have chosen a smaller zoom.
            canvas.gestures().setZoom(1.0);
            canvas.gestures().selectNode(u"review"_s);
            // A wire pulled from the voice request towards the worker's inputs.
            const PipelineNode& from = *editor.state->doc()->nodeWithID(u"voice");
            const QPointF start = pipelinecanvas::outputPortPoint(from, u"task", &*registry, 1);
            // Starting on the output dot makes the drag pull a wire instead of moving the card;
            // the end lies 40 right and 120 up.
            canvas.gestures().cardDragChanged(u"voice"_s, start, start + QPointF(40, -120));
            const QString name = u"canvas-"_s + language + (appearance == AppAppearance::Dark ? u"-dark"_s : u"-light"_s);
            EXPECT_TRUE(canvas.grab().save(out + u'/' + name + u".png"_s));
            // Let go back at the dot, so the gesture is over before the 70 % picture.
            canvas.gestures().cardDragEnded(u"voice"_s, start);
            canvas.gestures().setZoom(0.7);
            EXPECT_TRUE(canvas.grab().save(out + u'/' + name + u"-70.png"_s));
        }
        for (const auto& table : tables)
            QCoreApplication::removeTranslator(table.get());
    }
}

} // namespace
} // namespace orvane::test
