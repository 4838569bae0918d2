/*
 * Checks how a window's frame and split layout are judged, dropped, saved and restored through a
 * settings store. Both are kept as text: the frame as space-separated numbers starting with x, y,
 * width and height, the split as one comma-separated entry per pane with the width in third place.
 * The judgement is tried on bare strings first, then as it removes a stored split. The rest
 * round-trips real widgets, once by a direct save and once through the settings writer, where a
 * wait has to come before the read.
 */
#include "support/TestSupport.h"

#include "app/WindowFrames.h"

#include "persistence/AppSettingsStore.h"

#include <QLabel>
#include <QSettings>
#include <QSplitter>

#include <gtest/gtest.h>

using namespace orvane;
using app::WindowFrames;

namespace {

// The sum of the pane widths is held against the frame's width, and a gap of more than 80 in
// either direction counts as oversized. Input that can't be measured gives false, so a layout is
// never condemned on a guess.
TEST(WindowFrames, SplitLayoutIsOversized)
{
    // The third number, 1380, is the width the cases are measured against. A later case reaches a
    // verdict with four numbers only, so the last four are not required.
    const QString frame = QStringLiteral("100 200 1380 900 0 0 2560 1415");
    // 700 + 1119 = 1819 is 439 over 1380. In "exactly 80" both panes start at 0, and 260 + 1040 =
    // 1300 passes; a right edge of 1040 would be 340 short, so it is the sum that counts. The gap
    // of 80.5 shows that fractions must survive parsing. An unreadable pane settles the verdict as
    // false instead of being skipped: in "unreadable width" the other pane's 2000 alone would be
    // 620 too wide.
    const std::vector<std::tuple<const char*, QStringList, QString, bool>> cases{
        {"fits", {QStringLiteral("0,0,260,900,NO"), QStringLiteral("261,0,1119,900,NO")}, frame, false},
        {"439 wider", {QStringLiteral("0,0,700,900"), QStringLiteral("701,0,1119,900")}, frame, true},
        {"exactly 80", {QStringLiteral("0,0,260,900"), QStringLiteral("0,0,1040,900")}, frame, false},
        {"80.5", {QStringLiteral("0,0,260,900"), QStringLiteral("0,0,1039.5,900")}, frame, true},
        {"narrower by 81", {QStringLiteral("0,0,260,900"), QStringLiteral("0,0,1039,900")}, frame, true},
        {"space after comma", {QStringLiteral("0, 0, 700, 900"), QStringLiteral("0,0,\t1119 ,900")}, frame, true},
        {"two pieces only", {QStringLiteral("0,0"), QStringLiteral("0,0,1119,900")}, frame, false},
        {"unreadable width", {QStringLiteral("0,0,wide,900"), QStringLiteral("0,0,2000,900")}, frame, false},
        {"one subview", {QStringLiteral("0,0,2000,900")}, frame, false},
        {"width 0", {QStringLiteral("0,0,700,900"), QStringLiteral("0,0,1119,900")}, QStringLiteral("0 0 0 900"), false},
        {"negative width", {QStringLiteral("0,0,700,900"), QStringLiteral("0,0,1119,900")}, QStringLiteral("0 0 -5 900"), false},
        {"frame of two pieces", {QStringLiteral("0,0,700,900"), QStringLiteral("0,0,1119,900")}, QStringLiteral("0 0"), false},
        {"frame with tabs", {QStringLiteral("0,0,700,900"), QStringLiteral("0,0,1119,900")}, QStringLiteral("0\t0\n1380 900"), true},
        {"grouped number", {QStringLiteral("0,0,700,900"), QStringLiteral("0,0,1119,900")}, QStringLiteral("0 0 1,380 900"), false},
        {"empty frame", {QStringLiteral("0,0,700,900"), QStringLiteral("0,0,1119,900")}, QString(), false},
    };
    for (const auto& [name, subviews, text, oversized] : cases)
        EXPECT_EQ(WindowFrames::splitLayoutIsOversized(subviews, text), oversized) << name;
}

TEST(WindowFrames, DropOnlyAnOversizedSplit)
{
    const QString file = test::makeTempDir(QStringLiteral("frames")) + QStringLiteral("/defaults.ini");
    QSettings store(file, QSettings::IniFormat);
    store.setValue(WindowFrames::kFrameKey, QStringLiteral("0 0 1380 900"));
    // 260 + 1119 = 1379, one short of 1380, so this split stays.
    store.setValue(WindowFrames::kSplitKey, QStringList{QStringLiteral("0,0,260,900"), QStringLiteral("0,0,1119,900")});
    EXPECT_FALSE(WindowFrames::dropOversizedSplitLayout(store, false));
    EXPECT_TRUE(store.contains(WindowFrames::kSplitKey));

    store.setValue(WindowFrames::kSplitKey, QStringList{QStringLiteral("0,0,700,900"), QStringLiteral("0,0,1119,900")});
    // The same 1819-wide split survives while the second argument is true and goes once it is
    // false. The true call has to come first, because the false one removes the key.
    EXPECT_FALSE(WindowFrames::dropOversizedSplitLayout(store, true));
    EXPECT_TRUE(store.contains(WindowFrames::kSplitKey));
    EXPECT_TRUE(WindowFrames::dropOversizedSplitLayout(store, false));
    EXPECT_FALSE(store.contains(WindowFrames::kSplitKey));
    EXPECT_EQ(store.value(WindowFrames::kFrameKey).toString(), QStringLiteral("0 0 1380 900"));

    // Values of another type change nothing.
    store.setValue(WindowFrames::kSplitKey, 42);
    EXPECT_FALSE(WindowFrames::dropOversizedSplitLayout(store, false));
    EXPECT_TRUE(store.contains(WindowFrames::kSplitKey));
}

TEST(WindowFrames, SavedFrameAndSplitComeBack)
{
    const QString file = test::makeTempDir(QStringLiteral("frames-back")) + QStringLiteral("/defaults.ini");
    QSettings store(file, QSettings::IniFormat);
    QWidget window;
    window.setMinimumSize(400, 300);
    window.setGeometry(40, 50, 900, 700);
    // Declared after its parent so that it is destroyed first; the other way round, the window
    // would delete a child that lives on the stack.
    QSplitter split(&window);
    split.addWidget(new QLabel(QStringLiteral("side")));
    split.addWidget(new QLabel(QStringLiteral("detail")));
    split.setGeometry(0, 0, 900, 700);
    // The splitter may adjust these sizes to fit its width and handle, which is why the restored
    // pane is compared with split.sizes() and not with 250.
    split.setSizes({250, 645});
    WindowFrames::save(store, window, &split);
    EXPECT_EQ(store.value(WindowFrames::kFrameKey).toString(), QStringLiteral("40 50 900 700"));
    // A layout just saved must pass the check itself: 250 + 645 = 895 lies well within 80 of 900,
    // the handle taking up part of the difference.
    EXPECT_FALSE(WindowFrames::dropOversizedSplitLayout(store, false));

    QWidget again;
    again.setMinimumSize(400, 300);
    QSplitter againSplit(&again);
    againSplit.addWidget(new QLabel(QStringLiteral("side")));
    againSplit.addWidget(new QLabel(QStringLiteral("detail")));
    againSplit.setGeometry(0, 0, 900, 700);
    // The new window was given no geometry of its own, so a size of 900 by 700 can only come from
    // the store.
    WindowFrames::restore(store, again, &againSplit);
    EXPECT_EQ(again.geometry().size(), QSize(900, 700));
    EXPECT_EQ(againSplit.sizes().value(0), split.sizes().value(0));

    // A frame below the minimum grows to it; garbage is ignored.
    store.setValue(WindowFrames::kFrameKey, QStringLiteral("0 0 10 10"));
    WindowFrames::restore(store, again, nullptr);
    EXPECT_EQ(again.geometry().size(), QSize(400, 300));
    store.setValue(WindowFrames::kFrameKey, QStringLiteral("a b c d"));
    // The size left by the step before, 400 by 300, must still stand after text that holds no
    // numbers.
    WindowFrames::restore(store, again, nullptr);
    EXPECT_EQ(again.geometry().size(), QSize(400, 300));
}

// Saved on the settings writer, not on the caller's thread: the way out's wait lands every
// save asked, a frame saved alone after a frame and split keeping the split.
TEST(WindowFrames, SavedLaterLandsInTheUserDefaultsInOrder)
{
    {
        // Both keys are cleared first, so that values left by an earlier test can't satisfy the
        // expectations below.
        const auto defaults = AppSettingsStore::userDefaults();
        defaults->remove(WindowFrames::kFrameKey);
        defaults->remove(WindowFrames::kSplitKey);
    }
    QWidget window;
    window.setMinimumSize(400, 300);
    window.setGeometry(40, 50, 900, 700);
    QSplitter split(&window);
    split.addWidget(new QLabel(QStringLiteral("side")));
    split.addWidget(new QLabel(QStringLiteral("detail")));
    split.setGeometry(0, 0, 900, 700);
    split.setSizes({250, 645});
    WindowFrames::saveLater(window, &split);
    window.setGeometry(60, 70, 1000, 750);
    // With no splitter only the frame is replaced; the two pane entries of the first call have to
    // outlive this one.
    WindowFrames::saveLater(window, nullptr);
    AppSettingsStore::waitForSaves();
    const auto defaults = AppSettingsStore::userDefaults();
    EXPECT_EQ(defaults->value(WindowFrames::kFrameKey).toString(), QStringLiteral("60 70 1000 750"));
    EXPECT_EQ(defaults->value(WindowFrames::kSplitKey).toStringList().size(), 2);
    // A store read anew from the file sees the same.
    QSettings file(defaults->fileName(), defaults->format());
    EXPECT_EQ(file.value(WindowFrames::kFrameKey).toString(), QStringLiteral("60 70 1000 750"));
}

} // namespace
