/*
 * Renders the settings window off fake services and saves pictures under build/e2e/settings. The
 * first test loads one language at a time, waits until the background checks have filled their
 * sections, then scrolls to each card and grabs the window. Those pictures are for a person to
 * judge; the code only checks that they were saved. The second test measures pixels, comparing the
 * mean fill of the theme picker's segments in both schemes. Translators and the shared theme
 * belong to the whole process, so both are put back when done.
 */
#include "SettingsTestServices.h"

#include "kit/Buttons.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"
#include "settings/views/AdvancedSection.h"
#include "settings/views/AgentsSection.h"
#include "settings/views/AppearanceSection.h"
#include "settings/views/SettingsControls.h"
#include "settings/views/LearningSection.h"
#include "settings/views/DiagnosticsSection.h"
#include "settings/views/VuskSettingsSection.h"
#include "settings/views/WeekSection.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace orvane::test {
namespace {

// Every table of the language built into this program, for as long as it lives.
class Language {
public:
    explicit Language(const QString& code)
    {
        const QDir folder(QStringLiteral(":/i18n"));
        for (const QString& name : folder.entryList(QDir::Files)) {
            // The code must be the last part of the name, so "uk" matches files ending in
            // "_uk.qm". With no match nothing is installed and the source texts are shown.
            if (!name.endsWith(QLatin1Char('_') + code + QStringLiteral(".qm")))
                continue;
            auto translator = std::make_unique<QTranslator>();
            if (translator->load(folder.filePath(name))) {
                // The application does not take ownership of an installed translator, so m_tables
                // has to keep it alive until it is removed.
                QCoreApplication::installTranslator(translator.get());
                m_tables.push_back(std::move(translator));
            }
        }
    }
    // Taken out before the tables are freed, so the next language does not start on top of this
    // one.
    ~Language()
    {
        for (const auto& t : m_tables)
            QCoreApplication::removeTranslator(t.get());
    }

private:
    std::vector<std::unique_ptr<QTranslator>> m_tables;
};

QString judgeScript()
{
    // An engine whose judge is on with a key and has decided before.
    const QString folder = makeTempDir(QStringLiteral("settings-pictures-judge"));
    const QString script = folder + QStringLiteral("/vusk.sh");
    // Answers `status` with one line of JSON and ends every other command silently with success,
    // so the result is the same on each run.
    writeFile(script, QByteArray("#!/bin/bash\ncase \"$1\" in status) echo '{\"mode\":\"on\",\"key\":true,\"model\":\"ts-small\","
                                 "\"decisions\":12}' ;; *) exit 0 ;; esac\n"));
    QFile(script).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return script;
}

// Pictures of every section of the window in English and Ukrainian, for a person to look at.
TEST(SettingsPictures, EverySectionInEnglishAndUkrainian)
{
    const QString out = qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/build/e2e/settings");
    ASSERT_TRUE(QDir().mkpath(out));
    const QString script = judgeScript();
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("uk")}) {
        // Declared before the view, so its texts are translated as it is built, and destroyed
        // after it.
        const Language language(code);
        FakeSettingsServices services;
        services.live.devLearningEnabled = true;
        services.live.learningProfile = QStringLiteral("Backend, Go. Not much frontend.");
        SettingsView view(services, [script] { return std::optional<QString>(script); });
        // The view needs the services in its constructor, so the pointer back to it can only be
        // set afterwards.
        services.view = &view;
        view.resize(660, 620);
        view.show();
        DiagnosticsSection* diagnostics = view.diagnostics();
        // Waits both for the list to be filled and for the check to end, so the picture cannot
        // show a half-finished list. The engine status is started only after that.
        ASSERT_TRUE(waitFor("the tool check", [&] { return !diagnostics->tools().isEmpty() && !diagnostics->checking(); }));
        diagnostics->startEngineStatus();
        ASSERT_TRUE(waitFor("the engine status", [&] { return !diagnostics->testing(); }));
        // The placeholder goes through uiText, so the comparison holds in both languages; against
        // the plain English text the wait would end at once in Ukrainian.
        ASSERT_TRUE(waitFor("the judge's setting", [&] {
            return view.vusk()->statusLabel()->text() != uiText("Reading the engine's setting…");
        }));
        view.week()->previewButton()->click();
        view.advanced()->setOpen(true);
        view.advanced()->pollSeconds()->setValue(6);

        struct Shot {
            const char* name;
            QWidget* section;
        };
        const std::vector<Shot> shots{
            {"1-appearance", view.appearance()},
            {"2-learning", view.learning()},
            {"3-agents", view.agents()},
            {"4-vusk", view.vusk()},
            {"5-diagnostics", view.diagnostics()},
            {"6-week", view.week()},
            {"7-advanced", view.advanced()},
        };
        for (const Shot& shot : shots) {
            // The section's card at the top of the window, as a person scrolls to it.
            QWidget* card = shot.section;
            // Climbs from the section to the widget lying directly in the settings column, whose y
            // is then its place within that column. Without such a parent it stops at the topmost
            // widget.
            while (card->parentWidget() && card->parentWidget()->objectName() != QStringLiteral("settings.column"))
                card = card->parentWidget();
            // Leaves 18 pixels above the card. The scroll bar limits the value to its range, so a
            // card near the end may appear lower in the window.
            view.scrollArea()->verticalScrollBar()->setValue(card->y() - 18);
            QApplication::processEvents();
            // Language first, then section, as in "uk-4-vusk.png", so the files of one language
            // sort together in window order.
            const QString path = out + QStringLiteral("/%1-%2.png").arg(code, QString::fromLatin1(shot.name));
            ASSERT_TRUE(view.grab().save(path)) << path.toStdString();
        }
    }
}

// The mean colour of a segment's fill: its rows above and below its text, inside its edge.
QColor segmentFill(const QImage& picture, const QRect& segment)
{
    qint64 r = 0, g = 0, b = 0, n = 0;
    // Two rows, 4 pixels in from the top and bottom, and 6 pixels off each side, to miss the
    // border and the text. A segment 100 pixels wide from x 0 is read from 6 to 92, which is 174
    // pixels in all.
    for (int y : {segment.top() + 4, segment.bottom() - 4})
        for (int x = segment.left() + 6; x < segment.right() - 6; ++x) {
            const QColor c = picture.pixelColor(x, y);
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    // A segment 13 pixels wide or less yields no pixels; an invalid colour is returned instead of
    // dividing by zero.
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

// Straight-line distance in RGB, rounded down. A difference of 12 in each channel gives 20 and
// passes the test's limit; 11 in each gives 19 and does not.
int colourDistance(const QColor& a, const QColor& b)
{
    const int dr = a.red() - b.red(), dg = a.green() - b.green(), db = a.blue() - b.blue();
    return int(std::sqrt(double(dr * dr + dg * dg + db * db)));
}

// The Theme picker draws its chosen segment apart from the other two in the light scheme and
// in the dark one, whichever is chosen; the pictures stay in build/e2e/settings.
TEST(SettingsPictures, TheChosenThemeStandsOutInBothSchemes)
{
    const QString out = qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/build/e2e/settings");
    ASSERT_TRUE(QDir().mkpath(out));
    kit::Theme::shared().applyTo(*qApp);
    for (AppAppearance appearance : {AppAppearance::Light, AppAppearance::Dark}) {
        kit::Theme::shared().setAppearance(appearance);
        FakeSettingsServices services;
        // This locator finds no judge script, since only the picker is measured here.
        SettingsView view(services, [] { return std::optional<QString>(); });
        services.view = &view;
        view.resize(660, 420);
        view.show();
        QApplication::processEvents();
        SegmentedPicker* picker = view.appearance()->theme();
        for (int chosen = 0; chosen < 3; ++chosen) {
            // Names the failing round in the output: the scheme's number in the tens, the chosen
            // segment in the units.
            SCOPED_TRACE(int(appearance) * 10 + chosen);
            picker->showChosen(chosen);
            // Lets pending updates run before the grab, so the picture shows the new choice and
            // not the last one.
            QApplication::processEvents();
            const QImage picture = picker->grab().toImage();
            QColor fills[3];
            for (int i = 0; i < 3; ++i)
                fills[i] = segmentFill(picture, picker->button(i)->geometry());
            // Only the chosen segment is compared with the others; how the two unchosen ones
            // differ from each other does not matter.
            for (int other = 0; other < 3; ++other)
                if (other != chosen)
                    EXPECT_GE(colourDistance(fills[chosen], fills[other]), 20)
                        << "the chosen " << fills[chosen].name().toStdString() << " beside "
                        << fills[other].name().toStdString();
        }
        // The loop ends with segment 2 chosen, so the one that fits the scheme is chosen again: 2
        // for dark, 1 for light. The saved picture then shows a matching pair.
        picker->showChosen(appearance == AppAppearance::Dark ? 2 : 1);
        QApplication::processEvents();
        const QString path = out + (appearance == AppAppearance::Dark ? QStringLiteral("/theme-picker-dark.png")
                                                                       : QStringLiteral("/theme-picker-light.png"));
        EXPECT_TRUE(view.grab(QRect(QPoint(0, 0), QSize(660, 140))).save(path)) << path.toStdString();
    }
    // The theme is shared by the process, so a test that runs later would otherwise start in the
    // dark scheme.
    kit::Theme::shared().setAppearance(AppAppearance::Light);
}

} // namespace
} // namespace orvane::test
