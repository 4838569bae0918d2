#include "products/views/sheet/FolderDialog.h"

#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// A path typed into the folder dialog opens the list of its completions; one press of
// Connect, which closes that list as it goes, chooses the typed folder.
TEST(FolderDialog, OnePressOfConnectTakesATypedPath)
{
    const QString root = makeTempDir(QStringLiteral("folder-dialog"));
    for (const char* name : {"harbor", "harbor-site", "lantern"})
        makeFolder(root + QLatin1Char('/') + QLatin1StringView(name));
    FolderDialog dialog;
    dialog.resize(720, 480);
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, root + QStringLiteral("/harbor"));
    ASSERT_TRUE(waitFor("the completions", [] { return QApplication::activePopupWidget() != nullptr; }));

    QAbstractButton* connect = nullptr;
    for (QAbstractButton* button : dialog.findChild<QDialogButtonBox*>()->buttons())
        if (button->text() == QStringLiteral("Connect"))
            connect = button;
    ASSERT_NE(connect, nullptr);
    // Pressed on the screen, where the open list of completions takes the press first.
    const QPoint at = connect->mapTo(&dialog, connect->rect().center());
    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(waitFor("the dialog to end", [&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedFiles(), QStringList{root + QStringLiteral("/harbor")});
}

} // namespace
} // namespace orvane::test
