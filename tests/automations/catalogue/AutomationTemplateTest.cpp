#include "automations/catalogue/AutomationTemplate.h"
#include "automations/sources/WatchSources.h"

#include "automations/presentation/PresentationPrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <QTranslator>

namespace orvane {
namespace {

using namespace Qt::StringLiterals;
using G = AutomationTemplate::Group;
using O = AutomationTemplate::Output;

AutomationTrigger at(AutomationSchedule::Cadence cadence, int hour, int minute, bool away, const char* zone)
{
    AutomationSchedule schedule;
    schedule.cadence = std::move(cadence);
    schedule.hour = hour;
    schedule.minute = minute;
    schedule.waitUntilAway = away;
    schedule.timeZoneID = QString::fromLatin1(zone);
    return schedule;
}

TEST(AutomationTemplate, TheElevenTemplatesInOrder)
{
    using S = AutomationSchedule;
    const char* kyiv = "Europe/Kyiv";
    const struct {
        const char* id;
        const char* symbol;
        G group;
        O output;
        bool needs;
        AutomationTrigger trigger;
    } expected[] = {
        {"digest", "text.line.first.and.arrowtriangle.forward", G::AnyRepository, O::Report, false,
         at(S::Weekdays{}, 8, 30, false, kyiv)},
        {"bugs", "ladybug", G::AnyRepository, O::ReportAndSmallFixes, false, at(S::Daily{}, 3, 0, true, kyiv)},
        {"tests", "wrench.and.screwdriver", G::AnyRepository, O::Changes, false, at(S::Daily{}, 2, 30, true, kyiv)},
        {"coverage", "checklist", G::AnyRepository, O::Changes, false, at(S::Weekly{{4}}, 3, 0, true, kyiv)},
        {"security", "lock.shield", G::AnyRepository, O::ReportAndSmallFixes, false,
         at(S::Weekly{{5}}, 3, 30, false, kyiv)},
        {"docs", "text.book.closed", G::AnyRepository, O::Changes, false, at(S::Weekly{{1}}, 4, 0, false, kyiv)},
        {"deps", "shippingbox", G::AnyRepository, O::Changes, true, at(S::Weekly{{7}}, 3, 0, true, kyiv)},
        {"release-notes", "doc.richtext", G::AnyRepository, O::Report, false, at(S::Weekly{{6}}, 16, 0, false, kyiv)},
        {"releases", "sparkles.rectangle.stack", G::NeedsSetup, O::Report, true,
         AutomationWatch{AutomationWatch::Feed{u""_s}, 360}},
        {"parity", "arrow.triangle.2.circlepath", G::NeedsSetup, O::Changes, true,
         AutomationWatch{AutomationWatch::Commits{u""_s, std::nullopt}, 60}},
        {"mail", "envelope.badge", G::NeedsSetup, O::Report, true, AutomationEvent{AutomationEvent::Mail{u""_s, u""_s}}},
    };
    const auto catalog = AutomationTemplate::catalog(u"Europe/Kyiv"_s);
    ASSERT_EQ(catalog.size(), std::size(expected));
    ASSERT_EQ(int(catalog.size()), AutomationTemplate::kCount);
    QSet<QString> ids;
    for (size_t i = 0; i < catalog.size(); ++i) {
        const auto& entry = catalog[i];
        const auto& want = expected[i];
        SCOPED_TRACE(want.id);
        EXPECT_EQ(entry.id, QString::fromLatin1(want.id));
        EXPECT_EQ(entry.symbol, QString::fromLatin1(want.symbol));
        EXPECT_EQ(entry.group, want.group);
        EXPECT_EQ(entry.output, want.output);
        EXPECT_EQ(entry.needs.has_value(), want.needs);
        EXPECT_EQ(entry.trigger, want.trigger);
        EXPECT_FALSE(entry.name.isEmpty());
        EXPECT_FALSE(entry.summary.isEmpty());
        EXPECT_FALSE(entry.brief.isEmpty());
        EXPECT_FALSE(entry.trigger.isManual());
        ids.insert(entry.id);
    }
    EXPECT_EQ(ids.size(), AutomationTemplate::kCount);
}

// The English texts are the keys, word for word with their typographic dashes.
TEST(AutomationTemplate, TheEnglishTextsAreTheKeys)
{
    const auto security = AutomationTemplate::find(u"security"_s);
    ASSERT_TRUE(security);
    EXPECT_EQ(security->brief,
              u"Look for committed secrets, keys and tokens, and for dependencies with known vulnerabilities. "
              "Report each finding with its file and line, never the secret itself. Say that a leaked key has "
              "to be revoked or rotated \u2014 removing it from the code does not undo the leak \u2014 and do not "
              "rewrite git history. Fix only what can be fixed without changing behaviour, and name the checks "
              "you could not run."_s);
    const auto releases = AutomationTemplate::find(u"releases"_s);
    ASSERT_TRUE(releases);
    EXPECT_EQ(releases->name, u"A library you use released"_s);
    EXPECT_EQ(releases->needs, u"The release feed's address \u2014 on GitHub it ends in /releases.atom."_s);
    EXPECT_EQ(AutomationTemplate::find(u"release-notes"_s)->summary,
              u"Every Friday: what is new and fixed since the last tag, as a draft to edit."_s);
    EXPECT_EQ(AutomationTemplate::groupTitle(G::AnyRepository), u"For any repository"_s);
    EXPECT_EQ(AutomationTemplate::groupTitle(G::NeedsSetup), u"Need a little setup"_s);
}

TEST(AutomationTemplate, LookingUpAnIdFindsOnlyThatId)
{
    const auto catalog = AutomationTemplate::catalog();
    const auto notes = AutomationTemplate::find(u"release-notes"_s);
    ASSERT_TRUE(notes);
    EXPECT_EQ(*notes, catalog[7]);
    for (const QString& id : {u"release_notes"_s, u"Release-Notes"_s, u""_s, u" digest"_s})
        EXPECT_FALSE(AutomationTemplate::find(id)) << id.toStdString();
}

TEST(AutomationTemplate, EveryCallReadsTheZoneAndLanguageOfThatMoment)
{
    EXPECT_EQ(AutomationTemplate::catalog(u"Asia/Kolkata"_s), AutomationTemplate::catalog(u"Asia/Kolkata"_s));
    const auto kolkata = AutomationTemplate::catalog(u"Asia/Kolkata"_s);
    const auto newYork = AutomationTemplate::catalog(u"America/New_York"_s);
    for (size_t i = 0; i < kolkata.size(); ++i) {
        if (const auto* schedule = kolkata[i].trigger.schedule()) {
            EXPECT_EQ(schedule->timeZoneID, u"Asia/Kolkata"_s);
            const auto* other = newYork[i].trigger.schedule();
            ASSERT_TRUE(other);
            EXPECT_EQ(other->timeZoneID, u"America/New_York"_s);
            EXPECT_EQ(std::pair(other->hour, other->minute), std::pair(schedule->hour, schedule->minute));
        }
    }

    // The machine's zone as it is at the call.
    const QByteArray before = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    EXPECT_EQ(AutomationTemplate::catalog().front().trigger.schedule()->timeZoneID, u"America/New_York"_s);
    qputenv("TZ", "Asia/Kolkata");
    EXPECT_EQ(AutomationTemplate::catalog().front().trigger.schedule()->timeZoneID, u"Asia/Kolkata"_s);
    if (before.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", before);

    const auto english = AutomationTemplate::catalog(u"Europe/Kyiv"_s);
    QTranslator ukrainian;
    ASSERT_TRUE(ukrainian.load(u":/i18n/automation_catalogue_uk.qm"_s));
    QCoreApplication::installTranslator(&ukrainian);
    const auto translated = AutomationTemplate::catalog(u"Europe/Kyiv"_s);
    QCoreApplication::removeTranslator(&ukrainian);
    ASSERT_EQ(translated.size(), english.size());
    for (size_t i = 0; i < english.size(); ++i) {
        EXPECT_EQ(translated[i].id, english[i].id);
        EXPECT_EQ(translated[i].symbol, english[i].symbol);
        EXPECT_EQ(translated[i].trigger, english[i].trigger);
        EXPECT_NE(translated[i].name, english[i].name);
        EXPECT_NE(translated[i].brief, english[i].brief);
    }
    EXPECT_EQ(translated[0].name, u"Підсумок змін"_s);
    EXPECT_EQ(AutomationTemplate::catalog(u"Europe/Kyiv"_s), english) << "the language is read at each call";
}

// Offered are the catalogue's templates whose watch works here, in its order: all but Mail's.
TEST(AutomationTemplate, OfferedAreTheTemplatesThatWorkOnThisSystem)
{
    const auto catalog = AutomationTemplate::catalog();
    const auto offered = AutomationTemplate::offered();
    ASSERT_EQ(offered.size(), catalog.size() - 1);
    size_t at = 0;
    for (const AutomationTemplate& entry : catalog) {
        if (entry.id == u"mail"_s) {
            EXPECT_FALSE(WatchSources::worksHere(entry.trigger));
            continue;
        }
        ASSERT_LT(at, offered.size());
        EXPECT_EQ(offered[at++], entry);
    }
    // A watch of each other kind works; a Mail event does not.
    const AutomationTrigger works[] = {
        AutomationTrigger(AutomationWatch{AutomationWatch::Feed{}, 60}),
        AutomationTrigger(AutomationWatch{AutomationWatch::Commits{}, 60}),
        AutomationTrigger(AutomationEvent{AutomationEvent::Folder{}}),
        AutomationTrigger(AutomationEvent{AutomationEvent::MeetingEnded{}}),
    };
    for (const AutomationTrigger& trigger : works)
        EXPECT_TRUE(WatchSources::worksHere(trigger));
    EXPECT_FALSE(WatchSources::worksHere(AutomationTrigger(AutomationEvent{AutomationEvent::Mail{}})));
    // A stored draft of the Mail template still finds it.
    EXPECT_TRUE(AutomationTemplate::find(u"mail"_s).has_value());
}

// The texts of every template, in English as they are the keys.
QStringList catalogueKeys()
{
    QStringList keys;
    for (const auto& entry : AutomationTemplate::catalog())
        keys << entry.name << entry.summary << entry.brief << entry.needs.value_or(QString());
    keys << AutomationTemplate::groupTitle(G::AnyRepository) << AutomationTemplate::groupTitle(G::NeedsSetup);
    keys.removeAll(QString());
    return keys;
}

TEST(AutomationTemplate, EveryTextHasUkrainianAndRussian)
{
    const QStringList keys = catalogueKeys();
    ASSERT_EQ(keys.size(), 11 * 3 + 4 + 2);
    // The source's literals are the same keys.
    QStringList written = test::uiTextKeys(u"src/automations/catalogue"_s);
    written.sort();
    QStringList sorted = keys;
    sorted.sort();
    EXPECT_EQ(written, sorted);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(test::untranslatedKeys(u":/i18n/automation_catalogue_%1.qm"_s.arg(QString::fromLatin1(language)), keys)
                      .join(u'\n')
                      .toStdString(),
                  "")
            << language;
}

// This is no Mac: the English table words those texts for this computer, and every other
// text falls back to its key.
TEST(AutomationTemplate, TextsThatNameTheMacReadForLinuxInEnglish)
{
    static const QRegularExpression mac(u"\\bMac\\b"_s);
    QStringList named;
    for (const QString& key : catalogueKeys()) {
        if (mac.match(key).hasMatch())
            named << key;
    }
    ASSERT_EQ(named.size(), 4);
    EXPECT_EQ(test::untranslatedKeys(u":/i18n/automation_catalogue_en.qm"_s, named).join(u'\n').toStdString(), "");

    QTranslator english;
    ASSERT_TRUE(english.load(u":/i18n/automation_catalogue_en.qm"_s));
    QCoreApplication::installTranslator(&english);
    const auto catalog = AutomationTemplate::catalog();
    QCoreApplication::removeTranslator(&english);
    for (const auto& entry : catalog) {
        for (const QString& text : {entry.name, entry.summary, entry.brief, entry.needs.value_or(QString())})
            EXPECT_FALSE(mac.match(text).hasMatch()) << text.toStdString();
    }
    EXPECT_EQ(catalog[6].needs, u"The project's package manager on this computer."_s);
    EXPECT_EQ(catalog[0].brief, AutomationTemplate::catalog()[0].brief);
}

} // namespace
} // namespace orvane
