// The support header leans on these being known already.
#include "engine/client/SupervisorClient.h"
#include "persistence/ProductsStore.h"

#include "RunTestSupport.h"

#include "core/Route.h"
#include "kit/RunStrip.h"
#include "model/run/RunGraph.h"
#include "model/run/RunStates.h"
#include "products/inspector/ProductInspector.h"
#include "products/inspector/views/InspectorPanel.h"
#include "products/inspector/views/run/RunSection.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QLabel>
#include <QTranslator>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

// The three actions do nothing and both queries answer true, so the panel is built as for a user
// who may add resources and open the pipeline, while nothing outside the test is touched.
class RealRunViews final : public InspectorViewNeighbours {
public:
    void revealFolder(const QString&) override {}
    void openInEditor(const QString&) override {}
    void addResources(const QUuid&) override {}
    [[nodiscard]] bool canAddResources() const override { return true; }
    [[nodiscard]] bool canOpenPipeline() const override { return true; }
};

// Reads a fixture from the source tree, so ORVANE_SOURCE_DIR has to name its root. A file that
// can't be opened is recorded as a failure without stopping the test: the caller then gets an
// empty array, and its own check on the parsed document decides whether to go on.
QByteArray engineRunFixture(const QString& name)
{
    QFile file(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/tests/fixtures/run-events/"_s + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// The argument is the tail of the file name, dot included: ".jsonl" reads real-road.jsonl and
// ".pipeline.json" reads real-road.pipeline.json.
QByteArray realRoad(const QString& name)
{
    return engineRunFixture(u"real-road"_s + name);
}

// The interface tables of a language, installed while it lives, with its default locale.
class RunInterfaceTables final {
public:
    // English returns early because it needs no table, and the default locale stays as it was. For
    // another language the locale is set even if no table matches; the texts then stay
    // untranslated.
    explicit RunInterfaceTables(const QString& language)
    {
        if (language == u"en"_s)
            return;
        QLocale::setDefault(QLocale(language));
        const QDir folder(u":/i18n"_s);
        // Matches by suffix, so "uk" picks up each file ending in _uk.qm; a language may be spread
        // over several tables.
        for (const QString& name : folder.entryList({u"*_"_s + language + u".qm"_s}, QDir::Files)) {
            auto table = std::make_unique<QTranslator>();
            if (table->load(folder.filePath(name))) {
                // Installing doesn't hand over ownership. The table has to be kept in m_tables, or
                // it would be destroyed at the end of this pass and its translations would go with
                // it.
                QCoreApplication::installTranslator(table.get());
                m_tables.push_back(std::move(table));
            }
        }
    }
    // Runs before the members are destroyed, so the tables still exist while they are taken out.
    // After it the application has its earlier default locale again and the next case starts from
    // there.
    ~RunInterfaceTables()
    {
        for (const auto& table : m_tables)
            QCoreApplication::removeTranslator(table.get());
        QLocale::setDefault(m_before);
    }
    // One object stands for one installation; a copy would undo the same change a second time.
    RunInterfaceTables(const RunInterfaceTables&) = delete;
    RunInterfaceTables& operator=(const RunInterfaceTables&) = delete;

private:
    // A default-constructed QLocale copies the current default. As a member it is initialised
    // before the constructor body runs, so it holds the locale from before the change.
    QLocale m_before;
    std::vector<std::unique_ptr<QTranslator>> m_tables;
};

// The run of a user's pipeline as the engine wrote it with the real Claude Code and Codex
// (tests/realagents/pipeline.test.sh: a skill, the checks failing once and sent back, Codex's
// review, the report), read by the chat's run follower from the state folder and shown in the
// inspector, the run strip and the event log, in English and in Ukrainian. Every step of the
// document has its row, the strip and the log show what the events say; with
// ORVANE_INSPECTOR_PICTURES set the three are kept as PNGs there.
TEST(RealRunPicture, TheInspectorTheStripAndTheEventLogShowTheRunAsTheEngineWroteIt)
{
    // Each language gets a full pass with its own model, files and widgets, so nothing shown in
    // English is reused for Ukrainian.
    for (const QString& language : {u"en"_s, u"uk"_s}) {
        SCOPED_TRACE(language.toStdString());
        std::vector<std::unique_ptr<QTranslator>> tables;
        // Has to be taken before setDefault below, as it is what the end of the pass restores.
        const QLocale before;
        if (language != u"en"_s) {
            QLocale::setDefault(QLocale(language));
            const QDir folder(u":/i18n"_s);
            for (const QString& name : folder.entryList({u"*_"_s + language + u".qm"_s}, QDir::Files)) {
                auto table = std::make_unique<QTranslator>();
                if (table->load(folder.filePath(name))) {
                    QCoreApplication::installTranslator(table.get());
                    tables.push_back(std::move(table));
                }
            }
            // Without a table the Ukrainian pass would show English texts and could still pass the
            // checks below, which look at states and counts and not at words.
            ASSERT_FALSE(tables.empty());
        }

        FakePipelineTool tool;
        SheetModel app(u"realrun-"_s + language);
        AppModel& model = *app.model;
        // The fixture writes into the state folder of the model's own client, which is where the
        // run is then read from.
        RunFixture fixture(model, model.client().paths().stateDir, u"Harbor"_s);
        model.conversations().renameChat(fixture.chat.id, u"Add the work"_s);
        fixture.writeDocument(realRoad(u".pipeline.json"_s));
        const auto document = PipelineDocument::fromJson(QJsonDocument::fromJson(realRoad(u".pipeline.json"_s)).object());
        ASSERT_TRUE(document.has_value());

        // The engine's lines with this chat's message, its snapshot and times ending now.
        const QList<QByteArray> lines = realRoad(u".jsonl"_s).split('\n');
        // First pass over the lines: finds the latest time, which the second pass needs to shift
        // the whole run.
        double last = 0;
        for (const QByteArray& line : lines)
            if (!line.trimmed().isEmpty())
                last = std::max(last, QJsonDocument::fromJson(line).object().value(u"ms"_s).toDouble());
        // Shifts the run so that its last event falls one minute before the model's now, with the
        // gaps between events kept. If the latest ms is 300000, t0 is now - 360000: an event at 0
        // lands six minutes back and the last one at now - 60000.
        const double t0 = double(model.now().toMSecsSinceEpoch()) - last - 60'000;
        QByteArray text;
        std::vector<RunEvent> events;
        for (const QByteArray& line : lines) {
            // Splitting at line breaks leaves an empty piece after a final one; it is no event and
            // must not be counted.
            if (line.trimmed().isEmpty())
                continue;
            QJsonObject o = QJsonDocument::fromJson(line).object();
            // The recorded id belongs to another message. The events have to carry this chat's
            // message, the same one that is passed to RunGraph::apply below.
            o.insert(u"message_id"_s, fixture.messageText());
            o.insert(u"ms"_s, t0 + o.value(u"ms"_s).toDouble());
            // Replaced just where the engine wrote one, so lines without a snapshot stay without
            // it.
            if (o.contains(u"snapshot"_s))
                o.insert(u"snapshot"_s, fixture.snapshot);
            // Compact JSON holds no line breaks, so each event stays on one line of the file. The
            // same object also goes into events, which gives the file and the expected graph one
            // source.
            text += QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
            events.push_back(*RunEvent::fromJson(o));
        }
        fixture.writeEvents(text);
        // The expected graph, folded here directly from the events without the file or the
        // follower. It is compared further down with what the model arrived at by reading the
        // file.
        const RunGraph folded = RunGraph::apply(events, fixture.messageText(), &*document);
        ASSERT_TRUE(folded.overall.is<RunOverall::Finished>());

        InspectorPanel panel(model, std::make_unique<RunInspectorNeighbours>(), std::make_unique<RealRunViews>());
        panel.inspector().setReadPause(1000 * 3600);
        model.setRoute(Route::product(fixture.product.id));
        panel.resize(292, 720);
        panel.show();
        // The cast is unchecked and relies on the PipelineRun section being a RunSection.
        auto* section = static_cast<RunSection*>(panel.section(ProductInspector::Section::PipelineRun));
        // The panel picks the run up in its own time, so the test waits until there are as many
        // rows as nodes in the document.
        ASSERT_TRUE(waitFor("the run from the engine's file", [&] {
            return section->findChildren<QWidget*>(u"runNodeRow"_s).size() == qsizetype(document->nodes.size());
        }));
        QCoreApplication::processEvents();
        const std::optional<ChatRun> run = model.chatRun(fixture.chat.id);
        ASSERT_TRUE(run.has_value());
        EXPECT_EQ(run->graph, folded) << "the follower folds the file as the engine wrote it";
        // Trigger nodes are left out; the other nodes must have ended in a complete state.
        for (const PipelineNode& node : document->nodes) {
            if (node.moduleKey().startsWith(u"trigger."_s))
                continue;
            EXPECT_TRUE(isComplete(folded.nodeStatus(node.id).state)) << node.id.toStdString();
        }

        // The card owns the strip and the graph view as its children, so both go when it leaves
        // scope at the end of the pass.
        QWidget card;
        card.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&card);
        auto* strip = new kit::RunStrip(&card);
        strip->setRun(*run, std::nullopt);
        column->addWidget(strip);
        column->addSpacing(12);
        column->addWidget(makeRunGraphView(*run, nullptr, runstates::isLive(run->graph.overall, false), &card));
        column->addStretch(1);
        card.resize(320, 340);
        card.show();
        QCoreApplication::processEvents();
        for (RunNodeState state : strip->segmentStates())
            EXPECT_TRUE(isComplete(state)) << enumRaw(state).toStdString();
        // The loop above would pass on an empty strip, so this makes sure there was something to
        // check.
        EXPECT_FALSE(strip->segmentStates().empty());

        // The log is opened first and asked for afterwards. The cast gives null if there is no
        // sheet or it is of another type, and the test stops there.
        section->showEventLog();
        auto* log = qobject_cast<RunEventLogSheet*>(section->eventLog());
        ASSERT_NE(log, nullptr);
        QCoreApplication::processEvents();
        EXPECT_EQ(log->eventCount(), int(events.size())) << "every line of the file is in the log";

        // Pictures are optional and the checks above don't depend on them. The language is part of
        // each file name, so the second pass doesn't overwrite the first.
        if (const QString out = qEnvironmentVariable("ORVANE_INSPECTOR_PICTURES"); !out.isEmpty()) {
            QDir().mkpath(out);
            EXPECT_TRUE(panel.grab().save(out + u"/real-run-inspector-"_s + language + u".png"_s));
            EXPECT_TRUE(card.grab().save(out + u"/real-run-strip-"_s + language + u".png"_s));
            EXPECT_TRUE(log->grab().save(out + u"/real-run-log-"_s + language + u".png"_s));
        }
        log->close();
        for (const auto& table : tables)
            QCoreApplication::removeTranslator(table.get());
        QLocale::setDefault(before);
    }
}

// What the engine's own notes and counts say in the Run section, read from the runs its test
// wrote (tests/fixtures/run-events): two gates each with a loop of one, the checks waiting at
// their limit after the review sent the work back; and Claude Code stopping mid-answer. Each is
// said in the interface language, with the checks' round within their own loop; with
// ORVANE_INSPECTOR_PICTURES set the section is kept as a PNG there.
TEST(RealRunPicture, TheEnginesNotesAndRoundsReadInTheInterfaceLanguage)
{
    struct Case {
        const char* fixture;
        const char* language;
        std::vector<const char*> shown;
    };
    // A loop of one allows one return, so the checks run 1 + 1 = 2 times: the row reads "round 2
    // of 2" while the note counts 1 round back.
    const std::vector<Case> cases{
        {"two-gates", "en", {"round 2 of 2", "Rounds back: 1, the loop's limit; the check still fails."}},
        {"two-gates", "uk", {"раунд 2 з 2", "Повернень: 1 — межа циклу; перевірка досі не проходить."}},
        {"worker-died", "en", {"Claude Code stopped in the middle of its answer, so the answer was cut off."}},
        {"worker-died", "uk", {"Claude Code зупинився посеред відповіді, тож відповідь обірвалася."}},
    };
    for (const Case& c : cases) {
        const QString language = QString::fromLatin1(c.language);
        const QString name = QString::fromLatin1(c.fixture);
        SCOPED_TRACE(std::string(c.fixture) + " " + c.language);
        // Declared before the model and the panel, so the texts are translated from the start.
        // Locals are destroyed in reverse order, so the widgets are gone before the tables are
        // taken out.
        const RunInterfaceTables tables(language);
        FakePipelineTool tool;
        SheetModel app(u"notes-"_s + name + u"-"_s + language);
        AppModel& model = *app.model;
        RunFixture fixture(model, model.client().paths().stateDir, u"Harbor"_s);
        fixture.writeDocument(engineRunFixture(name + u".pipeline.json"_s));
        const auto document = PipelineDocument::fromJson(QJsonDocument::fromJson(engineRunFixture(name + u".pipeline.json"_s)).object());
        ASSERT_TRUE(document.has_value());
        QByteArray text;
        // The recorded times are replaced by even steps of one second that keep the order of the
        // lines: the first event is at now - 59000, the second at now - 58000.
        double at = double(model.now().toMSecsSinceEpoch()) - 60'000;
        for (const QByteArray& line : engineRunFixture(name + u".jsonl"_s).split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            QJsonObject o = QJsonDocument::fromJson(line).object();
            o.insert(u"message_id"_s, fixture.messageText());
            o.insert(u"ms"_s, at += 1000);
            if (o.contains(u"snapshot"_s))
                o.insert(u"snapshot"_s, fixture.snapshot);
            text += QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
        }
        fixture.writeEvents(text);

        InspectorPanel panel(model, std::make_unique<RunInspectorNeighbours>(), std::make_unique<RealRunViews>());
        panel.inspector().setReadPause(1000 * 3600);
        model.setRoute(Route::product(fixture.product.id));
        panel.resize(292, 720);
        panel.show();
        auto* section = static_cast<RunSection*>(panel.section(ProductInspector::Section::PipelineRun));
        ASSERT_TRUE(waitFor("the run from the engine's file", [&] {
            return section->findChildren<QWidget*>(u"runNodeRow"_s).size() == qsizetype(document->nodes.size());
        }));
        QCoreApplication::processEvents();
        QStringList words;
        for (const QLabel* label : section->findChildren<QLabel*>())
            words << label->text();
        // Labels were collected above. Other widgets, such as buttons, are asked for a "text"
        // property; those without one return an invalid value and are passed over.
        for (const QWidget* widget : section->findChildren<QWidget*>())
            if (const QVariant shown = widget->property("text"); shown.isValid() && !qobject_cast<const QLabel*>(widget))
                words << shown.toString();
        // The separator keeps the texts of neighbouring widgets apart, so an expected phrase has
        // to stand whole within one widget.
        const QString all = words.join(u" | "_s);
        // Read as UTF-8 because the Ukrainian phrases aren't Latin-1, unlike the fixture and
        // language names above.
        for (const char* expected : c.shown)
            EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected << "\n in: " << all.toStdString();
        if (const QString out = qEnvironmentVariable("ORVANE_INSPECTOR_PICTURES"); !out.isEmpty()) {
            QDir().mkpath(out);
            EXPECT_TRUE(panel.grab().save(out + u"/run-notes-"_s + name + u"-"_s + language + u".png"_s));
        }
    }
}

} // namespace
} // namespace orvane::test
