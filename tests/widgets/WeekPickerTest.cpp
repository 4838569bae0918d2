/*
 * Checks that week widgets are added to a JSON placements file, first by calling
 * WeekPlacements::add directly and then by clicking through the WeekPicker window. An add returns
 * no value on success and a problem text on refusal, and the tests then look at the file itself,
 * either through WeekPlacements::read or byte for byte. The picker tests inherit the file fixture,
 * so both groups work on a path in a temporary folder that starts out without the file.
 */
#include "kit/Buttons.h"
#include "widgets/WeekDesktop.h"
#include "widgets/WeekPicker.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QAbstractButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <QAccessible>
#include <QTranslator>
#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

// A file that cannot be opened gives the same result as an empty one, so the comparisons below use
// contents that are not empty.
QByteArray pickerFileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because the ASSERT macros leave by a plain return, which ends this helper but not
// the test that called it. The bytes are flushed when f is destroyed, before the caller looks at
// the path.
void pickerWrite(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QJsonArray pickerListed(const QString& path)
{
    return QJsonDocument::fromJson(pickerFileBytes(path)).object().value(u"widgets").toArray();
}

class WeekPlacementsAdd : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Lies two folders deep in a directory that is empty at first, so a first add has to create
    // the folders too.
    QString path = dir.filePath(u"config/orvane/widgets.json"_s);
};

TEST_F(WeekPlacementsAdd, AFirstPlacementMakesTheFileThatTheProgramReads)
{
    ASSERT_EQ(WeekPlacements::add(path, *weekWidgetFrom(u"orvane.week.glance"), WeekFaceSize::Large, {40, -8}),
              std::nullopt);
    const WeekPlacements read = WeekPlacements::read(path);
    EXPECT_TRUE(read.problems.isEmpty()) << read.problems.join(u'\n').toStdString();
    ASSERT_EQ(read.placements.size(), 1u);
    EXPECT_EQ(read.placements[0].widget, weekWidgetFrom(u"orvane.week.glance"));
    EXPECT_EQ(read.placements[0].family, u"large"_s);
    EXPECT_EQ(read.placements[0].position, QPoint(40, -8));
}

TEST_F(WeekPlacementsAdd, EveryEntryAlreadyListedIsKeptAsItWas)
{
    // Only the first entry can be read as a placement. The second names neither a known kind nor a
    // known family and has an extra key, and the last two are not objects, yet an add must carry
    // them all over.
    pickerWrite(path, R"({"note": "mine", "widgets": [
        {"kind": "orvane.week.now", "family": "medium", "x": 1, "y": 2},
        {"kind": "orvane.week.future", "family": "tiny", "x": 3, "y": 4, "extra": [1, 2]},
        "not an object",
        null
    ]})");
    const QJsonArray before = pickerListed(path);
    ASSERT_EQ(WeekPlacements::add(path, *weekWidgetFrom(u"orvane.week.rhythm"), WeekFaceSize::Small, {5, 6}),
              std::nullopt);
    const QJsonArray after = pickerListed(path);
    ASSERT_EQ(after.size(), before.size() + 1);
    for (qsizetype i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], before[i]) << i;
    EXPECT_EQ(after.last(), (QJsonObject{{u"kind"_s, u"orvane.week.rhythm"_s}, {u"family"_s, u"small"_s},
                                         {u"x"_s, 5}, {u"y"_s, 6}}));
    EXPECT_EQ(QJsonDocument::fromJson(pickerFileBytes(path)).object().value(u"note"), u"mine"_s);
    // Five entries are now listed, but two count as placements: the medium one from before and the
    // small one just added.
    EXPECT_EQ(WeekPlacements::read(path).placements.size(), 2u);
}

TEST_F(WeekPlacementsAdd, WhatCannotBeAddedIsRefusedAndTheFileIsLeftAlone)
{
    // The first three cases pair a sound file with an unusable request, the other four a usable
    // request with an unusable file. The field says holds a fragment of the expected message,
    // which shows that the refusal came for the right reason. The last file is one byte over
    // maxFileBytes.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* widget;
        WeekFaceSize family;
        QPoint at;
        const char* says;
    } cases[] = {
        {"a family the widget is not offered at", R"({"widgets": []})", "orvane.week.glance", WeekFaceSize::Small, {0, 0},
         "not offered"},
        {"rhythm at large", R"({"widgets": []})", "orvane.week.rhythm", WeekFaceSize::Large, {0, 0}, "not offered"},
        {"a position off every screen", R"({"widgets": []})", "orvane.week.now", WeekFaceSize::Small, {40000, 0},
         "off every screen"},
        {"broken JSON", R"({"widgets": [)", "orvane.week.now", WeekFaceSize::Small, {0, 0}, "left as it is"},
        {"a list, not an object", R"([])", "orvane.week.now", WeekFaceSize::Small, {0, 0}, "left as it is"},
        {"widgets not a list", R"({"widgets": {}})", "orvane.week.now", WeekFaceSize::Small, {0, 0}, "left as it is"},
        {"too large to read", QByteArray(WeekPlacements::maxFileBytes + 1, ' '), "orvane.week.now", WeekFaceSize::Small,
         {0, 0}, "cannot be read"},
    };
    for (const auto& c : cases) {
        pickerWrite(path, c.bytes);
        const std::optional<QString> problem =
            WeekPlacements::add(path, *weekWidgetFrom(QString::fromLatin1(c.widget)), c.family, c.at);
        ASSERT_TRUE(problem.has_value()) << c.what;
        EXPECT_TRUE(problem->contains(QString::fromLatin1(c.says))) << c.what << ": " << problem->toStdString();
        // Comparing bytes rather than parsed JSON also catches a file rewritten with the same
        // meaning in another layout.
        EXPECT_EQ(pickerFileBytes(path), c.bytes) << c.what;
    }
}

TEST_F(WeekPlacementsAdd, ALinkInPlaceOfTheFileIsNeitherFollowedNorReplaced)
{
    const QString target = dir.filePath(u"elsewhere.json"_s);
    pickerWrite(target, R"({"widgets": []})");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    ASSERT_TRUE(QFile::link(target, path));
    const std::optional<QString> problem =
        WeekPlacements::add(path, *weekWidgetFrom(u"orvane.week.now"), WeekFaceSize::Small, {0, 0});
    ASSERT_TRUE(problem.has_value());
    // This rules out two ways of saving: a rename over the path would turn the link into a regular
    // file, and a write through it would change the target.
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(pickerFileBytes(target), R"({"widgets": []})");
}

TEST_F(WeekPlacementsAdd, AFileWithNoRoomLeftIsNotGrownPastWhatTheProgramReads)
{
    // The text around the padding is 9 bytes before and 17 after, so the file has maxFileBytes -
    // 60 + 26 bytes, 34 short of the limit. It can still be read, but one more entry takes over 50
    // bytes even in compact form and would push it past the limit.
    QByteArray bytes = R"({"pad": ")";
    bytes += QByteArray(WeekPlacements::maxFileBytes - 60, 'x');
    bytes += R"(", "widgets": []})";
    pickerWrite(path, bytes);
    const std::optional<QString> problem =
        WeekPlacements::add(path, *weekWidgetFrom(u"orvane.week.now"), WeekFaceSize::Small, {0, 0});
    ASSERT_TRUE(problem.has_value());
    EXPECT_TRUE(problem->contains(u"no room"_s)) << problem->toStdString();
    EXPECT_EQ(pickerFileBytes(path), bytes);
}

class WeekPickerTest : public WeekPlacementsAdd {
protected:
    // Reads the item data, not the visible labels, because the data holds the family names as the
    // file spells them.
    QStringList familiesOffered(WeekPicker& picker)
    {
        auto* family = picker.findChild<QComboBox*>();
        QStringList out;
        for (int i = 0; i < family->count(); ++i)
            out << family->itemData(i).toString();
        return out;
    }
};

TEST_F(WeekPickerTest, ListsTheCatalogueAndOffersOnlyEachWidgetsFamilies)
{
    WeekPicker picker(path);
    auto* list = picker.findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 8);
    const auto& widgets = weekWidgets();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(list->item(i)->text(), widgets[std::size_t(i)].displayNameText()) << i;

    const struct {
        const char* kind;
        QStringList families;
    } cases[] = {
        {"orvane.week.autonomy", {u"small"_s, u"medium"_s, u"large"_s}},
        {"orvane.week.rhythm", {u"small"_s, u"medium"_s}},
        {"orvane.week.limits", {u"small"_s, u"medium"_s}},
        {"orvane.week.glance", {u"large"_s}},
    };
    for (const auto& c : cases) {
        const WeekWidget* w = weekWidgetFrom(QString::fromLatin1(c.kind));
        // w points into the array behind weekWidgets(), so its distance from the start is the row:
        // rhythm, fourth in the catalogue, gives 3. This holds because the list keeps the
        // catalogue's order, as checked above.
        list->setCurrentRow(int(w - widgets.data()));
        EXPECT_EQ(picker.chosenWidget(), w);
        EXPECT_EQ(familiesOffered(picker), c.families) << c.kind;
        bool described = false;
        // The label must be set to plain text, since QLabel otherwise guesses the format and could
        // render a description that looks like markup.
        for (const QLabel* label : picker.findChildren<QLabel*>())
            described = described || (label->text() == w->descriptionText() && label->textFormat() == Qt::PlainText);
        EXPECT_TRUE(described) << c.kind;
    }
}

// Every control of the picker is heard by what it chooses, in English and Ukrainian: the list
// of widgets, the size (its choice as its value) and both position fields.
TEST_F(WeekPickerTest, EveryControlIsHeardByWhatItChooses)
{
    for (const auto& [language, names] :
         {std::pair{"en", QStringList{u"Week widgets"_s, u"Size"_s, u"Position across"_s, u"Position down"_s}},
          std::pair{"uk", QStringList{u"Віджети тижня"_s, u"Розмір"_s, u"Положення по горизонталі"_s, u"Положення по вертикалі"_s}}}) {
        QTranslator table;
        // English is the source text and needs no table. The Ukrainian one goes in before the
        // picker is built, so texts fetched during construction are translated too.
        if (std::string(language) == "uk") {
            ASSERT_TRUE(table.load(u":/i18n/widgets_uk.qm"_s));
            QCoreApplication::installTranslator(&table);
        }
        WeekPicker picker(path);
        // Both fields have the same type and are told apart by order alone, so the one for across
        // has to come first among the children.
        const QList<QSpinBox*> positions = picker.findChildren<QSpinBox*>();
        ASSERT_EQ(positions.size(), 2);
        const std::vector<QWidget*> controls{picker.findChild<QListWidget*>(), picker.findChild<QComboBox*>(), positions[0], positions[1]};
        for (std::size_t i = 0; i < controls.size(); ++i) {
            ASSERT_NE(controls[i], nullptr);
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(controls[i]);
            ASSERT_NE(face, nullptr);
            EXPECT_EQ(face->text(QAccessible::Name), names[qsizetype(i)]) << language << " " << i;
        }
        auto* size = picker.findChild<QComboBox*>();
        EXPECT_EQ(QAccessible::queryAccessibleInterface(size)->text(QAccessible::Value), size->currentText()) << language;
        // Keeps the Ukrainian texts from reaching later tests. For English the table was not
        // installed, and Qt just returns false.
        QCoreApplication::removeTranslator(&table);
    }
}

TEST_F(WeekPickerTest, AddWritesThePlacementAndAProblemIsShownWithTheFileKept)
{
    WeekPicker picker(path);
    auto* list = picker.findChild<QListWidget*>();
    auto* add = picker.findChild<QAbstractButton*>(u"weekPicker.add"_s);
    ASSERT_NE(add, nullptr);
    const auto& widgets = weekWidgets();
    list->setCurrentRow(int(weekWidgetFrom(u"orvane.week.glance") - widgets.data()));
    int added = 0;
    // The signal marks successful adds: two clicks bring the count to 2, and the refused third one
    // leaves it there.
    QObject::connect(&picker, &WeekPicker::added, [&added] { ++added; });
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(added, 1);
    const WeekPlacements first = WeekPlacements::read(path);
    ASSERT_EQ(first.placements.size(), 1u);
    EXPECT_EQ(first.placements[0].widget, weekWidgetFrom(u"orvane.week.glance"));
    EXPECT_EQ(first.placements[0].family, u"large"_s);

    // The next one goes elsewhere, so it does not hide the first.
    QTest::mouseClick(add, Qt::LeftButton);
    const WeekPlacements both = WeekPlacements::read(path);
    ASSERT_EQ(both.placements.size(), 2u);
    EXPECT_NE(both.placements[0].position, both.placements[1].position);

    // Replacing the file behind the open picker shows that an add goes back to the file instead of
    // writing from a copy kept in the window.
    pickerWrite(path, "not json");
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(pickerFileBytes(path), "not json");
    bool told = false;
    for (const QLabel* label : picker.findChildren<QLabel*>())
        told = told || label->text().contains(u"left as it is"_s);
    EXPECT_TRUE(told);
}

// The picker opens in the middle of the screen's free area and whole on it, under the
// application's icon, its add button the kit's own.
TEST_F(WeekPickerTest, OpensWholeInTheMiddleOfTheScreenInTheApplicationsLook)
{
    WeekPicker picker(path);
    EXPECT_FALSE(picker.windowIcon().isNull());
    const auto* add = picker.findChild<kit::OrvaneButton*>(u"weekPicker.add"_s);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->role(), kit::ButtonRole::Primary);
    const QRect area = picker.screen()->availableGeometry();
    picker.showOn(picker.screen());
    // The size of the window's frame is known only once the platform has shown it, so the geometry
    // checks wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    EXPECT_TRUE(area.contains(picker.frameGeometry())) << picker.frameGeometry().x() << "," << picker.frameGeometry().y()
                                                       << " " << picker.width() << "x" << picker.height();
    EXPECT_LE(std::abs(picker.frameGeometry().center().x() - area.center().x()), 4);
    EXPECT_LE(std::abs(picker.frameGeometry().center().y() - area.center().y()), 4);
    // Every part of it shows: nothing is squeezed below what it needs.
    EXPECT_GE(picker.height(), picker.minimumSizeHint().height());
}

} // namespace
} // namespace orvane::test
