// Agent calls, Codex's part of the work and the final-review trailer.
#include "model/run/RunNoteWording.h"

#include "model/run/RunNoteWordingRows.h"
#include "model/common/UiText.h"

#include <QRegularExpressionMatch>

namespace orvane {

namespace {

// Turns Ukrainian notes from the engine about agent calls into sentences in the interface
// language. A table pairs patterns for whole notes with functions that build the reply from the
// captured groups; calls that ended badly share one optional ending, added by failureTail(). The
// final-review trailer goes deeper: trailer() words its opening sentence, stageItems() cuts the
// list of stages apart, and stage() words each item, passing a reason after a dash to display().
// Text that these helpers do not recognise mostly passes through in the engine's own words, so a
// new phrase is shown rather than lost.
struct StageName {
    // Compared character for character after decoding as UTF-8. The apostrophe in the last name is
    // the letter ʼ, so the same word typed with an ASCII ' would not match.
    const char* uk;
    const char* english; // key of the interface text
};

// Read twice: stageItems() uses the names to find where an item begins, stage() to translate it. A
// stage missing here would not be split off and would stay attached to the item before it.
constexpr StageName kStageNames[] = {
    {"підготовка", "preparation"},
    {"звірка позицій", "aligning the positions"},
    {"консультація", "consultation"},
    {"частина Codex", "Codex's part"},
    {"питання воркера", "the worker's question"},
    {"фінальне ревʼю", "final review"},
};

// English sentences of the trailer prefixes, in the prefixes' order.
constexpr const char* kTrailerSentences[] = {
    "The final review did not take place.",
    "Claude did the final review instead of Codex.",
    "Codex did not take part in everything.",
};

// Opens the item that counts further stages, as in "і ще 3". Both the splitter and stage() rely on
// it.
const QString kMore = QStringLiteral("і ще");
// The spaces are part of the joint, so a dash inside a word or a path does not count as one. The
// same string is written before a failure detail and searched for in stage().
const QString kDashJoint = QStringLiteral(" — ");

// The engine may go on after a sentence the interface language keeps word for word; in any
// other language the rest, still in the engine's words, is only hinted at.
QString continued(const QString& localized, const std::optional<QString>& sentenceGroup,
                  const std::optional<QString>& rest)
{
    // The rest is an optional group; without it the sentence stands alone and gets no ellipsis.
    if (!rest)
        return localized;
    // Equality with the captured sentence stands in for asking which language is in use. The
    // interface text must therefore equal the engine's sentence exactly, or the rest shrinks to "
    // …". No separator is added because the patterns capture the rest with its leading space.
    if (sentenceGroup && localized == *sentenceGroup)
        return localized + *rest;
    return localized + QStringLiteral(" …");
}

// Digits with an optional sign that fit 64 bits.
std::optional<qint64> parseWholeNumber(QStringView text)
{
    // The sign is dropped only for the digit check; the conversion below reads the full text, so
    // "-3" stays negative.
    QStringView digits = text;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-'))
        digits = digits.sliced(1);
    // Catches both an empty text and a lone sign.
    if (digits.isEmpty())
        return std::nullopt;
    // Checked before converting because toLongLong tolerates surrounding whitespace. Only ASCII
    // digits pass, not digits of other scripts.
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    // Digits alone do not prove a fit: 9223372036854775808 passes the loop, overflows here and
    // gives no value.
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

namespace noterows {

namespace {

// For rows whose pattern ends in the four optional groups that failureTail() reads. The slots in
// parts cover just the groups before those four.
Say withFailureTail(const char* key, std::initializer_list<Slot> parts)
{
    // The parts are copied into a vector because the array behind an initializer_list is gone once
    // the call expression ends, while the returned function lives on in the table. The key is kept
    // as a bare pointer, so it must be a string literal or something that lives as long.
    return [key, list = std::vector<Slot>(parts)](const Captures& captures) {
        return filled(key, captures, list) + RunNoteWording::failureTail(captures);
    };
}

} // namespace

std::vector<Row> agentCallRows()
{
    // captured(n) counts groups from 1, whereas c[i] counts from 0: c[2] is the third group, the
    // optional detail, and c[3] the log path.
    const Say refusedCall = [](const Captures& c) {
        QString out = filled("%@ did not start: the CLI refused the call itself (code %@)", c, {captured(1), captured(2)});
        if (c[2])
            out += kDashJoint + *c[2];
        // The pattern leaves the full stop outside the detail group, so it is put back here. With
        // code 2 and the detail "bad flag" the text runs "… (code 2) — bad flag. The reviewer is
        // not away …"; without a detail the stop follows the bracket directly.
        out += QStringLiteral(". ")
            + uiText("The reviewer is not away, and waiting will not fix this — the CLI or the engine needs an update.");
        if (c[3])
            out += QLatin1Char(' ') + uiText("Full log: %@", {*c[3]});
        return out;
    };
    const Say notSignedIn = [](const Captures& c) {
        return continued(uiText("Codex is not signed in — `codex login status` says “Not logged in”, so there is nothing "
                                "to call it with — there are simply no credentials."),
                         c[0], c[1]);
    };
    // The groups are nested: the first is the whole sentence, the second the reason inside its
    // brackets, the third whatever follows. The reason is reworded on its own, while the untouched
    // sentence goes to continued() for the comparison.
    const Say unavailable = [](const Captures& c) {
        return continued(filled("Codex is unavailable now (%@).", c, {reworded(2)}), c[0], c[2]);
    };
    // Neither group is optional in the pattern, so a match supplies both the opening sentence and
    // the list.
    const Say finalReview = [](const Captures& c) { return RunNoteWording::trailer(group(c, 1), group(c, 2)); };

    // Patterns are anchored at both ends, so a note has to fit as a whole. Slots refer to groups
    // by position: adding or removing a capturing group means renumbering the slots of that row,
    // and (?:…) avoids this where the text is not needed. In the failure rows the detail is
    // matched lazily, so that the sign-in, half-answer and log parts land in their own groups
    // instead of being swallowed by it.
    return {
    /* 74 */ {R"re(^(.+?) не запустився: CLI відхилив сам виклик \(код (.+?)\)(?: — (.+?))?\. Це не недоступність рецензента, очікування цього не виправить — потрібне оновлення CLI або рушія\.(?: Повний лог: (.+))?$)re", refusedCall},
    /* 75 */ {R"re(^Тріаж не вибрав жодної ролі для цієї задачі — домовлятися нема про що$)re", sentence("The triage chose no roles for this task — there is nothing to agree on")},
    /* 76 */ {R"re(^Менше двох ролей дали результат — домовлятися нема про що$)re", sentence("Fewer than two roles gave a result — there is nothing to agree on")},
    /* 77 */ {R"re(^Одна позиція — звіряти нічого$)re", sentence("Only one position — there is nothing to compare")},
    /* 78 */ {R"re(^(\S+) не отримав чого читати — підготовка не залишила тексту питання$)re", sentence("%@ had nothing to read — the preparation left no question text", {captured(1)})},
    /* 79 */ {R"re(^(\S+) не запускався: підготовлений текст питання не є коректним UTF-8, і CLI відхилив би виклик ще до старту сесії\. Це не збій моделі — зіпсуті байти прийшли зі збереженого контексту, і виправляти треба джерело$)re", sentence("%@ did not start: the prepared question is not valid UTF-8, and the CLI would have refused the call before the session began. This is not the model failing — the broken bytes came from the saved context, and the source is what needs fixing", {captured(1)})},
    /* 80 */ {R"re(^codex не авторизований — `codex login status` каже «Not logged in», тож облікових даних для виклику немає\. Потрібен повторний вхід у Codex\.$)re", sentence("codex is not signed in — `codex login status` says “Not logged in”, so there are no credentials for the call. Codex needs signing in again.")},
    /* 81 */ {R"re(^(\S+) не запускався — на підготовку вже не лишалось часу$)re", sentence("%@ did not start — there was no time left for the preparation", {captured(1)})},
    /* 82 */ {R"re(^(\S+) зараз недоступний — вичерпано вікно, відновлення близько (.+)$)re", sentence("%@ is unavailable now — its usage window is used up; it is back around %@", {captured(1), asTimePhrase(2)})},
    /* 83 */ {R"re(^(\S+) зараз недоступний — вичерпано вікно$)re", sentence("%@ is unavailable now — its usage window is used up", {captured(1)})},
    /* 84 */ {R"re(^(\S+) зараз недоступний — не вдалося прочитати його ліміти$)re", sentence("%@ is unavailable now — its limits could not be read", {captured(1)})},
    /* 85 */ {R"re(^(\S+) доступний$)re", sentence("%@ is available", {captured(1)})},
    /* 86 */ {R"re(^(\S+) замовк на (\d+)с і не подавав ознак роботи — виклик зупинено(?: — (.*?))?( Це не помилка коду: підписку не авторизовано \(потрібен повторний вхід у Codex\)\.)?(; неповну відповідь відкинуто, бо половина позиції — не позиція)?(?:; повний лог: (.+))?$)re", withFailureTail("%@ went silent for %@ s and showed no sign of work — the call was stopped", {captured(1), captured(2)})},
    /* 87 */ {R"re(^(\S+) завершився без помилки, але не сказав нічого(?: — (.*?))?( Це не помилка коду: підписку не авторизовано \(потрібен повторний вхід у Codex\)\.)?(; неповну відповідь відкинуто, бо половина позиції — не позиція)?(?:; повний лог: (.+))?$)re", withFailureTail("%@ ended without an error but said nothing", {captured(1)})},
    /* 88 */ {R"re(^(\S+) не запускався: підготовлений текст питання не є коректним UTF-8, і CLI відхилив би виклик ще до старту сесії\. Це не збій моделі — зіпсутий текст прийшов із збереженого контексту, і його треба виправити в джерелі(?: — (.*?))?( Це не помилка коду: підписку не авторизовано \(потрібен повторний вхід у Codex\)\.)?(; неповну відповідь відкинуто, бо половина позиції — не позиція)?(?:; повний лог: (.+))?$)re", withFailureTail("%@ did not start: the prepared question is not valid UTF-8, and the CLI would have refused the call before the session began. This is not the model failing — the broken text came from the saved context, and it needs fixing at the source", {captured(1)})},
    /* 89 */ {R"re(^помилка рушія: (\S+) не запустився \(код (\S+)\) — система відмовилася виконати команду, модель тут ні до чого(?: — (.*?))?( Це не помилка коду: підписку не авторизовано \(потрібен повторний вхід у Codex\)\.)?(; неповну відповідь відкинуто, бо половина позиції — не позиція)?(?:; повний лог: (.+))?$)re", withFailureTail("engine error: %@ did not start (code %@) — the system refused to run the command; the model has nothing to do with it", {captured(1), captured(2)})},
    /* 90 */ {R"re(^(\S+) зупинився з помилкою \(код (\S+)\) через (\d+)с(?: — (.*?))?( Це не помилка коду: підписку не авторизовано \(потрібен повторний вхід у Codex\)\.)?(; неповну відповідь відкинуто, бо половина позиції — не позиція)?(?:; повний лог: (.+))?$)re", withFailureTail("%@ stopped with an error (code %@) after %@ s", {captured(1), captured(2), captured(3)})},
    /* 91 */ {R"re(^Codex не авторизований — «(.+)» не підготовлено; Claude робить задачу повністю\.$)re", sentence("Codex is not signed in — “%@” was not prepared; Claude does the whole task.", {captured(1)})},
    /* 92 */ {R"re(^Codex недоступний зараз \((.+)\) — «(.+)» не підготовлено; Claude робить задачу повністю\.$)re", sentence("Codex is unavailable now (%@) — “%@” was not prepared; Claude does the whole task.", {reworded(1), captured(2)})},
    /* 93 */ {R"re(^Не вдалося записати бриф у (.+) — «(.+)» не підготовлено\.$)re", sentence("Could not write the brief into %@ — “%@” was not prepared.", {captured(1), captured(2)})},
    /* 94 */ {R"re(^Текст для Codex не є коректним UTF-8 — «(.+)» не підготовлено\.$)re", sentence("The text for Codex is not valid UTF-8 — “%@” was not prepared.", {captured(1)})},
    /* 95 */ {R"re(^Codex завершився, нічого не сказавши$)re", sentence("Codex ended without saying anything")},
    /* 96 */ {R"re(^Codex не закінчив «(.+)» за (\d+)с$)re", sentence("Codex did not finish “%@” in %@ s", {captured(1), captured(2)})},
    /* 97 */ {R"re(^Codex відповів без патча між ===PATCH=== і ===END===$)re", sentence("Codex answered with no patch between ===PATCH=== and ===END===")},
    /* 98 */ {R"re(^Патч Codex для «(.+)» не накладається на поточну теку$)re", sentence("Codex's patch for “%@” does not apply to the current folder", {captured(1)})},
    /* 99 */ {R"re(^Не вдалося дописати бриф — Claude не дізнався б про патч «(.+)»\.$)re", sentence("Could not add to the brief — Claude would not have learned of the patch “%@”.", {captured(1)})},
    /* 100 */ {R"re(^ролі не зведено в одне рішення — Claude працює за результатами ролей$)re", sentence("the roles were not brought into one decision — Claude works from the roles' results")},
    /* 101 */ {R"re(^Codex не звірив дві позиції — Claude працює за своєю$)re", sentence("Codex did not compare the two positions — Claude works from its own")},
    /* 102 */ {R"re(^позиції Codex немає$)re", sentence("there is no position from Codex")},
    /* 103 */ {R"re(^звіт перевіряв Claude — директор дозволив замінити Codex$)re", sentence("Claude checked the report — the director allowed it to stand in for Codex")},
    /* 104 */ {R"re(^код перевіряв Claude — директор дозволив замінити Codex$)re", sentence("Claude checked the code — the director allowed it to stand in for Codex")},
    /* 105 */ {R"re(^заявлено «(.+)» без змін у коді — рушій прийняв це без рев'ю$)re", sentence("“%@” was declared with no code changes — the engine accepted it without a review", {captured(1)})},
    /* 106 */ {R"re(^Claude вирішив сам: (.+)$)re", sentence("Claude decided alone: %@", {reworded(1)})},
    /* 107 */ {R"re(^запит до Codex не повернув відповіді$)re", sentence("the request to Codex returned no answer")},
    /* 108 */ {R"re(^Codex не відповів за (\d+)с — виклик зупинено за таймаутом(?: — (.*?))?( Це не помилка коду: підписку не авторизовано \(потрібен повторний вхід у Codex\)\.)?(; неповну відповідь відкинуто, бо половина позиції — не позиція)?(?:; повний лог: (.+))?$)re", withFailureTail("Codex did not answer in %@ s — the call was stopped on its timeout", {captured(1)})},
    /* 109 */ {R"re(^Питання не передано: підготовлений текст не є коректним UTF-8, і codex exec відхилив би виклик ще до старту сесії\. Зіпсуті байти прийшли зі збереженого контексту — виправ джерело, а не питання\.$)re", sentence("The question was not passed on: the prepared text is not valid UTF-8, and codex exec would have refused the call before the session began. The broken bytes came from the saved context — fix the source, not the question.")},
    /* 110 */ {R"re(^(Codex не авторизований — `codex login status` каже «Not logged in», тож викликати нема чим — облікових даних просто немає\.)( .+)?$)re", notSignedIn},
    /* 111 */ {R"re(^(Codex недоступний зараз \((.+?)\)\.)( Працюй далі .+)?$)re", unavailable},
    /* 112 */ {R"re(^(Фінальне ревʼю не проводилось\. |Фінальне ревʼю виконав Claude замість Codex\. |Codex брав участь не в усьому\. )Без Codex: (.+)$)re", finalReview},
    };
}

} // namespace noterows

// Rewords a time such as "завтра о 09:30" to "tomorrow at 09:30". Missing text gives an empty
// string, and a phrase of another shape comes back unchanged, since the row that captures the time
// accepts any wording there.
QString RunNoteWording::timePhrase(const std::optional<QString>& text)
{
    // Static, so the pattern is compiled once and shared by later calls.
    static const QRegularExpression pattern(QStringLiteral(R"(^(сьогодні|завтра|\d\d\.\d\d) о (\d\d:\d\d)$)"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    const QString value = text.value_or(QString());
    const QRegularExpressionMatch m = pattern.match(value);
    if (!m.hasMatch())
        return value;
    const QString day = m.captured(1);
    const QString time = m.captured(2);
    if (day == u"сьогодні")
        return uiText("today at %@", {time});
    if (day == u"завтра")
        return uiText("tomorrow at %@", {time});
    // The remaining case is a numeric date, kept as written: "05.11 о 14:00" becomes "05.11 at
    // 14:00".
    return uiText("%@ at %@", {day, time});
}

// Builds the optional ending of a failure note from the last four captures, in the fixed order
// detail, sign-in, half-answer, log. Counting from the end lets rows with different numbers of
// leading groups share it: with six groups it reads indexes 2 to 5, with seven 3 to 6. Captures
// must hold an entry for an unmatched group too, or the positions would shift.
QString RunNoteWording::failureTail(const Captures& captures)
{
    // With fewer than four entries the indexes below would fall before the first one.
    if (captures.size() < 4)
        return {};
    const auto& detail = captures[captures.size() - 4];
    const auto& signIn = captures[captures.size() - 3];
    const auto& halfPosition = captures[captures.size() - 2];
    const auto& log = captures[captures.size() - 1];
    QString tail;
    if (detail)
        tail += kDashJoint + *detail;
    // This group and the next only signal that the engine said the sentence; the wording comes
    // from the interface text, and the captured text is not used.
    if (signIn)
        tail += QLatin1Char(' ')
            + uiText("This is not a code error: the subscription is not signed in (Codex needs signing in again).");
    if (halfPosition)
        tail += QStringLiteral("; ")
            + uiText("the incomplete answer was discarded, because half a position is not a position");
    if (log)
        tail += QStringLiteral("; ") + uiText("full log: %@", {*log});
    return tail;
}

// Words the final-review trailer. In an English interface the list "підготовка; і ще 2" ends up as
// "Without Codex: preparation; and 2 more".
QString RunNoteWording::trailer(const QString& prefix, const QString& list)
{
    // Stays in the engine's words if no known prefix equals it.
    QString sentence = prefix;
    const QStringList& prefixes = trailerPrefixes();
    // One index serves both lists, so trailerPrefixes() and kTrailerSentences must keep the same
    // order and length. A prefix added to one needs its sentence in the other.
    for (qsizetype i = 0; i < prefixes.size(); ++i) {
        if (prefix == prefixes.at(i)) {
            sentence = uiText(kTrailerSentences[i]);
            break;
        }
    }
    QStringList worded;
    for (const QString& item : stageItems(list))
        worded.append(stage(item));
    return sentence + QLatin1Char(' ') + uiText("Without Codex: %@", {worded.join(QStringLiteral("; "))});
}

// Cuts the list into stage items. A plain split on "; " would not do, because a reason may contain
// that mark itself, as in "; повний лог: …"; such a piece stays with its item.
QStringList RunNoteWording::stageItems(const QString& list)
{
    // The names go into the pattern escaped, as literal text. The lookahead leaves the name
    // unconsumed, so it remains at the start of the next item, and it wants a space, a semicolon
    // or the end after the name so that a longer word does not cause a split.
    QStringList names;
    for (const StageName& name : kStageNames)
        names.append(QRegularExpression::escape(QString::fromUtf8(name.uk)));
    names.append(QRegularExpression::escape(kMore));
    // A "; " splits only where a stage (or the more-marker) begins after it.
    const QRegularExpression split(QStringLiteral("; (?=(?:") + names.join(QLatin1Char('|')) + QStringLiteral(")(?: |;|$))"),
                                   QRegularExpression::UseUnicodePropertiesOption);
    QStringList items;
    // Marks where the current item begins. In "підготовка; і ще 2" the separator spans 10 to 12,
    // so the first item is the first 10 characters and the next begins at 12.
    qsizetype start = 0;
    auto it = split.globalMatch(list);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        items.append(list.sliced(start, m.capturedStart() - start));
        start = m.capturedEnd();
    }
    // The last item has no separator after it. A list without any split comes back as one item,
    // and an empty list as one empty item.
    items.append(list.sliced(start));
    return items;
}

// Words one item: a count of further stages, or a known stage with whatever follows its name. An
// item that is neither is returned unchanged.
QString RunNoteWording::stage(const QString& item)
{
    if (item.startsWith(kMore + QLatin1Char(' '))) {
        // The extra 1 skips the space after the marker. The number is printed afresh, so "007"
        // shows as 7; if the remainder is not a plain number, the item falls through to the name
        // check.
        if (const auto n = parseWholeNumber(QStringView(item).sliced(kMore.size() + 1)))
            return uiText("and %lld more", {QString::number(*n)});
    }
    for (const StageName& name : kStageNames) {
        const QString uk = QString::fromUtf8(name.uk);
        // The name must be the whole item or be followed by a space, so a longer word that merely
        // begins with it is not translated.
        if (item != uk && !item.startsWith(uk + QLatin1Char(' ')))
            continue;
        const QString rest = item.sliced(uk.size());
        // The first dash is the one that separates the reason, and the reason may have dashes of
        // its own. In "консультація — ролі не зведено в одне рішення — Claude працює за
        // результатами ролей" the cut leaves the full sentence for display(), in the form the
        // table expects.
        const qsizetype dash = rest.indexOf(kDashJoint);
        // Text between the name and the dash is kept as the engine wrote it, along with the dash.
        if (dash >= 0)
            return uiText(name.english) + rest.first(dash + kDashJoint.size())
                + display(rest.sliced(dash + kDashJoint.size()));
        return uiText(name.english) + rest;
    }
    return item;
}

} // namespace orvane
