/*
 * Checks the About sheet in two ways: the texts it shows for given facts and language, and its
 * life as a single window over its parent. The first test builds sheets directly, while the second
 * goes through openOrRaise and follows current until the sheet is gone.
 */
#include "AppTestSupport.h"

#include "app/AboutSheet.h"
#include "app/InterfaceLanguage.h"
#include "kit/Buttons.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

TEST(AboutSheet, TellsTheVersionTheLicenceAndTheStateFolderInTheInterfaceLanguage)
{
    const QString folder = QStringLiteral("/home/someone/.local/share/a folder whose name is long enough to scroll/Corvathane");
    const std::vector<std::tuple<AppLanguage, QString, QString>> table{
        {AppLanguage::En, "About Orvane", "None stated yet"},
        {AppLanguage::Uk, "Про Orvane", "Ще не вказана"},
        {AppLanguage::Ru, "О программе Orvane", "Пока не указана"},
    };
    // A new sheet is built after each switch of language, so this checks the texts at
    // construction, not a change while the sheet is open.
    for (const auto& [language, title, noLicence] : table) {
        app::InterfaceLanguage::activate(language);
        app::AboutSheet sheet({.version = QStringLiteral("1.2.3"), .licence = {}, .stateFolder = folder});
        EXPECT_EQ(sheet.windowTitle(), title);
        EXPECT_EQ(sheet.versionLabel()->text(), QStringLiteral("1.2.3"));
        EXPECT_EQ(sheet.licenceLabel()->text(), noLicence);
        EXPECT_EQ(sheet.stateFolderField()->text(), folder) << "the whole path, to select and copy";
        EXPECT_TRUE(sheet.stateFolderField()->isReadOnly());
    }
    // The language is set for the whole process, so English is restored here for the texts below
    // and for tests that run later.
    app::InterfaceLanguage::activate(AppLanguage::En);
    // An empty version has a placeholder of its own, Unknown, just as an empty licence did in the
    // table.
    app::AboutSheet stated({.version = {}, .licence = QStringLiteral("MIT"), .stateFolder = folder});
    EXPECT_EQ(stated.licenceLabel()->text(), QStringLiteral("MIT"));
    EXPECT_EQ(stated.versionLabel()->text(), QStringLiteral("Unknown"));
}

TEST(AboutSheet, OneAtATimeOverTheWindowAndEscapeOrCloseDismissIt)
{
    QMainWindow window;
    window.show();
    app::AboutSheet* first = app::AboutSheet::openOrRaise(&window);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parentWidget(), &window);
    EXPECT_EQ(first->windowModality(), Qt::WindowModal);
    EXPECT_EQ(app::AboutSheet::openOrRaise(&window), first);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first));
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_TRUE(test::waitFor("the sheet to go", [] {
        // Processing events by hand in Qt leaves deferred deletions queued, so each poll sends
        // them itself; otherwise a closed sheet could stay current until the wait ran out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return app::AboutSheet::current() == nullptr;
    }));

    app::AboutSheet* second = app::AboutSheet::openOrRaise(&window);
    ASSERT_NE(second, first);
    second->closeButton()->click();
    EXPECT_TRUE(test::waitFor("the sheet to go", [] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return app::AboutSheet::current() == nullptr;
    }));
}

} // namespace
