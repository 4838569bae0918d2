/*
 * Checks the short texts shown for an installed skill, namely its use line, tooltip and counts,
 * and then the tables that translate them. Most tests build a skill with used or usedHere and
 * compare the text with a literal. Installed translators and the default QLocale are shared by the
 * whole process, so a test that changes either puts it back for the tests that expect English. The
 * last test compares no wording: it gathers the text keys from the source folders and looks for
 * each in the tables.
 */
#include "products/inspector/skills/SkillTexts.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

// Leaves usesHere untouched, and the use line then speaks of uses in general.
InstalledSkill used(qint64 uses, std::optional<QString> last = {}, qint64 frontmatter = 0)
{
    InstalledSkill s;
    s.name = u"deploy"_s;
    s.uses = uses;
    s.lastUsed = std::move(last);
    s.frontmatterSize = frontmatter;
    return s;
}

// The date goes only to lastUsedHere; lastUsed stays unset, so a date in the "here" line can come
// from nowhere else.
InstalledSkill usedHere(qint64 here, qint64 uses, std::optional<QString> last = {})
{
    InstalledSkill s = used(uses);
    s.usesHere = here;
    s.lastUsedHere = std::move(last);
    return s;
}

// The use line takes the first rule that holds.
TEST(SkillTextsTest, TheUseLineFollowsItsTable)
{
    struct Case {
        InstalledSkill skill;
        bool counted;
        QString expected;
    };
    // Counting still under way beats everything else, even known uses and a date. An empty date is
    // treated like a missing one, and a negative size like zero. With no uses here, the total
    // decides: 0 gives "never used anywhere" and 1500 gives "1.5k elsewhere".
    const Case cases[] = {
        {used(12, u"2025-01-02"_s), false, u"counting uses…"_s},
        {used(12, u""_s), true, u"12 uses"_s},
        {used(12, u"2025-01-02"_s), true, u"12 uses · 2025-01-02"_s},
        {used(0, {}, 0), true, u"never used"_s},
        {used(0, {}, -3), true, u"never used"_s},
        {used(0, {}, 2400), true, u"never used · 2.4k"_s},
        {usedHere(3, 7, u"yesterday"_s), true, u"3 uses here · yesterday"_s},
        {usedHere(3, 7), true, u"3 uses here"_s},
        {usedHere(0, 0), true, u"never used anywhere"_s},
        {usedHere(0, 1500), true, u"not used here · 1.5k elsewhere"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(skilltexts::useLine(c.skill, c.counted), c.expected) << c.expected.toStdString();
}

// Below 1000 as it is, then thousands with one decimal point in every language.
TEST(SkillTextsTest, TheShortNumberIsTheSameInEveryLanguage)
{
    // A default-constructed QLocale copies the current default, which is put back at the end.
    const QLocale before;
    // Ukrainian and German write a decimal comma, so a number formatted by the locale would read
    // "1,5k" and fail here.
    for (const QLocale& locale : {QLocale(QLocale::C), QLocale(QLocale::Ukrainian), QLocale(QLocale::German)}) {
        QLocale::setDefault(locale);
        EXPECT_EQ(skilltexts::shortNumber(999), u"999"_s);
        // A round thousand keeps its decimal.
        EXPECT_EQ(skilltexts::shortNumber(1000), u"1.0k"_s);
        // 1460 is 1.46 thousand, rounded to 1.5.
        EXPECT_EQ(skilltexts::shortNumber(1460), u"1.5k"_s);
        EXPECT_EQ(skilltexts::shortNumber(12345), u"12.3k"_s);
    }
    QLocale::setDefault(before);
}

// The tooltip: the name, the context a never-used skill costs (as a whole number), the source.
TEST(SkillTextsTest, TheTooltipNamesTheCostOfANeverUsedSkillAndItsSource)
{
    InstalledSkill s = used(0, {}, 2400);
    // The same 2400 reads "2.4k" in the use line but is written out here.
    EXPECT_EQ(skilltexts::tooltip(s), u"deploy\n2400 chars of context every session"_s);
    s.source = u"owner/skills"_s;
    EXPECT_EQ(skilltexts::tooltip(s), u"deploy\n2400 chars of context every session\nowner/skills"_s);
    // A zero cost and an empty source each drop their whole line, leaving no blank line behind.
    s.frontmatterSize = 0;
    s.source = u""_s;
    EXPECT_EQ(skilltexts::tooltip(s), u"deploy"_s);
    EXPECT_EQ(skilltexts::tooltip(used(4, {}, 2400)), u"deploy"_s) << "a used skill earns its context";
}

// With none unused the number stands alone, without a "0 unused".
TEST(SkillTextsTest, TheCountNamesTheUnusedOnlyWhenThereAreSome)
{
    EXPECT_EQ(skilltexts::countText(4, 0), u"4"_s);
    EXPECT_EQ(skilltexts::countText(4, 1), u"4 · 1 unused"_s);
}

// Counted texts take the language's plural forms and its way of writing numbers.
TEST(SkillTextsTest, CountedTextsTakeTheLanguagesPluralsAndNumbers)
{
    QTranslator uk;
    ASSERT_TRUE(uk.load(u":/i18n/products_inspector_skills_uk.qm"_s));
    QCoreApplication::installTranslator(&uk);
    const QLocale before;
    // The translator supplies the words and the plural form, while the default locale writes the
    // number, so both have to be set.
    QLocale::setDefault(QLocale(QLocale::Ukrainian));
    EXPECT_EQ(skilltexts::useLine(used(1), true), u"1 використання"_s);
    EXPECT_EQ(skilltexts::useLine(used(3), true), u"3 використання"_s);
    // Ukrainian has separate forms for 1, 3 and 5, but the first two are spelled alike for this
    // word; only 5 shows a different ending.
    EXPECT_EQ(skilltexts::useLine(used(5), true), u"5 використань"_s);
    // The expected number is built with the same locale, because the grouping sign is the locale's
    // own data.
    EXPECT_EQ(skilltexts::useLine(used(1500), true), QLocale().toString(1500) + u" використань"_s);
    // The uses elsewhere keep the short form with its point, even in Ukrainian.
    EXPECT_EQ(skilltexts::useLine(usedHere(0, 1500), true), u"тут не використовувалася · 1.5k деінде"_s);
    EXPECT_EQ(skilltexts::countText(5, 2), u"5 · 2 невикористані"_s);
    QLocale::setDefault(before);
    QCoreApplication::removeTranslator(&uk);

    // The keys are written in the plural, as in "%lld uses", so the singular "1 use" has to come
    // from the English table.
    QTranslator en;
    ASSERT_TRUE(en.load(u":/i18n/products_inspector_skills_en.qm"_s));
    QCoreApplication::installTranslator(&en);
    EXPECT_EQ(skilltexts::useLine(used(1), true), u"1 use"_s);
    EXPECT_EQ(skilltexts::useLine(usedHere(1, 4), true), u"1 use here"_s);
    QCoreApplication::removeTranslator(&en);
}

// Every text of the skill views and actions has its Ukrainian and Russian wording; the
// counted ones in each plural form.
TEST(SkillTextsTest, TablesAreComplete)
{
    QStringList keys;
    for (const char* folder :
         {"src/products/skills", "src/products/inspector/skills", "src/products/inspector/views/skills", "src/products/views/skills"})
        keys += uiTextKeys(QString::fromLatin1(folder));
    // Without this lower bound, folders that yield no keys would let the test pass with nothing
    // checked.
    ASSERT_GE(keys.size(), 25);
    // These are looked up in the main table alone, once for each plural form.
    const char* counted[] = {"%lld uses", "%lld uses here", "%lld unused",
                             "“Never used” means no record of use in %lld transcripts, not proof it is useless."};
    for (const char* language : {"uk", "ru"}) {
        const QString table = u":/i18n/products_inspector_skills_%1.qm"_s.arg(QString::fromLatin1(language));
        // The skills screen and the suggestions keep theirs in tables of their own.
        QStringList left = untranslatedKeys(table, keys);
        // Each further table is asked only for the keys still missing, so a key passes if any one
        // of the tables has it.
        for (const char* own : {"products_skills", "products_views_skills", "products_views_skills_reading"})
            if (!left.isEmpty())
                left = untranslatedKeys(u":/i18n/%1_%2.qm"_s.arg(QString::fromLatin1(own), QString::fromLatin1(language)), left);
        EXPECT_EQ(left, QStringList()) << language;
        QTranslator translator;
        ASSERT_TRUE(translator.load(table));
        // In Ukrainian and Russian 1, 3 and 5 select three different plural forms; translate gives
        // an empty string when the entry is missing.
        for (const char* key : counted)
            for (int n : {1, 3, 5})
                EXPECT_FALSE(translator.translate("orvane", key, nullptr, n).isEmpty()) << language << " " << key << " " << n;
    }
}

} // namespace
} // namespace orvane::test
