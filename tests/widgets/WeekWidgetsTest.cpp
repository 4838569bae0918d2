/*
 * Checks the catalogue of week widgets and the view that draws one of them for a given family,
 * face and timeline entry. The catalogue tests compare the lookups by identifier and by face with
 * one expected table. The view tests build snapshots at a fixed time and look at the label, URL
 * and header that result. The last test installs translations, which apply to the whole
 * application, and takes them out again.
 */
#include "widgets/WeekWidgets.h"

#include "week/WeekPresenter.h"

#include <QCoreApplication>
#include <QTimeZone>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

const QDateTime& catalogueNow()
{
    static const QDateTime t = QDateTime(QDate(2026, 12, 23), QTime(12, 0), QTimeZone::utc());
    return t;
}

WeekSnapshot catalogueWeek(qint64 generatedMs, bool off)
{
    WeekPresenter p;
    p.now = catalogueNow();
    p.calendar = QTimeZone::utc();
    p.raw = WeekRaw::empty(p.now, p.calendar);
    WeekSnapshot s = p.snapshot();
    s.generatedMs = generatedMs;
    s.off = off;
    s.words.off = u"Weekly statistics are off"_s;
    // The spoken texts are replaced by distinct markers, so a label seen in a test tells which
    // part of the snapshot it was taken from.
    s.autonomy.spoken = u"autonomy said"_s;
    s.limits.spoken = u"limits said"_s;
    s.now.spoken = u"now said"_s;
    return s;
}

QString familiesOf(const WeekWidget& w)
{
    QStringList names;
    for (WeekFaceSize f : w.families)
        names << rawValue(f);
    return names.join(u' ');
}

TEST(WeekWidgets, TheCatalogueListsEightWidgetsWithTheirFamiliesAndFaces)
{
    // Order counts here: row i is compared with catalogue entry i, and the families with their
    // names joined in the order the widget lists them.
    const struct {
        const char* kindString;
        WeekFaceKind face;
        const char* families;
        const char* url;
    } expected[] = {
        {"orvane.week.autonomy", WeekFaceKind::Autonomy, "small medium large", "orvane://week/autonomy"},
        {"orvane.week.outcomes", WeekFaceKind::Outcomes, "small medium large", "orvane://week/outcomes"},
        {"orvane.week.receipt", WeekFaceKind::Receipt, "small medium large", "orvane://week/receipt"},
        {"orvane.week.rhythm", WeekFaceKind::Rhythm, "small medium", "orvane://week/rhythm"},
        {"orvane.week.volume", WeekFaceKind::Volume, "small medium", "orvane://week/volume"},
        {"orvane.week.limits", WeekFaceKind::Limits, "small medium", "orvane://week/limits"},
        {"orvane.week.now", WeekFaceKind::Now, "small medium large", "orvane://week/now"},
        {"orvane.week.glance", WeekFaceKind::Week, "large", "orvane://week/week"},
    };
    ASSERT_EQ(weekWidgets().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const WeekWidget& w = weekWidgets()[i];
        const auto& e = expected[i];
        EXPECT_STREQ(w.kindString, e.kindString);
        EXPECT_EQ(w.face, e.face) << e.kindString;
        EXPECT_EQ(familiesOf(w), QString::fromLatin1(e.families)) << e.kindString;
        // Addresses are compared, so both lookups have to return the catalogue's own entry and not
        // an equal copy. Code that works out an index from the pointer depends on this.
        EXPECT_EQ(&weekWidgetOf(e.face), &w) << e.kindString;
        EXPECT_EQ(weekWidgetFrom(QString::fromLatin1(e.kindString)), &w);
        const WeekWidgetView view{u"small"_s, e.face, {}};
        EXPECT_EQ(view.url().toString(), QString::fromLatin1(e.url));
        // contains looks for a substring in the joined names, which works because none of the
        // three family names is part of another.
        for (WeekFaceSize f : {WeekFaceSize::Small, WeekFaceSize::Medium, WeekFaceSize::Large})
            EXPECT_EQ(w.offers(f), familiesOf(w).contains(rawValue(f))) << e.kindString;
    }
    EXPECT_FALSE(weekWidgetOf(WeekFaceKind::Week).offers(WeekFaceSize::Small));
    // The identifiers are fixed: no case folding, no bare face names.
    for (const QString& bad : {u"orvane.week.week"_s, u"glance"_s, u"ORVANE.WEEK.NOW"_s, u"orvane.week.now "_s, QString()})
        EXPECT_EQ(weekWidgetFrom(bad), nullptr) << bad.toStdString();
}

TEST(WeekWidgets, AFamilyOtherThanSmallOrMediumDrawsTheLargeFace)
{
    // The match is exact and case-sensitive, so "Small" falls through to the large face just as
    // the unknown "extraLarge" does.
    EXPECT_EQ(WeekWidgetView::faceSize(u"small"), WeekFaceSize::Small);
    EXPECT_EQ(WeekWidgetView::faceSize(u"medium"), WeekFaceSize::Medium);
    EXPECT_EQ(WeekWidgetView::faceSize(u"large"), WeekFaceSize::Large);
    EXPECT_EQ(WeekWidgetView::faceSize(u"extraLarge"), WeekFaceSize::Large);
    EXPECT_EQ(WeekWidgetView::faceSize(u"Small"), WeekFaceSize::Large);
}

TEST(WeekWidgets, TheLabelAndURLFollowTheEntry)
{
    const qint64 fresh = catalogueNow().toMSecsSinceEpoch();
    // Without a snapshot the label is a fixed name. With off set, the Now face speaks the off
    // text, but Limits keeps its own. The Week face has no text of its own here and takes the one
    // from autonomy.
    const struct {
        WeekFaceKind kind;
        std::optional<WeekSnapshot> snapshot;
        const char* label;
    } cases[] = {
        {WeekFaceKind::Now, std::nullopt, "Orvane"},
        {WeekFaceKind::Week, std::nullopt, "Orvane"},
        {WeekFaceKind::Now, catalogueWeek(fresh, true), "Weekly statistics are off"},
        {WeekFaceKind::Limits, catalogueWeek(fresh, true), "limits said"},
        {WeekFaceKind::Now, catalogueWeek(fresh, false), "now said"},
        {WeekFaceKind::Week, catalogueWeek(fresh, false), "autonomy said"},
    };
    for (const auto& c : cases) {
        const WeekWidgetView view{u"medium"_s, c.kind, WeekEntry{catalogueNow(), c.snapshot}};
        EXPECT_EQ(view.spokenLabel(), QString::fromUtf8(c.label)) << rawValue(c.kind).toStdString();
        EXPECT_EQ(view.url(), widgetURL(c.kind)) << "the URL stays the widget's own";
    }
}

TEST(WeekWidgets, TheEntryAtTheStalePointDrawsStale)
{
    // A snapshot made now, drawn from the second entry of its timeline.
    const qint64 made = catalogueNow().toMSecsSinceEpoch();
    const QDateTime stalePoint = QDateTime::fromMSecsSinceEpoch(made + WeekProvider::staleOffsetMs, QTimeZone::utc());
    const WeekWidgetView first{u"medium"_s, WeekFaceKind::Autonomy, WeekEntry{catalogueNow(), catalogueWeek(made, false)}};
    // Both views hold equal snapshots and differ only in the entry's date, so staleness must be
    // worked out from that date. The stale point itself already counts as stale.
    const WeekWidgetView second{u"medium"_s, WeekFaceKind::Autonomy, WeekEntry{stalePoint, catalogueWeek(made, false)}};
    EXPECT_EQ(first.face().now, catalogueNow());
    EXPECT_EQ(second.face().now, stalePoint);
    EXPECT_EQ(second.face().place, WeekPlace::Mac);
    ASSERT_TRUE(first.face().header() && second.face().header());
    EXPECT_FALSE(first.face().header()->staleSince.has_value());
    EXPECT_TRUE(second.face().header()->staleSince.has_value());
}

TEST(WeekWidgets, ThePickersWordsAreTranslatedAndFallBackToEnglish)
{
    const WeekWidget& glance = weekWidgetOf(WeekFaceKind::Week);
    EXPECT_EQ(glance.displayNameText(), u"The week at a glance"_s);
    for (const char* language : {"uk", "ru"}) {
        QTranslator table;
        ASSERT_TRUE(table.load(u":/i18n/widgets_"_s + QString::fromLatin1(language) + u".qm"_s)) << language;
        QCoreApplication::installTranslator(&table);
        for (const WeekWidget& w : weekWidgets()) {
            // A text with no translation falls back to the English source and would be equal to
            // it, so inequality shows that the table covers each widget.
            EXPECT_NE(w.displayNameText(), QString::fromUtf8(w.displayName)) << language << " " << w.kindString;
            EXPECT_NE(w.descriptionText(), QString::fromUtf8(w.description)) << language << " " << w.kindString;
        }
        QCoreApplication::removeTranslator(&table);
    }
    // With the tables removed the same widget gives English again, so the text is looked up on
    // each call and not stored.
    EXPECT_EQ(weekWidgetOf(WeekFaceKind::Limits).displayNameText(), u"Limits"_s);
}

} // namespace
} // namespace orvane::test
