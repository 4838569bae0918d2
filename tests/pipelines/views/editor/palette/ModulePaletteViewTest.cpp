#include "pipelines/views/editor/palette/ModulePalette.h"

#include "kit/Buttons.h"
#include "kit/Theme.h"
#include "pipelines/views/editor/palette/ModuleCategoryMark.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

PipelineModuleSpec viewModule(const QString& cat, bool exec, PipelineText title, PipelineText description)
{
    PipelineModuleSpec module;
    module.cat = cat;
    module.exec = exec;
    module.t = std::move(title);
    module.d = std::move(description);
    return module;
}

PipelineRegistry viewRegistry()
{
    PipelineRegistry registry;
    registry.modules.emplace(u"trigger.chat"_s, viewModule(u"trigger"_s, true, {u"Повідомлення"_s, u"A message"_s},
                                                           {u"Коли ви пишете в чат"_s, u"When you write in the chat"_s}));
    registry.modules.emplace(u"agent.claude"_s, viewModule(u"agent"_s, true, {u"Claude працює"_s, u"Claude works"_s},
                                                           {u"Виконує завдання"_s, u"Does the task in the work copy"_s}));
    registry.modules.emplace(u"agent.aider"_s, viewModule(u"agent"_s, false, {u"Aider працює"_s, u"Aider works"_s},
                                                          {u"Ще ні"_s, u"Not yet"_s}));
    registry.modules.emplace(u"gate.tests"_s, viewModule(u"gate"_s, true, {u"Тести"_s, u"Tests pass"_s},
                                                         {u"Запускає тести"_s, u"Runs the project's tests"_s}));
    registry.modules.emplace(u"out.pr"_s, viewModule(u"out"_s, true, {u"Запит на злиття"_s, u"Pull request"_s},
                                                     {u"Відкриває запит на злиття з гілки роботи, коли все пройшло"_s,
                                                      u"Opens a pull request from the work branch once everything "
                                                      u"passed, with the summary of what was done and checked"_s}));
    return registry;
}

QStringList rowTexts(kit::RowButton* row)
{
    QStringList texts;
    for (QLabel* label : row->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

// A typed search narrows the rows and hides the sections left empty; clearing it brings
// every row back. Return in the field picks nothing.
TEST(ModulePaletteView, TheSearchNarrowsTheRowsAndHidesEmptySections)
{
    ModulePalette palette(viewRegistry());
    palette.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette));
    EXPECT_EQ(palette.size(), QSize(320, 420));
    EXPECT_EQ(palette.query(), QString());
    EXPECT_EQ(palette.searchField()->placeholderText(), u"Find a step"_s);
    EXPECT_EQ(palette.shownCategories(), (QStringList{u"trigger"_s, u"agent"_s, u"gate"_s, u"out"_s}));
    EXPECT_EQ(palette.shownKeys(),
              (QStringList{u"trigger.chat"_s, u"agent.claude"_s, u"agent.aider"_s, u"gate.tests"_s, u"out.pr"_s}));

    QSignalSpy picked(&palette, &ModulePalette::picked);
    palette.searchField()->setFocus();
    QTest::keyClicks(palette.searchField(), u"WORKS"_s);
    EXPECT_EQ(palette.query(), u"WORKS"_s);
    EXPECT_EQ(palette.shownCategories(), QStringList{u"agent"_s});
    EXPECT_EQ(palette.shownKeys(), (QStringList{u"agent.claude"_s, u"agent.aider"_s}));
    EXPECT_TRUE(palette.row(u"trigger.chat"_s)->isHidden());
    // The hidden sections give up their room: the one left moves to the top of the list.
    const QWidget* agents = palette.findChild<QWidget*>(u"modulePalette.section:agent"_s);
    ASSERT_NE(agents, nullptr);
    EXPECT_TRUE(waitFor("the list to close up", [&] { return agents->y() == 8; })) << agents->y();

    QTest::keyClick(palette.searchField(), Qt::Key_Return);
    EXPECT_EQ(picked.count(), 0);

    palette.searchField()->clear();
    QTest::keyClicks(palette.searchField(), u"nothing like it"_s);
    EXPECT_EQ(palette.shownCategories(), QStringList());
    EXPECT_EQ(palette.shownKeys(), QStringList());

    palette.searchField()->clear();
    EXPECT_EQ(palette.shownKeys().size(), 5);
}

// A click on a row the engine runs hands its key out; a row it cannot run is greyed, says so,
// and ignores the click.
TEST(ModulePaletteView, ARowPicksItsModuleUnlessTheEngineCannotRunIt)
{
    ModulePalette palette(viewRegistry());
    palette.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette));
    QSignalSpy picked(&palette, &ModulePalette::picked);

    kit::RowButton* claude = palette.row(u"agent.claude"_s);
    ASSERT_NE(claude, nullptr);
    EXPECT_EQ(rowTexts(claude), (QStringList{u"Claude works"_s, u"Does the task in the work copy"_s}));
    QTest::mouseClick(claude, Qt::LeftButton);
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toString(), u"agent.claude"_s);

    kit::RowButton* aider = palette.row(u"agent.aider"_s);
    ASSERT_NE(aider, nullptr);
    EXPECT_FALSE(aider->isEnabled());
    EXPECT_EQ(rowTexts(aider), (QStringList{u"Aider works"_s, u"Not in the engine yet"_s}));
    QTest::mouseClick(aider, Qt::LeftButton);
    EXPECT_EQ(picked.count(), 1);
    // The title is drawn in the faint grey, the runnable row's in the ink, though both labels
    // sit in a button.
    const QLabel* aiderTitle = aider->findChildren<QLabel*>().constFirst();
    const QLabel* claudeTitle = claude->findChildren<QLabel*>().constFirst();
    EXPECT_EQ(aiderTitle->palette().color(aiderTitle->foregroundRole()), kit::colors::textFaint().now());
    EXPECT_EQ(claudeTitle->palette().color(claudeTitle->foregroundRole()), kit::colors::textPrimary().now());

    // Each row shows its category's symbol.
    const auto* mark = claude->findChild<ModuleCategoryMark*>();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->symbol(), kit::Symbol::PersonCropSquare);
    EXPECT_EQ(palette.row(u"trigger.chat"_s)->findChild<ModuleCategoryMark*>()->symbol(), kit::Symbol::Bolt);
}

// From the search field Tab reaches the rows that can be picked, and Space picks the one with
// the focus; rows hidden by the search or greyed are passed over.
TEST(ModulePaletteView, TheKeyboardReachesAndPicksTheRows)
{
    ModulePalette palette(viewRegistry());
    palette.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette));
    QSignalSpy picked(&palette, &ModulePalette::picked);
    palette.activateWindow();
    palette.searchField()->setFocus();
    ASSERT_TRUE(waitFor("the search field's focus", [&] { return palette.searchField()->hasFocus(); }));

    QTest::keyClicks(palette.searchField(), u"works"_s);
    QTest::keyClick(palette.searchField(), Qt::Key_Tab);
    EXPECT_TRUE(palette.row(u"agent.claude"_s)->hasFocus());
    QTest::keyClick(palette.row(u"agent.claude"_s), Qt::Key_Space);
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toString(), u"agent.claude"_s);
    // The next stop is not the greyed row below it but the way back to the field.
    QTest::keyClick(palette.row(u"agent.claude"_s), Qt::Key_Tab);
    EXPECT_TRUE(palette.searchField()->hasFocus());
}

// Every row is as tall as its texts: the title and the whole description, one under the other,
// inside the row, over the engine's own registry and a description of several lines.
TEST(ModulePaletteView, EachRowHoldsItsTitleAndWholeDescriptionApart)
{
    const QByteArray bytes =
        readFile(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/resources/engine/pipelines/registry.json"_s);
    const auto engine = PipelineRegistry::fromJson(QJsonDocument::fromJson(bytes).object());
    ASSERT_TRUE(engine.has_value());
    for (const PipelineRegistry& registry : {*engine, viewRegistry()}) {
        ModulePalette palette(registry);
        palette.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette));
        QCoreApplication::processEvents();
        int several = 0;
        for (const QString& key : palette.shownKeys()) {
            kit::RowButton* row = palette.row(key);
            ASSERT_NE(row, nullptr);
            const QList<QLabel*> labels = row->findChildren<QLabel*>();
            ASSERT_EQ(labels.size(), 2) << key.toStdString();
            const QLabel* title = labels.at(0);
            const QLabel* detail = labels.at(1);
            const QRect titleRect = title->geometry();
            const QRect detailRect = detail->geometry();
            EXPECT_FALSE(titleRect.intersects(detailRect)) << key.toStdString();
            EXPECT_LE(titleRect.bottom(), detailRect.top()) << key.toStdString();
            EXPECT_TRUE(row->rect().contains(titleRect)) << key.toStdString();
            EXPECT_TRUE(row->rect().contains(detailRect)) << key.toStdString();
            EXPECT_GE(titleRect.height(), title->fontMetrics().height()) << key.toStdString();
            // The whole description, wrapped at the width it was given, fits its label.
            const QRect wrapped = detail->fontMetrics().boundingRect(QRect(0, 0, detailRect.width(), 10000),
                                                                     Qt::TextWordWrap, detail->text());
            EXPECT_GE(detailRect.height(), wrapped.height()) << key.toStdString() << ": " << detail->text().toStdString();
            several += wrapped.height() > 2 * detail->fontMetrics().lineSpacing();
        }
        // The fixture holds a description longer than two lines.
        EXPECT_GT(several, 0);
    }
}

TEST(ModulePaletteView, WithoutARegistryOnlyTheSearchFieldShows)
{
    ModulePalette palette(std::nullopt);
    palette.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette));
    EXPECT_TRUE(palette.searchField()->isVisible());
    EXPECT_EQ(palette.shownCategories(), QStringList());
    EXPECT_TRUE(palette.findChildren<kit::RowButton*>().isEmpty());
    QTest::keyClicks(palette.searchField(), u"claude"_s);
    EXPECT_EQ(palette.shownKeys(), QStringList());
}

// Under the Ukrainian interface the rows show the Ukrainian texts and the section titles and
// field their translations; the search still finds an English title.
TEST(ModulePaletteView, UkrainianShowsTheUkrainianTexts)
{
    std::vector<std::unique_ptr<QTranslator>> tables;
    for (const QString& name : {u"pipelines_editor_palette_uk"_s, u"pipelines_views_editor_palette_uk"_s}) {
        auto table = std::make_unique<QTranslator>();
        ASSERT_TRUE(table->load(u":/i18n/"_s + name + u".qm"_s)) << name.toStdString();
        QCoreApplication::installTranslator(table.get());
        tables.push_back(std::move(table));
    }
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Ukrainian));
    const auto restore = qScopeGuard([&] {
        QLocale::setDefault(before);
        for (const auto& table : tables)
            QCoreApplication::removeTranslator(table.get());
    });

    ModulePalette palette(viewRegistry());
    palette.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette));
    EXPECT_EQ(palette.searchField()->placeholderText(), u"Знайти крок"_s);
    EXPECT_EQ(rowTexts(palette.row(u"agent.claude"_s)), (QStringList{u"Claude працює"_s, u"Виконує завдання"_s}));
    EXPECT_EQ(rowTexts(palette.row(u"agent.aider"_s)), (QStringList{u"Aider працює"_s, u"Рушій ще цього не вміє"_s}));
    QStringList titles;
    for (const auto* eyebrow : palette.findChildren<kit::Eyebrow*>())
        titles << eyebrow->text();
    EXPECT_EQ(titles, (QStringList{u"Тригери"_s, u"Хто виконує роботу"_s, u"Перевірки"_s, u"Результати"_s}));

    QTest::keyClicks(palette.searchField(), u"pull"_s);
    EXPECT_EQ(palette.shownKeys(), QStringList{u"out.pr"_s});
    palette.searchField()->clear();
    QTest::keyClicks(palette.searchField(), u"work branch"_s);
    EXPECT_EQ(palette.shownKeys(), QStringList());
}

} // namespace
} // namespace orvane::test
