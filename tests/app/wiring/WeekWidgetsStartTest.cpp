/*
 * Starts the widgets program and its picker through WeekWiring against a shell script put in its
 * place, and judges each start by what that script writes. The fixture gives every test a fresh
 * temporary folder with paths for the program, the placements file and the mark, but creates none
 * of the three. A test installs the script, places widgets where it needs them, then calls a
 * starter. The returned bool tells whether a start was made; the script is a process of its own,
 * so its mark is waited for before it is read.
 */
#include "app/wiring/WeekWiring.h"

#include "app/InterfaceLanguage.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

// A folder with a stand-in for the widgets program that leaves a mark when it runs.
class WeekWidgetsStart : public ::testing::Test {
protected:
    // Declared first because the paths below are initialised from it; everything under it is
    // deleted with the fixture.
    QTemporaryDir dir;
    QString folder = dir.filePath(u"bin"_s);
    QString placements = dir.filePath(u"config/orvane/widgets.json"_s);
    QString mark = dir.filePath(u"started"_s);

    // Reads `folder` when called, so a test can point it elsewhere first. The script appends to
    // the mark instead of replacing it, so a second run would show as a second line.
    void installStandIn(bool executable = true)
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile program(folder + u"/orvane-widgets"_s);
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        // Each argument on a line of its own, so the test sees the argument vector as it came.
        program.write("#!/bin/sh\nprintf 'started' >> '" + mark.toUtf8() + "'\nfor a in \"$@\"; do printf ' [%s]' \"$a\" >> '"
                      + mark.toUtf8() + "'; done\necho >> '" + mark.toUtf8() + "'\n");
        // Closed before any start: the script must be on disk in full, and Linux refuses to
        // execute a file that is still open for writing.
        program.close();
        QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            p |= QFile::ExeOwner;
        ASSERT_TRUE(program.setPermissions(p));
    }
    // Replaces whatever was placed before, since WriteOnly truncates. The file is flushed and
    // closed as `f` goes out of scope, so a start after this call reads all the bytes.
    void place(const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(dir.filePath(u"config/orvane"_s)));
        QFile f(placements);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(WeekWidgetsStart, TheProgramBesideTheApplicationStartsWhenAWidgetIsPlaced)
{
    installStandIn();
    place(R"({"widgets": [{"kind": "orvane.week.now", "family": "small", "x": 0, "y": 0}]})");
    EXPECT_TRUE(app::WeekWiring::startWidgets(folder, placements));
    // Existence is enough here because the text is not read; the mark may still be growing at this
    // moment.
    EXPECT_TRUE(waitFor("the widgets program to run", [&] { return QFile::exists(mark); }));
}

// The widgets started by the application speak its interface language (their faces' clocks,
// their own texts), whatever the system's first language is.
TEST_F(WeekWidgetsStart, TheWidgetsStartInTheApplicationsInterfaceLanguage)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile program(folder + u"/orvane-widgets"_s);
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    // Written under another name and then renamed, so the mark appears with its full text and can
    // be read as soon as it exists.
    program.write("#!/bin/sh\nprintf '%s\\n' \"$LANGUAGE\" > '" + mark.toUtf8() + ".part' && mv '" + mark.toUtf8() + ".part' '"
                  + mark.toUtf8() + "'\n");
    program.close();
    ASSERT_TRUE(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    place(R"({"widgets": [{"kind": "orvane.week.now", "family": "small", "x": 0, "y": 0}]})");
    // Plays the system's own language list. The start has to put the application's language in
    // front of it: Uk gives `uk:en_GB:en`.
    qputenv("LANGUAGE", "en_GB:en");
    for (const auto& [language, code] : {std::pair{AppLanguage::Uk, "uk"}, std::pair{AppLanguage::Ru, "ru"}}) {
        app::InterfaceLanguage::activate(language);
        for (const bool picker : {false, true}) {
            // The mark of the round before would end the wait at once and be read as this round's
            // answer.
            QFile::remove(mark);
            ASSERT_TRUE(picker ? app::WeekWiring::startWidgetPicker(folder) : app::WeekWiring::startWidgets(folder, placements));
            ASSERT_TRUE(waitFor("the widgets program to run", [&] { return QFile::exists(mark); }));
            QFile marks(mark);
            ASSERT_TRUE(marks.open(QIODevice::ReadOnly));
            // The Ru rounds expect `ru:en_GB:en`, not `ru:uk:en_GB:en`: languages of earlier
            // rounds must not pile up in the list.
            EXPECT_EQ(marks.readAll().trimmed().toStdString(), std::string(code) + ":en_GB:en") << code << (picker ? " picker" : "");
        }
    }
    // The variable belongs to the whole process, as the chosen language does, so both are put back
    // for the tests that run after this one.
    app::InterfaceLanguage::activate(AppLanguage::En);
    qunsetenv("LANGUAGE");
}

TEST_F(WeekWidgetsStart, NothingStartsWithoutAProgramOrAWidgetItCanPlace)
{
    const struct {
        const char* what;
        bool program, executable;
        QByteArray placed;
    } cases[] = {
        {"no program beside the application", false, false,
         R"({"widgets": [{"kind": "orvane.week.now", "family": "small", "x": 0, "y": 0}]})"},
        {"a program that cannot run", true, false,
         R"({"widgets": [{"kind": "orvane.week.now", "family": "small", "x": 0, "y": 0}]})"},
        {"no placements file", true, true, {}},
        {"an empty list", true, true, R"({"widgets": []})"},
        {"only widgets it cannot place", true, true,
         R"({"widgets": [{"kind": "orvane.week.glance", "family": "small", "x": 0, "y": 0}, {"kind": "x"}]})"},
        {"a broken file", true, true, R"({"widgets": [)"},
    };
    for (const auto& c : cases) {
        // Each case begins with neither program nor placements, so nothing left by the one before
        // can decide its result.
        orvane::test::removeTree(folder);
        QFile::remove(placements);
        if (c.program)
            installStandIn(c.executable);
        // Empty bytes stand for no file at all; an empty list is a case of its own, with a file.
        if (!c.placed.isEmpty())
            place(c.placed);
        EXPECT_FALSE(app::WeekWiring::startWidgets(folder, placements)) << c.what;
    }
    // None of the refused ones ran the stand-in: the one start that does leaves the only mark.
    installStandIn();
    // Overwrites the broken file left by the last case.
    place(R"({"widgets": [{"kind": "orvane.week.now", "family": "small", "x": 0, "y": 0}]})");
    ASSERT_TRUE(app::WeekWiring::startWidgets(folder, placements));
    // The mark is whole once its line ends: the stand-in writes it in three steps.
    ASSERT_TRUE(waitFor("the widgets program to run", [&] {
        QFile marks(mark);
        return marks.open(QIODevice::ReadOnly) && marks.readAll().endsWith('\n');
    }));
    QFile marks(mark);
    ASSERT_TRUE(marks.open(QIODevice::ReadOnly));
    // An exact match: a refused start that ran after all would add another `started`, and an
    // argument would show in brackets.
    EXPECT_EQ(marks.readAll(), "started\n");
}

TEST_F(WeekWidgetsStart, ThePickerStartsAsItsOwnArgumentWithoutAnyWidgetPlaced)
{
    EXPECT_FALSE(app::WeekWiring::widgetsProgram(folder));
    EXPECT_FALSE(app::WeekWiring::startWidgetPicker(folder));
    installStandIn(false);
    EXPECT_FALSE(app::WeekWiring::startWidgetPicker(folder));

    // A folder name with a space and a quote reaches the program whole.
    folder = dir.filePath(u"my apps'/bin"_s);
    // The mark's path was fixed before `folder` changed, so the quote in the new name never enters
    // the script's own quoting.
    installStandIn();
    ASSERT_EQ(app::WeekWiring::widgetsProgram(folder), folder + u"/orvane-widgets"_s);
    ASSERT_TRUE(app::WeekWiring::startWidgetPicker(folder));
    ASSERT_TRUE(waitFor("the picker to run", [&] {
        QFile marks(mark);
        return marks.open(QIODevice::ReadOnly) && marks.readAll().endsWith('\n');
    }));
    QFile marks(mark);
    ASSERT_TRUE(marks.open(QIODevice::ReadOnly));
    // No placements file was written in this test, and the picker's one argument arrives as a
    // single item.
    EXPECT_EQ(marks.readAll(), "started [--pick]\n");
}

} // namespace
} // namespace orvane::test
