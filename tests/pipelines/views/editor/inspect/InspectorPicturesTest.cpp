#include "pipelines/views/editor/inspect/ChecksInspector.h"
#include "pipelines/views/editor/inspect/StepInspector.h"

#include "editor/inspect/InspectFixtures.h"
#include "kit/Theme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

// Pictures of the inspectors for a person to look at, in English and Ukrainian, light and
// dark: a step with its settings, problems, prompt and connections, a selected loop, the
// pipeline with nothing selected, and the checks. Taken only when ORVANE_INSPECTOR_PICTURES
// names a folder.
TEST(InspectorPictures, TheInspectorsInEnglishAndUkrainian)
{
    const QString out = qEnvironmentVariable("ORVANE_INSPECTOR_PICTURES");
    if (out.isEmpty())
        GTEST_SKIP() << "ORVANE_INSPECTOR_PICTURES is not set";
    QDir().mkpath(out);

    PipelineDocument document = editorDocument(
        {inspectNode(u"work"_s, u"agent.claude"_s), inspectNode(u"check"_s, u"gate.review"_s), inspectNode(u"scan"_s, u"prep.scan"_s)},
        {editorEdge(u"scan.out"_s, u"work.in"_s), editorEdge(u"work.out"_s, u"check.in"_s),
         loopEdge(u"check.fail"_s, u"work.feedback"_s, 3)});
    document.nodes[0].title = u"Build the feature"_s;
    document.nodes[0].params = QJsonObject{{u"auto"_s, true}, {u"limit"_s, 3}};
    document.nodes[2].prompt = u"Read {{TASK}} and list the files it touches.\nKeep it short."_s;
    document.description = u"Claude writes, an independent check reviews, and failures go back with the findings."_s;
    PipelineValidation validation;
    validation.issues = {
        PipelineIssue{u"error"_s, u"e"_s, PipelineText{u"Перевірка не має рецензента"_s, u"The check has no reviewer"_s}, u"check"_s, std::nullopt},
        PipelineIssue{u"warning"_s, u"w"_s, PipelineText{u"Межа не задана"_s, u"No limit is set for the worker"_s}, u"work"_s, std::nullopt},
        PipelineIssue{u"info"_s, u"i"_s, PipelineText{u"Зв’язок без типу"_s, u"A connection carries no type"_s}, std::nullopt, 1}};
    validation.guarantees = {PipelineGuarantee{u"r"_s, PipelineText{u"Незалежне рев’ю"_s, u"Independent review"_s}, u"ok"_s},
                             PipelineGuarantee{u"t"_s, PipelineText{u"Тести не запускаються"_s, u"Tests are not run"_s}, u"warn"_s}};
    validation.needs = {u"codex"_s, u"gh"_s};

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
        const QLocale before;
        QLocale::setDefault(QLocale(language));
        for (const AppAppearance appearance : {AppAppearance::Light, AppAppearance::Dark}) {
            kit::Theme::shared().setAppearance(appearance);
            kit::Theme::shared().applyTo(*qApp);
            const QString look = appearance == AppAppearance::Dark ? u"dark"_s : u"light"_s;
            const auto picture = [&](const QString& name, const std::function<void(PipelineEditorState&)>& select) {
                Inspected editor(document, u"user"_s, inspectRegistry(), validation);
                QWidget frame;
                frame.setAutoFillBackground(true);
                auto* layout = new QHBoxLayout(&frame);
                layout->setContentsMargins(13, 13, 13, 13);
                auto* step = new StepInspector(*editor.state, &frame);
                layout->addWidget(step, 1);
                auto* checks = new ChecksInspector(*editor.state, &frame);
                layout->addWidget(checks, 1);
                select(*editor.state);
                if (!editor.model.promptAsks.empty())
                    editor.model.answerPrompt(0, u"You are the worker. Do the task, test it, and say what you changed."_s);
                frame.resize(720, 900);
                frame.show();
                QCoreApplication::processEvents();
                frame.grab().save(out + u"/inspector-"_s + name + u'-' + language + u'-' + look + u".png"_s);
            };
            picture(u"step"_s, [](PipelineEditorState& s) { s.setSelection(u"work"_s); });
            picture(u"scan"_s, [](PipelineEditorState& s) { s.setSelection(u"scan"_s); });
            picture(u"loop"_s, [](PipelineEditorState& s) { s.setSelectedEdge(u"check.fail>work.feedback"_s); });
            picture(u"pipeline"_s, [](PipelineEditorState&) {});
        }
        QLocale::setDefault(before);
        for (const auto& table : tables)
            QCoreApplication::removeTranslator(table.get());
    }
    kit::Theme::shared().setAppearance(AppAppearance::System);
}

} // namespace
} // namespace orvane::test
