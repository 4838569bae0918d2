/*
 * Puts a run note into the interface language by finding the first row whose pattern fits and
 * filling that row's sentence with the captured groups. display is the way in: it trims and
 * composes the text, cuts off a final-review trailer, and hands what is left to match. match walks
 * one table, joined from three row functions on first use, and calls the row's Say, which looks up
 * its sentence through uiText. A slot may send its captured text back to display, so a note inside
 * a note is worded as well. Row order decides the result wherever two patterns fit the same text.
 */
#include "model/run/RunNoteWording.h"

#include "base/Blanks.h"
#include "model/run/RunNoteWordingRows.h"
#include "model/common/UiText.h"

#include <QRegularExpressionMatch>

#include <algorithm>

namespace orvane {

namespace noterows {

QString group(const Captures& captures, int k)
{
    // Groups count from 1, as in the pattern. A number outside the list gives a null string, so a
    // row that names a group its pattern lacks shows a blank there and reads nothing out of
    // bounds.
    if (k < 1 || k > static_cast<int>(captures.size()))
        return {};
    return captures[static_cast<std::size_t>(k - 1)].value_or(QString());
}

// The order of parts, not the group numbers, decides which %@ gets which text: {captured(2),
// captured(1)} would put group 2 first. Give a key as many slots as it has placeholders.
QString filled(const char* key, const Captures& captures, const std::vector<Slot>& parts)
{
    if (parts.empty())
        return uiText(key);
    QStringList values;
    values.reserve(static_cast<qsizetype>(parts.size()));
    for (const Slot& slot : parts) {
        const QString text = group(captures, slot.group);
        switch (slot.fill) {
        case Fill::AsCaptured:
            values.append(text);
            break;
        // The captured text is treated as a note of its own. "Codex зупинив рев'ю: потрібне твоє
        // рішення" fits row 70, its group 1 fits row 36, and the English result is "Codex stopped
        // the review: your decision is needed".
        case Fill::Reworded:
            values.append(RunNoteWording::display(text));
            break;
        case Fill::StepList:
            values.append(RunNoteWording::stepList(text));
            break;
        case Fill::TimePhrase:
            values.append(RunNoteWording::timePhrase(text));
            break;
        }
    }
    return uiText(key, values);
}

// The slots are copied into a vector because the array behind an initializer_list is gone once the
// row has been built. key is kept as a bare pointer, so it must be a string literal or live as
// long as the table. uiText is called at each rendering and not here, so the table holds no
// translated text.
Say sentence(const char* key, std::initializer_list<Slot> parts)
{
    return [key, list = std::vector<Slot>(parts)](const Captures& captures) { return filled(key, captures, list); };
}

// Where two rows fit one text, the narrower has to come first. Row 61 would also take "Незалежна
// перевірка не відпрацювала: timeout — далі Codex" and leave the Ukrainian ending inside its
// group; row 60 before it says "An independent check did not finish: timeout — Codex is next".
// Groups written (.*) let empty brackets or an empty reason still match, while (.+) needs at least
// one character. Patterns must be in composed form (NFC), as display composes the note before it
// is matched.
std::vector<Row> preparationRows()
{
    // Patterns exactly as the engine's sentences are written: the ASCII apostrophe ' and the
    // modifier letter ʼ differ, "—" is an em dash and "·" a middle dot.
    return {
    /* 1 */ {R"re(^Пайплайн «(.+)» не знайдено$)re", sentence("Pipeline “%@” not found", {captured(1)})},
    /* 2 */ {R"re(^Опис пайплайна «(.+)» не проходить перевірку$)re", sentence("The description of pipeline “%@” is not valid", {captured(1)})},
    /* 3 */ {R"re(^Тріаж: не потрібен для цієї задачі — (.+)$)re", sentence("Triage: not needed for this task — %@", {captured(1)})},
    /* 4 */ {R"re(^Тріаж: не потрібен для цієї задачі$)re", sentence("Triage: not needed for this task")},
    /* 5 */ {R"re(^Повідомлення забрано$)re", sentence("Message withdrawn")},
    /* 6 */ {R"re(^Продовження відкритої задачі$)re", sentence("Continuing an open task")},
    /* 7 */ {R"re(^Обов'язковий крок (.+?) не вдався — повідомлення затримано, виконавець його не отримав$)re", sentence("Required step %@ failed — the message is held; the worker did not get it", {asStepList(1)})},
    /* 8 */ {R"re(^Обов'язковий крок\s*(.+?) не вдався$)re", sentence("Required step %@ failed", {asStepList(1)})},
    /* 9 */ {R"re(^Підготовку завершено$)re", sentence("Preparation finished")},
    /* 10 */ {R"re(^Сесія підтвердила, що отримала бриф$)re", sentence("The session confirmed it received the brief")},
    /* 11 */ {R"re(^Бриф не дійшов — він у черзі повторної доставки$)re", sentence("The brief did not arrive — it is queued for redelivery")},
    /* 12 */ {R"re(^Виконавець зупинився — ворота перевіряють$)re", sentence("The worker stopped — the checks are running")},
    /* 13 */ {R"re(^Шматок (\S+) «(.+?)» прийнято\. Ти надіслав нову задачу — беруся за неї замість «(.+)»$)re", sentence("Piece %@ “%@” accepted. You sent a new task — taking it on instead of “%@”", {captured(1), captured(2), captured(3)})},
    /* 14 */ {R"re(^Шматок (\S+) «(.+?)» прийнято — далі «(.+)»$)re", sentence("Piece %@ “%@” accepted — next: “%@”", {captured(1), captured(2), captured(3)})},
    /* 15 */ {R"re(^Прийнято$)re", sentence("Accepted")},
    /* 16 */ {R"re(^Прийнято із зауваженнями рецензента: ліміт кіл рев'ю звіту \((.+?)\) вичерпано$)re", sentence("Accepted with the reviewer’s notes: the report’s review limit (%@) was reached", {captured(1)})},
    /* 17 */ {R"re(^Прийнято із зауваженнями$)re", sentence("Accepted with notes")},
    /* 18 */ {R"re(^Прийнято рецензентом, але не все закомічено: (.+)$)re", sentence("Accepted by the reviewer, but not everything is committed: %@", {captured(1)})},
    /* 19 */ {R"re(^Codex прийняв роботу, але після рев'ю вона змінювалась знову, (\S+) рази поспіль\. Перевір, що змінює файли після кожного рев'ю, і продовж задачу\.$)re", sentence("Codex accepted the work, but it changed again after the review, %@ times in a row. Check what changes the files after each review, and continue the task.", {captured(1)})},
    /* 20 */ {R"re(^Codex прийняв роботу, але стан (.+) не вдалося прочитати, тож не можна підтвердити, що це те, що він читав\. Найчастіше це права доступу до файлів git \(alternates або об'єкти в чужій теці\)\. Виконавець цього не виправить: перевір доступ і продовж задачу\.$)re", sentence("Codex accepted the work, but the state of %@ could not be read, so it cannot be shown to be what it read. Most often these are permissions on git files (alternates, or objects in a folder of another user). The agent cannot fix this: check the access and continue the task.", {captured(1)})},
    /* 21 */ {R"re(^Рев'ю зупинилось з відкритими пунктами: (.+)$)re", sentence("The review stopped with items still open: %@", {captured(1)})},
    /* 22 */ {R"re(^Код двічі змінювався, поки його читав рецензент — вердикт не можна привʼязати до жодного коміту$)re", sentence("The code changed twice while the reviewer was reading it — the verdict cannot be tied to any commit")},
    /* 23 */ {R"re(^Список зауважень рев'ю пошкоджено — перевірку виправлень не можна завершити$)re", sentence("The review’s list of findings is damaged — the check of the fixes cannot be finished")},
    /* 24 */ {R"re(^Список зауважень рев'ю звіту пошкоджено — перевірку виправлень не можна завершити$)re", sentence("The report review’s list of findings is damaged — the check of the fixes cannot be finished")},
    /* 25 */ {R"re(^Рев'ю прийняло роботу — виконую фінальні перевірки$)re", sentence("The review accepted the work — running the final checks")},
    /* 26 */ {R"re(^Фінальні перевірки пройшли$)re", sentence("The final checks passed")},
    /* 27 */ {R"re(^Фінальні перевірки ще йдуть \((.+) хв\)$)re", sentence("The final checks are still running (%@ min)", {captured(1)})},
    /* 28 */ {R"re(^Фінальні перевірки не виконано або вони не пройшли — роботу не прийнято, потрібна людина$)re", sentence("The final checks did not run or did not pass — the work was not accepted, a person is needed")},
    /* 29 */ {R"re(^Фінальні перевірки звіту не пройшли — звіт не прийнято навіть із зауваженнями$)re", sentence("The report’s final checks did not pass — the report was not accepted, not even with notes")},
    /* 30 */ {R"re(^Фінальні перевірки не дали результату — потрібна людина$)re", sentence("The final checks gave no result — a person is needed")},
    /* 31 */ {R"re(^Фінальні перевірки не дали результату, який можна прочитати — роботу не прийнято, потрібна людина$)re", sentence("The final checks gave no result that can be read — the work was not accepted, a person is needed")},
    /* 32 */ {R"re(^Фінальні перевірки не пройшли — роботу повернуто$)re", sentence("The final checks did not pass — the work was sent back")},
    /* 33 */ {R"re(^Кожне виправлення відкриває новий блокер — рев'ю зупинено, потрібне твоє рішення$)re", sentence("Every fix opens a new blocker — the review stopped, your decision is needed")},
    /* 34 */ {R"re(^Рев'ю заперечує рішення, записане в задачі — потрібна відповідь автора задачі$)re", sentence("The review disputes a decision written in the task — the task’s author needs to answer")},
    /* 35 */ {R"re(^Рев'ю зупинилось — потрібне твоє рішення$)re", sentence("The review stopped — your decision is needed")},
    /* 36 */ {R"re(^потрібне твоє рішення$)re", sentence("your decision is needed")},
    /* 37 */ {R"re(^Передав агентові твоє уточнення — рев'ю після того, як він його врахує$)re", sentence("Passed your clarification to the agent — the review comes once it has taken it in")},
    /* 38 */ {R"re(^Агент чекає на своїх фонових помічників — перевірки почнуться після них$)re", sentence("The agent is waiting for its background helpers — the checks start after them")},
    /* 39 */ {R"re(^Нема ні змін, ні заявленого результату — попросив заявити$)re", sentence("No changes and no declared result — asked the agent to declare one")},
    /* 40 */ {R"re(^Вікно Claude вичерпано — продовжить, коли повернеться$)re", sentence("Claude's usage window is used up — work continues when it is back")},
    /* 41 */ {R"re(^Чекає на Codex — без нього роботу не прийнято$)re", sentence("Waiting for Codex — work is not accepted without it")},
    /* 42 */ {R"re(^Codex недоступний понад (.+?) год \((.*)\) — задачу зупинено без його ревʼю; робота лишилась у гілці\.$)re", sentence("Codex has been unavailable for over %@ h (%@) — the task was stopped without its review; the work stays on its branch.", {captured(1), captured(2)})},
    /* 43 */ {R"re(^Не можу перевірити: транскрипт сесії недоступний$)re", sentence("Cannot check: the session transcript is unavailable")},
    /* 44 */ {R"re(^Немає виклику: (.+) — потрібне твоє рішення$)re", sentence("Skill not called: %@ — your decision is needed", {captured(1)})},
    /* 45 */ {R"re(^Немає виклику: (.+) — роботу повернуто$)re", sentence("Skill not called: %@ — work sent back", {captured(1)})},
    /* 46 */ {R"re(^Скіл викликано: (.+)$)re", sentence("Skill called: %@", {captured(1)})},
    /* 47 */ {R"re(^Звіту не знайдено$)re", sentence("No report found")},
    /* 48 */ {R"re(^Звіту не знайдено — попросив назвати шлях$)re", sentence("No report found — asked for its path")},
    /* 49 */ {R"re(^Рецензент звіту недоступний — чекаю \((.+)\)$)re", sentence("The report reviewer is unavailable — waiting (%@)", {captured(1)})},
    /* 50 */ {R"re(^Рецензент звіту недоступний — чекаю$)re", sentence("The report reviewer is unavailable — waiting")},
    /* 51 */ {R"re(^Звіт повернуто · зауважень: (.+)$)re", sentence("Report sent back · findings: %@", {captured(1)})},
    /* 52 */ {R"re(^Агент зупинився, але роботу не здав \((.+)\) — повернув без перевірок$)re", sentence("The agent stopped without handing the work in (%@) — sent back without checks", {captured(1)})},
    /* 53 */ {R"re(^Збірка й перевірки пройшли$)re", sentence("Build and checks passed")},
    /* 54 */ {R"re(^Збірка або перевірки не пройшли — рецензент це побачить$)re", sentence("Build or checks failed — the reviewer will see it")},
    /* 55 */ {R"re(^Перевірку збіркою вимкнено$)re", sentence("Build check is turned off")},
    /* 56 */ {R"re(^Нічого зібрати чи протестувати \((.*)\)$)re", sentence("Nothing to build or test (%@)", {captured(1)})},
    /* 57 */ {R"re(^Незалежні перевірки пропущено: збірка червона$)re", sentence("Independent checks skipped: the build is red")},
    /* 58 */ {R"re(^Незалежні перевірки вже були — їхні знахідки йдуть Codex$)re", sentence("Independent checks already ran — their findings go to Codex")},
    /* 59 */ {R"re(^Незалежні перевірки Claude: код і безпека$)re", sentence("Claude's independent checks: code and security")},
    /* 60 */ {R"re(^Незалежна перевірка не відпрацювала: (.+) — далі Codex$)re", sentence("An independent check did not finish: %@ — Codex is next", {captured(1)})},
    /* 61 */ {R"re(^Незалежна перевірка не відпрацювала: (.+)$)re", sentence("An independent check did not finish: %@", {captured(1)})},
    /* 62 */ {R"re(^Незалежні перевірки знайшли (.+) — повернуто виконавцю$)re", sentence("Independent checks found %@ — sent back to the worker", {captured(1)})},
    /* 63 */ {R"re(^Незалежним перевіркам нічого перевіряти: diff порожній$)re", sentence("Nothing for the independent checks to check: the diff is empty")},
    /* 64 */ {R"re(^Незалежні перевірки: нічого, що треба повертати$)re", sentence("Independent checks: nothing that needs sending back")},
    /* 65 */ {R"re(^Рецензент недоступний — (.+)$)re", sentence("The reviewer is unavailable — %@", {reworded(1)})},
    /* 66 */ {R"re(^Віддав хід — попросив працювати далі$)re", sentence("The agent handed the turn back — asked it to keep working")},
    /* 67 */ {R"re(^Повернуто на виправлення$)re", sentence("Sent back for fixes")},
    /* 68 */ {R"re(^Повернуто на доопрацювання · зауважень: (.+)$)re", sentence("Sent back for more work · findings: %@", {captured(1)})},
    /* 69 */ {R"re(^Без git і без коду — перевіряти нічого, лишається те, що прогін заявив$)re", sentence("No git and no code — nothing to check; what the run declared stands")},
    /* 70 */ {R"re(^Codex зупинив рев'ю: (.+)$)re", sentence("Codex stopped the review: %@", {reworded(1)})},
    /* 71 */ {R"re(^Виконавець кілька разів поспіль віддав хід — потрібне твоє рішення$)re", sentence("The worker handed the turn back several times in a row — your decision is needed")},
    /* 72 */ {R"re(^Робота прийнята із зауваженням: перевірку зупинив сам інструмент перевірки, а не робота — (.*)$)re", sentence("Work accepted with a note: the checking tool itself stopped the check, not the work — %@", {captured(1)})},
    /* 73 */ {R"re(^Перевірка (\S+) рази поспіль упиралась у сам інструмент перевірки, а не в роботу: (.*)$)re", sentence("The check ran into the checking tool itself, not the work, %@ times in a row: %@", {captured(1), captured(2)})},
    };
}

} // namespace noterows

namespace {

const QString kTrailerJoint = QStringLiteral(" — ");

// The literal characters right after "^", before the first construct that is not a plain
// character; a character that a quantifier follows is not certain and is left out.
QString literalPrefix(const QString& pattern)
{
    // For example, "^The skill (.+) was used\.$" gives "The skill ", and "^bubblewrap \(bwrap\) is
    // not installed$" gives the whole sentence without its escapes. The result must hold for every
    // match, since match skips a row on it; a prefix that is too short only costs time. A pattern
    // therefore may not have alternatives outside a group: "^ab|cd" gives "ab", and text beginning
    // with "cd" would not be tried.
    QString prefix;
    if (!pattern.startsWith(QLatin1Char('^')))
        return prefix;
    static const QString kSpecial = QStringLiteral("\\()[]{}.*+?|^$");
    for (qsizetype i = 1; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // The character before the quantifier is already in prefix and may occur zero times, so it
        // is taken off: "^ab?c" gives "a". Before "+" it is certain to occur once, and dropping it
        // merely makes the prefix shorter.
        if (c == QLatin1Char('?') || c == QLatin1Char('*') || c == QLatin1Char('+') || c == QLatin1Char('{')) {
            prefix.chop(1);
            break;
        }
        // A backslash before punctuation stands for that character itself. Before a letter or
        // digit it starts a class or the like, such as \s in row 8; that case falls through to
        // kSpecial, which holds the backslash, and ends the prefix at "Обов'язковий крок".
        if (c == QLatin1Char('\\') && i + 1 < pattern.size() && !pattern.at(i + 1).isLetterOrNumber()) {
            const qsizetype next = i + 2;
            if (next < pattern.size() && QStringLiteral("?*+{").contains(pattern.at(next)))
                break;
            prefix.append(pattern.at(i + 1));
            ++i;
            continue;
        }
        if (kSpecial.contains(c))
            break;
        prefix.append(c);
    }
    return prefix;
}

} // namespace

const QStringList& RunNoteWording::trailerPrefixes()
{
    // Each prefix ends in a space, so in a trimmed note it is found only when more text follows
    // it.
    static const QStringList prefixes{
        QStringLiteral("Фінальне ревʼю не проводилось. "),
        QStringLiteral("Фінальне ревʼю виконав Claude замість Codex. "),
        QStringLiteral("Codex брав участь не в усьому. "),
    };
    return prefixes;
}

const std::vector<RunNoteWording::Template>& RunNoteWording::templates()
{
    // C++ runs this initialiser once, and other threads calling at the same time wait for it. The
    // row functions may therefore only build rows: calling display or match from one would enter
    // the initialiser again, which is undefined behaviour.
    static const std::vector<Template> table = [] {
        std::vector<Template> out;
        auto add = [&out](std::vector<noterows::Row> rows) {
            for (noterows::Row& row : rows) {
                // The dot option lets a captured detail span lines, and the Unicode option makes
                // \s, \S and \d go by Unicode properties instead of ASCII alone.
                QRegularExpression regex(QString::fromUtf8(row.pattern),
                                         QRegularExpression::DotMatchesEverythingOption
                                             | QRegularExpression::UseUnicodePropertiesOption);
                regex.optimize();
                // Must come before the next statement, which moves regex away.
                QString prefix = literalPrefix(regex.pattern());
                out.push_back(Template{std::move(regex), std::move(row.say), std::move(prefix)});
            }
        };
        // The order of these three calls is the matching order of the whole table: a row of an
        // earlier list wins over one of a later list.
        add(noterows::preparationRows());
        add(noterows::agentCallRows());
        add(noterows::pipelineStepRows());
        return out;
    }();
    return table;
}

// Expects trimmed text in composed form, as display hands it over. A direct caller has to do the
// same, because prefixes and anchored patterns are compared with the text as it is.
std::optional<QString> RunNoteWording::match(const QString& text)
{
    for (const Template& t : templates()) {
        if (!text.startsWith(t.prefix))
            continue;
        const QRegularExpressionMatch m = t.regex.match(text);
        if (!m.hasMatch())
            continue;
        const int n = t.regex.captureCount();
        Captures captures;
        captures.reserve(static_cast<std::size_t>(std::max(n, 0)));
        // The loop runs to the pattern's group count and not to the last group that matched, so
        // the list has the same length for every match of a row. A Say that counts groups from the
        // end, as failureTail is declared to do, depends on that.
        for (int k = 1; k <= n; ++k) {
            // A (.*) that matched nothing still took part and gives an empty string; an optional
            // group that was skipped gives nullopt, so a Say can tell the two apart.
            if (m.hasCaptured(k))
                captures.emplace_back(m.captured(k));
            else
                captures.emplace_back(std::nullopt);
        }
        return t.say(captures);
    }
    return std::nullopt;
}

QString RunNoteWording::display(const QString& note)
{
    const QString text = note.trimmed().normalized(QString::NormalizationForm_C);
    if (text.isEmpty())
        return note;
    // The first prefix that occurs at all decides, at its last occurrence.
    for (const QString& prefix : trailerPrefixes()) {
        const qsizetype i = text.lastIndexOf(kTrailerJoint + prefix);
        if (i < 0)
            continue;
        // The joint is skipped but the prefix stays with the right half. In "Прийнято — Codex брав
        // участь не в усьому. X" i is 8: the left half "Прийнято" becomes "Accepted" by row 15,
        // and the right half, from index 11, starts at "Codex" and is looked up on its own. Both
        // halves are shorter than the text, so the recursion ends.
        return display(text.first(i)) + kTrailerJoint + display(text.sliced(i + kTrailerJoint.size()));
    }
    if (auto worded = match(text))
        return *worded;
    // Returns the argument itself, not the trimmed and composed copy.
    return note;
}

// Works by cutting at each closing quote and taking what follows the opening one: "«build»,
// «lint»" is cut into "«build", ", «lint" and "", which give “build”, “lint”. Words outside the
// quotes are dropped, and an opening quote that is never closed still yields a step.
QString RunNoteWording::stepList(const QString& text)
{
    // The pieces below are views into this string, so it has to be a named local that outlives the
    // loop.
    const QString trimmed = Blanks::trimmed(text);
    QStringList steps;
    for (QStringView piece : QStringView(trimmed).split(u'»')) {
        const qsizetype open = piece.indexOf(u'«');
        if (open >= 0)
            steps.append(uiText("“%@”", {piece.sliced(open + 1).toString()}));
    }
    if (steps.isEmpty())
        return trimmed;
    return steps.join(QStringLiteral(", "));
}

} // namespace orvane
