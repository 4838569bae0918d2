/*
 * Checks that the texts under src/model have Ukrainian and Russian wording and that the model
 * speaks the language of the installed translator. The first three tests gather keys, partly by
 * scanning the sources, and look them up in the .qm tables without installing anything. The last
 * two install a translator, ask the model for its texts and remove it again, because installed
 * translators are state of the whole application. The scan finds the sources through the
 * environment variable ORVANE_SOURCE_DIR, which has to name the root of the source tree.
 */
#include "model/chat/ActivitySummary.h"
#include "model/run/RunNoteWording.h"
#include "model/work/ReviewPackage.h"
#include "model/work/TaskEnums.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace orvane;

namespace {

QString table(const char* language)
{
    // The leading colon makes this a path into Qt's resources, not the disk: "uk" gives
    // :/i18n/model_uk.qm.
    return QStringLiteral(":/i18n/model_%1.qm").arg(QString::fromLatin1(language));
}

// Lists are compared as text, so a failure shows the words.
std::string lines(const QStringList& list)
{
    // An empty list becomes "", which is why the completeness tests compare with "" to say that no
    // key is missing.
    return list.join(QLatin1Char('\n')).toStdString();
}

// Placeholders of one text, sorted: a translation may move them, never drop or add one.
QStringList placeholders(const QString& text)
{
    // The position is part of the match: "%2$@" is found whole, so a translation that turns it
    // into "%1$@" is noticed, while "%@", "%lld" and "%d" are found without one.
    static const QRegularExpression placeholder(QStringLiteral(R"re(%(?:\d+\$)?(?:@|lld|d))re"));
    QStringList found;
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        found.append(it.next().captured(0));
    // Sorting makes the comparison blind to word order, so "%2$@ … %1$@" equals "%1$@ … %2$@",
    // while a repeated placeholder still counts twice.
    std::sort(found.begin(), found.end());
    return found;
}

// Texts looked up by a name kept elsewhere: marked where they are written, the sentences of
// the run-note templates, and the task states.
QStringList namedKeys()
{
    // Matches a string literal that comes directly after one of the listed openings, also when it
    // begins on the next line, and captures its body. An escaped quote is stepped over, so the
    // match ends at the real closing quote. The raw string needs its "re" delimiter because the
    // pattern itself contains a bracket followed by a quote.
    static const QRegularExpression marked(QStringLiteral(
        R"re((?:QT_TRANSLATE_NOOP\(\s*"orvane"\s*,|\b(?:sentence|withFailureTail|filled)\()\s*"((?:[^"\\]|\\.)*)")re"));
    QStringList keys;
    const QString folder = qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/src/model");
    for (QDirIterator it(folder, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = marked.globalMatch(text); match.hasNext();)
            keys.append(match.next().captured(1));
    }
    // These labels come from the enumeration, not the scan, so a state that allCases lists is
    // checked without an edit here.
    for (const TaskState state : allCases<TaskState>())
        keys.append(QString::fromUtf8(englishLabel(state)));
    return keys;
}

// Every interface text of the model has its Ukrainian and Russian wording.
TEST(ModelTexts, TablesAreComplete)
{
    const QStringList keys = test::uiTextKeys(QStringLiteral("src/model"));
    // With no keys the loop below would find nothing untranslated and pass, so a scan that came
    // back empty has to stop the test first.
    ASSERT_GE(keys.size(), 10);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(lines(test::untranslatedKeys(table(language), keys)), "") << language;
}

TEST(ModelTexts, NamedTextsAreTranslatedToo)
{
    const QStringList keys = namedKeys();
    // The limit is high because namedKeys adds the task states' labels even when the source folder
    // yields no file, so merely asking for a non-empty list would prove little.
    ASSERT_GE(keys.size(), 100);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(lines(test::untranslatedKeys(table(language), keys)), "") << language;
}

TEST(ModelTexts, TranslationsKeepTheirPlaceholders)
{
    // A key may be in both lists; it is then just checked twice.
    const QStringList keys = test::uiTextKeys(QStringLiteral("src/model")) + namedKeys();
    for (const char* language : {"uk", "ru"}) {
        QTranslator translator;
        ASSERT_TRUE(translator.load(table(language))) << language;
        for (const QString& key : keys) {
            // The translator is asked directly, under the context "orvane", and gives an empty
            // text for a key it lacks. A missing wording without placeholders therefore passes
            // here and is left to the two tests above.
            const QString translated = translator.translate("orvane", key.toUtf8().constData());
            EXPECT_EQ(lines(placeholders(translated)), lines(placeholders(key))) << language << ": " << key.toStdString();
        }
    }
}

// The tables come built into the library, so an installed one changes what the model says.
TEST(ModelTexts, ModelTextsComeOutInTheActiveLanguage)
{
    struct Case {
        const char* language;
        const char16_t* conflicts;
        const char16_t* merged;
        const char16_t* waiting;
        const char16_t* threeFiles;
        const char16_t* trailer;
    };
    const Case cases[] = {
        {.language = "uk",
         .conflicts = u"Злиття натрапило на конфлікти; розв’яжи їх у репозиторії, а тоді злий вручну",
         .merged = u"Злито в цільову гілку",
         .waiting = u"Чекає на рев’ю",
         .threeFiles = u"Прочитав 3 файли",
         .trailer = u"Codex брав участь не в усьому. Без Codex: консультація"},
        {.language = "ru",
         .conflicts = u"Слияние наткнулось на конфликты; разреши их в репозитории, а потом слей вручную",
         .merged = u"Слито в целевую ветку",
         .waiting = u"Ждёт ревью",
         .threeFiles = u"Прочитал 3 файла",
         .trailer = u"Codex участвовал не во всём. Без Codex: консультация"},
    };
    BlockActivity read;
    read.verbKey = QStringLiteral("reads %@");
    read.status = BlockActivity::Status::Done;
    // Three equal finished reads are expected to fold into one phrase with a count, in the plural
    // form each language uses for 3.
    const std::vector<BlockActivity> threeReads(3, read);
    // A run note of the engine that is only the final-review trailer.
    const QString trailerNote = QStringLiteral("Codex брав участь не в усьому. Без Codex: консультація");
    const auto merge = [](const MergeOutcome& outcome) { return ReviewPackage::mergeOutcomeText(outcome).toStdString(); };
    // Both sides are compared as UTF-8 std::string so that a failure prints readable words.
    const auto text = [](const char16_t* words) { return QString::fromUtf16(words).toStdString(); };
    for (const Case& c : cases) {
        // Lives for one turn of the loop and has to outlast its installation. The checks between
        // installing and removing are EXPECTs, so a wrong text doesn't leave the test before the
        // removal.
        QTranslator translator;
        ASSERT_TRUE(translator.load(table(c.language))) << c.language;
        // This succeeds only while a QCoreApplication exists, so the test program has to create
        // one first.
        ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
        // Passed to the summary separately, since installing a translator doesn't change the
        // default QLocale.
        const QLocale locale(QString::fromLatin1(c.language));
        EXPECT_EQ(merge({MergeOutcome::Conflicts{}}), text(c.conflicts)) << c.language;
        EXPECT_EQ(merge({MergeOutcome::Merged{}}), text(c.merged)) << c.language;
        EXPECT_EQ(localizedLabel(TaskState::Review).toStdString(), text(c.waiting)) << c.language;
        EXPECT_EQ(ActivitySummary::summary(threeReads, locale).toStdString(), text(c.threeFiles)) << c.language;
        EXPECT_EQ(RunNoteWording::display(trailerNote).toStdString(), text(c.trailer)) << c.language;
        QCoreApplication::removeTranslator(&translator);
    }
    // With the last translator gone the English source text comes back, so the wording is looked
    // up at each call and not kept from an earlier language.
    EXPECT_EQ(merge({MergeOutcome::Conflicts{}}), "The merge hit conflicts; resolve them in the repository, then merge by hand");
}

// The engine writes its run notes in Ukrainian: the Ukrainian interface shows them word for
// word, tails included, and the Russian one in its own words.
TEST(ModelTexts, RunNotesKeepTheEnginesWordsInUkrainian)
{
    // There is no column for Ukrainian because the expected text there is the note itself.
    struct Case {
        const char16_t* note;
        const char16_t* ru;
    };
    // Names, numbers and paths cross over unchanged: «вхід», 2/5 and /tmp/codex.log appear in both
    // columns. In the last row the listed steps and the "і ще 2" ending are translated one by one,
    // while the reason "не вдалося" stays as the engine wrote it.
    const Case cases[] = {
        {u"Шматок 2/5 «вхід» прийнято. Ти надіслав нову задачу — беруся за неї замість «кошик»",
         u"Часть 2/5 «вхід» принята. Ты отправил новую задачу — берусь за неё вместо «кошик»"},
        {u"Codex не запустився: CLI відхилив сам виклик (код 2) — unknown flag. Це не недоступність рецензента, очікування "
         u"цього не виправить — потрібне оновлення CLI або рушія. Повний лог: /tmp/codex.log",
         u"Codex не запустился: CLI отклонил сам вызов (код 2) — unknown flag. Рецензент никуда не делся, и ожидание этого "
         u"не исправит — нужно обновить CLI или движок. Полный лог: /tmp/codex.log"},
        {u"Codex замовк на 300с і не подавав ознак роботи — виклик зупинено — stdout порожній; повний лог: /tmp/codex.log",
         u"Codex молчал 300 с и не подавал признаков работы — вызов остановлен — stdout порожній; полный лог: /tmp/codex.log"},
        // The rest after a sentence the language keeps word for word stays; elsewhere it is only hinted at.
        {u"Codex не авторизований — `codex login status` каже «Not logged in», тож викликати нема чим — облікових даних "
         u"просто немає. Спробуй пізніше.",
         u"Codex не выполнил вход — `codex login status` говорит «Not logged in», так что вызывать его не с чем — учётных "
         u"данных просто нет. …"},
        {u"Фінальне ревʼю виконав Claude замість Codex. Без Codex: підготовка — не вдалося; звірка позицій; і ще 2",
         u"Финальное ревью вместо Codex сделал Claude. Без Codex: подготовка — не вдалося; сверка позиций; и ещё 2"},
    };
    QTranslator uk;
    QTranslator ru;
    ASSERT_TRUE(uk.load(table("uk")));
    ASSERT_TRUE(ru.load(table("ru")));
    for (const Case& c : cases) {
        const QString note = QString::fromUtf16(c.note);
        ASSERT_TRUE(QCoreApplication::installTranslator(&uk));
        EXPECT_EQ(RunNoteWording::display(note).toStdString(), note.toStdString());
        // Qt asks installed translators from the newest back, so a Ukrainian one left in place
        // could answer for a text the Russian table lacks.
        QCoreApplication::removeTranslator(&uk);
        ASSERT_TRUE(QCoreApplication::installTranslator(&ru));
        EXPECT_EQ(RunNoteWording::display(note).toStdString(), QString::fromUtf16(c.ru).toStdString());
        QCoreApplication::removeTranslator(&ru);
    }
}

} // namespace
