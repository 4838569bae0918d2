/*
 * Tests the menus on top of the model and shell they act on: when actions are enabled, their
 * titles in each language, their shortcuts and whether the keys arrive. Most tests build the same
 * chain in order: a model fixture, neighbours for calls that leave the model, the commands over
 * both, then the menus on a bare window. Changes go in through the model, a key or the language,
 * and are read back from the actions, the shell or the route. The last test checks the settings
 * window by itself, which exists once and is deleted on closing.
 */
#include "AppTestSupport.h"

#include "app/AppCommands.h"
#include "app/InterfaceLanguage.h"
#include "app/MenuCommands.h"
#include "app/SettingsWindow.h"
#include "app/ShellState.h"
#include "core/Navigation.h"
#include "persistence/ProductsStore.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvane;
using app::AppCommand;

namespace {

// An application that does nothing beyond the model.
struct StillNeighbours final : app::AppCommandsNeighbours {
    void refresh() override {}
    void openSettings() override {}
    void quit() override {}
    void closeWindow() override {}
    void showAbout() override {}
};

TEST(MenuCommands, ActionsFollowTheRules)
{
    // The commands under test open these places.
    test::StandInSurfaces surfaces;
    test::AppModelFixture fixture(QStringLiteral("menus"));
    AppModel& model = *fixture.model;
    StillNeighbours neighbours;
    app::ShellState shell;
    app::AppCommands commands(model, shell, nullptr, neighbours);
    QMainWindow window;
    app::MenuCommands menus(commands, window);

    // The nullptr given to the commands leaves out the updater, so this action does not exist,
    // rather than being disabled.
    EXPECT_EQ(menus.action(AppCommand::CheckForUpdates), nullptr);
    ASSERT_NE(menus.action(AppCommand::NewChat), nullptr);
    EXPECT_EQ(menus.action(AppCommand::NewChat)->text(), QStringLiteral("&New Chat"));
    EXPECT_FALSE(menus.action(AppCommand::NewChat)->isEnabled());
    EXPECT_FALSE(menus.action(AppCommand::Back)->isEnabled());

    const QUuid product = model.products().createProduct(QStringLiteral("A & B <b>x</b>"), {}, {}).id;
    // Navigating gives New Chat a product to work in and leaves a place behind, which enables
    // Back.
    model.navigation().navigate(Route::product(product));
    EXPECT_TRUE(menus.action(AppCommand::NewChat)->isEnabled());
    EXPECT_TRUE(menus.action(AppCommand::Back)->isEnabled());
    EXPECT_TRUE(menus.action(AppCommand::Find)->isEnabled());
    // Find goes off while a report covers the product; the report is closed again so that the next
    // checks see the product's removal alone.
    model.setReportViewer(ReportViewer{});
    EXPECT_FALSE(menus.action(AppCommand::Find)->isEnabled());
    model.setReportViewer(std::nullopt);
    // The route still named this product, so its actions must go off without any navigation by the
    // test.
    model.products().removeProduct(product, test::kNow);
    EXPECT_FALSE(menus.action(AppCommand::NewChat)->isEnabled());
    EXPECT_FALSE(menus.action(AppCommand::ProductDetails)->isEnabled());
}

TEST(MenuCommands, TitlesFollowTheInterfaceLanguage)
{
    test::AppModelFixture fixture(QStringLiteral("menus-language"));
    StillNeighbours neighbours;
    app::ShellState shell;
    app::AppCommands commands(*fixture.model, shell, nullptr, neighbours);
    QMainWindow window;
    app::MenuCommands menus(commands, window);
    app::InterfaceLanguage::activate(AppLanguage::Uk);
    // The new titles may need events to run first, so they are waited for.
    EXPECT_TRUE(test::waitFor("the titles in Ukrainian", [&] { return menus.action(AppCommand::NewChat)->text() == QStringLiteral("&Новий чат"); }));
    app::InterfaceLanguage::activate(AppLanguage::En);
    EXPECT_TRUE(test::waitFor("the titles in English", [&] { return menus.action(AppCommand::NewChat)->text() == QStringLiteral("&New Chat"); }));
}

TEST(MenuCommands, ShortcutsAsOnLinux)
{
    // Lists compare by position, and a QAction shows its first shortcut in the menu, so F3 must
    // follow Ctrl+G. An empty list stands for a command without a key.
    const std::vector<std::pair<AppCommand, QList<QKeySequence>>> table{
        {AppCommand::NewChat, {QKeySequence(QStringLiteral("Ctrl+N"))}},
        {AppCommand::NewProduct, {QKeySequence(QStringLiteral("Ctrl+Shift+N"))}},
        {AppCommand::GoTo, {QKeySequence(QStringLiteral("Ctrl+K"))}},
        {AppCommand::FindNext, {QKeySequence(QStringLiteral("Ctrl+G")), QKeySequence(QStringLiteral("F3"))}},
        {AppCommand::ProductDetails, {QKeySequence(QStringLiteral("Ctrl+Alt+I"))}},
        {AppCommand::Back, {QKeySequence(QStringLiteral("Ctrl+[")), QKeySequence(QStringLiteral("Alt+Left"))}},
        {AppCommand::Forward, {QKeySequence(QStringLiteral("Ctrl+]")), QKeySequence(QStringLiteral("Alt+Right"))}},
        {AppCommand::Settings, {QKeySequence(QStringLiteral("Ctrl+,"))}},
        {AppCommand::Quit, {QKeySequence(QStringLiteral("Ctrl+Q"))}},
        {AppCommand::CloseWindow, {QKeySequence(QStringLiteral("Ctrl+W"))}},
        {AppCommand::CheckReadiness, {}},
        {AppCommand::About, {}},
    };
    for (const auto& [command, keys] : table)
        EXPECT_EQ(app::MenuCommands::shortcuts(command), keys) << int(command);
}

TEST(MenuCommands, CtrlKFromATextFieldOpensThePalette)
{
    // The commands under test open these places.
    test::StandInSurfaces surfaces;
    test::AppModelFixture fixture(QStringLiteral("ctrlk"));
    AppModel& model = *fixture.model;
    StillNeighbours neighbours;
    app::ShellState shell;
    app::AppCommands commands(model, shell, nullptr, neighbours);
    QMainWindow window;
    auto* field = new QLineEdit(&window);
    window.setCentralWidget(field);
    app::MenuCommands menus(commands, window);
    window.show();
    window.activateWindow();
    // Shortcuts reach only an active window; without this wait a slow window would look like a
    // missing shortcut.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    field->setText(QStringLiteral("keep this"));
    // QLineEdit has its own use for Ctrl+K on some platforms, deleting from the cursor to the end.
    // With the cursor at 0 the whole text would go, so its survival shows that the menu got the
    // key.
    field->setCursorPosition(0);
    QTest::keyClick(field, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(shell.searchPresented());
    EXPECT_EQ(field->text(), QStringLiteral("keep this"));

    // Another shortcut through the real key path.
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(model.route(), Route::of(Route::Kind::Skills));
}

// The menus' titles and what a menu holds, as the menu bar shows them.
QStringList menuTitles(QMainWindow& window)
{
    QStringList titles;
    for (QAction* menu : window.menuBar()->actions())
        titles.append(menu->text());
    return titles;
}

// The Alt letters of the texts, each text checked to mark exactly one.
QSet<QChar> altLetters(const QStringList& texts)
{
    QSet<QChar> letters;
    for (const QString& text : texts) {
        // In &File the mark is at 0 and f is kept; lower case makes two menus clash when they
        // differ only in capitals.
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        EXPECT_TRUE(at >= 0 && at + 1 < text.size() && text.at(at + 1).isLetter() && text.indexOf(QLatin1Char('&'), at + 1) < 0)
            << "no single Alt letter in " << text.toStdString();
        if (at >= 0 && at + 1 < text.size())
            letters.insert(text.at(at + 1).toLower());
    }
    // A set holds no doubles, so a size below the number of texts tells the caller that a letter
    // is shared.
    return letters;
}

TEST(MenuCommands, EveryMenuHasAnAltLetterOfItsOwnInEachLanguage)
{
    test::AppModelFixture fixture(QStringLiteral("menus-mnemonics"));
    StillNeighbours neighbours;
    app::ShellState shell;
    app::AppCommands commands(*fixture.model, shell, nullptr, neighbours);
    const std::vector<std::pair<AppLanguage, QStringList>> table{
        {AppLanguage::En, {"&File", "&Edit", "&View", "&Help"}},
        {AppLanguage::Uk, {"&Файл", "&Редагування", "&Вигляд", "&Довідка"}},
        {AppLanguage::Ru, {"&Файл", "&Правка", "&Вид", "&Справка"}},
    };
    for (const auto& [language, expected] : table) {
        app::InterfaceLanguage::activate(language);
        // Built anew after the switch, so the titles are in the language from the start and need
        // no waiting.
        QMainWindow window;
        app::MenuCommands menus(commands, window);
        const QStringList titles = menuTitles(window);
        EXPECT_EQ(titles, expected) << int(language);
        EXPECT_EQ(altLetters(titles).size(), titles.size()) << "two menus share a letter in " << int(language);
        // Within each menu, every item has a letter none of its neighbours has.
        for (QAction* menu : window.menuBar()->actions()) {
            QStringList items;
            for (QAction* item : menu->menu()->actions()) {
                // A separator has no text and would fail the Alt letter check.
                if (!item->isSeparator())
                    items.append(item->text());
            }
            // An empty menu would pass the next check, with 0 letters for 0 items.
            EXPECT_FALSE(items.isEmpty()) << menu->text().toStdString();
            EXPECT_EQ(altLetters(items).size(), items.size())
                << "two items share a letter in " << menu->text().toStdString() << ": " << items.join(QStringLiteral(", ")).toStdString();
        }
    }
    // The language belongs to the whole process, so English is put back for the tests that follow.
    app::InterfaceLanguage::activate(AppLanguage::En);
}

TEST(MenuCommands, HelpHoldsAboutAndCtrlWClosesTheWindow)
{
    test::AppModelFixture fixture(QStringLiteral("menus-help"));
    struct Counting final : app::AppCommandsNeighbours {
        void refresh() override {}
        void openSettings() override {}
        void quit() override {}
        void closeWindow() override { ++closes; }
        void showAbout() override { ++abouts; }
        int closes = 0;
        int abouts = 0;
    } neighbours;
    app::ShellState shell;
    app::AppCommands commands(*fixture.model, shell, nullptr, neighbours);
    QMainWindow window;
    auto* field = new QLineEdit(&window);
    window.setCentralWidget(field);
    app::MenuCommands menus(commands, window);

    QMenu* help = window.menuBar()->actions().last()->menu();
    ASSERT_NE(help, nullptr);
    ASSERT_EQ(help->actions().size(), 1) << "without an updater, About alone";
    EXPECT_EQ(help->actions().first(), menus.action(AppCommand::About));
    EXPECT_EQ(menus.action(AppCommand::About)->text(), QStringLiteral("&About Orvane"));
    // Triggering needs no active window, unlike the key press at the end.
    help->actions().first()->trigger();
    EXPECT_EQ(neighbours.abouts, 1);

    QMenu* file = window.menuBar()->actions().first()->menu();
    EXPECT_TRUE(file->actions().contains(menus.action(AppCommand::CloseWindow)));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    // Sent to the text field, the key has to reach the window's menu past the focused widget. The
    // neighbour only counts, so the window stays open.
    QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(neighbours.closes, 1);
}

TEST(MenuCommands, SettingsWindowIsOneAndFixed)
{
    // The commands under test open these places.
    test::StandInSurfaces surfaces;
    app::SettingsWindow* first = app::SettingsWindow::openOrRaise();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size(), QSize(660, 620));
    EXPECT_EQ(app::SettingsWindow::openOrRaise(), first);
    EXPECT_TRUE(first->testAttribute(Qt::WA_DeleteOnClose));
    first->close();
    EXPECT_TRUE(test::waitFor("the window to go", [] {
        // Closing leaves the deletion to a DeferredDelete event, which processEvents does not
        // deliver by itself, so it is sent by hand on each try.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return app::SettingsWindow::current() == nullptr;
    }));
    // Not compared with first, whose address may be used again after its deletion.
    app::SettingsWindow* second = app::SettingsWindow::openOrRaise();
    EXPECT_NE(second, nullptr);
    second->close();
}

} // namespace
