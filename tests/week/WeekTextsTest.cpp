/*
 * Checks the week's translation tables in three languages against the text keys found in the
 * sources under src/week. One test asks that keys have an entry at all, the next that placeholders
 * survive translation, the last that sample count texts take the right word form for a number. The
 * key lists come from scanning source files at run time, so ORVANE_SOURCE_DIR must point at the
 * source tree, and the tables are read from the resources built into the test.
 */
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>

namespace orvane::test::weektexts {

QString weekTable(const char* language)
{
    // A Qt resource path, so "uk" gives ":/i18n/week_uk.qm".
    return QStringLiteral(":/i18n/week_%1.qm").arg(QString::fromLatin1(language));
}

std::string joined(const QStringList& list)
{
    // One entry per line, so that a failed comparison prints readable keys. An empty list becomes
    // "", which is what the tests below compare with.
    return list.join(QLatin1Char('\n')).toStdString();
}

// The count texts of the week's faces, whose word forms follow the number.
QStringList countKeys()
{
    // Finds calls whose first argument is a string literal, also when the literal stands on the
    // next line, since \s* takes line breaks. A key handed over in a variable is not found. The
    // capture is the literal's spelling in the source, with escapes left as written.
    static const QRegularExpression call(QStringLiteral(R"re(\bcount(?:Text|Word)\(\s*"((?:[^"\\]|\\.)*)")re"));
    QStringList keys;
    const QString folder = qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/src/week");
    for (QDirIterator it(folder, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        // A file that cannot be opened is passed over. A scan that finds too little is caught by
        // the minimum sizes in the first test.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = call.globalMatch(text); match.hasNext();)
            keys.append(match.next().captured(1));
    }
    // A text used in several places counts once, so the minimum below is one of distinct keys.
    keys.removeDuplicates();
    return keys;
}

QStringList placeholdersOf(const QString& text)
{
    // Matches %@, %lld and %d, each also with a position: "%1$lld of %2$lld" gives "%1$lld" and
    // "%2$lld".
    static const QRegularExpression placeholder(QStringLiteral(R"re(%(?:\d+\$)?(?:@|lld|d))re"));
    QStringList found;
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        found.append(it.next().captured(0));
    // Sorting lets a translation reorder its placeholders. Repeated ones stay in the list, so
    // dropping one of two equal placeholders still shows.
    std::sort(found.begin(), found.end());
    return found;
}

TEST(WeekTexts, EveryTextHasUkrainianAndRussianAndEveryCountTextAnEnglishForm)
{
    const QStringList plain = uiTextKeys(QStringLiteral("src/week"));
    const QStringList counts = countKeys();
    // Without a floor, an empty scan would leave nothing to check and the test would pass.
    ASSERT_GE(plain.size(), 40);
    ASSERT_GE(counts.size(), 5);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(joined(untranslatedKeys(weekTable(language), plain + counts)), "") << language;
    // English names one file and many in different words.
    EXPECT_EQ(joined(untranslatedKeys(weekTable("en"), counts)), "");
}

// A translation may move a placeholder, never drop or add one, in any of its word forms.
TEST(WeekTexts, TranslationsKeepTheirPlaceholders)
{
    const QStringList plain = uiTextKeys(QStringLiteral("src/week"));
    const QStringList counts = countKeys();
    for (const char* language : {"en", "uk", "ru"}) {
        QTranslator table;
        ASSERT_TRUE(table.load(weekTable(language))) << language;
        for (const QString& key : plain) {
            // A key that the table lacks comes back empty and is skipped below: the English table
            // is asked only for count texts by the first test.
            const QString translated = table.translate("orvane", key.toUtf8().constData());
            if (!translated.isEmpty())
                EXPECT_EQ(joined(placeholdersOf(translated)), joined(placeholdersOf(key))) << language << ": " << key.toStdString();
        }
        for (const QString& key : counts) {
            // These numbers reach each form: in Ukrainian and Russian 1 and 21 take the first, 2
            // the second, and 0, 5 and 11 the third. In English 1 stands alone.
            for (const int n : {0, 1, 2, 5, 11, 21}) {
                const QString form = table.translate("orvane", key.toUtf8().constData(), nullptr, n);
                // No skip for an empty form here: a key with a placeholder fails when its form is
                // absent.
                EXPECT_EQ(joined(placeholdersOf(form)), joined(placeholdersOf(key)))
                    << language << " " << n << ": " << key.toStdString();
            }
        }
    }
}

// Ukrainian and Russian count texts have three forms: one, a few and many.
TEST(WeekTexts, CountTextsTakeTheFormOfTheirNumber)
{
    struct Case {
        const char* language;
        const char* key;
        int n;
        const char16_t* form;
    };
    // The numbers sit where the last digit alone would mislead: 12 and 14 take the many form
    // although 2 and 4 take the few form, while 22 goes with 2, and 31 and 101 go with 1.
    const Case cases[] = {
        {"en", "%lld messages from you", 1, u"%lld message from you"},
        {"en", "%lld messages from you", 0, u"%lld messages from you"},
        {"en", "%lld commits", 1, u"%lld commit"},
        {"uk", "%lld messages from you", 1, u"%lld повідомлення від вас"},
        {"uk", "%lld messages from you", 12, u"%lld повідомлень від вас"},
        {"uk", "%lld commits", 22, u"%lld коміти"},
        {"uk", "%lld commits", 0, u"%lld комітів"},
        {"uk", "%lld waited for you", 31, u"%lld чекав на вас"},
        {"ru", "%lld files", 1, u"%lld файл"},
        {"ru", "%lld files", 4, u"%lld файла"},
        {"ru", "%lld files", 14, u"%lld файлов"},
        {"ru", "%lld accepted", 101, u"%lld принят"},
    };
    for (const Case& c : cases) {
        QTranslator table;
        ASSERT_TRUE(table.load(weekTable(c.language))) << c.language;
        EXPECT_EQ(table.translate("orvane", c.key, nullptr, c.n).toStdString(), QString::fromUtf16(c.form).toStdString())
            << c.language << " " << c.key << " " << c.n;
    }
}

} // namespace orvane::test::weektexts
