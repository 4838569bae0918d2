/*
 * Pins down how engine notes, in Ukrainian or English, become the text the interface shows. The
 * rules are a table of rows, each with a pattern and a literal prefix, and the corpus here holds
 * one note for each row in the same order. display() falls back to the note as written, match()
 * gives nothing without a row, and the helpers for times, stages, step lists and failure tails are
 * tested both alone and through display(). English results are translation sources, so they change
 * with the installed translator. That translator is shared by the whole process, so a test that
 * installs one must take it out again.
 */
#include "model/run/RunNoteWording.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

struct CorpusNote {
    // Counted from 1, while the template table is indexed from 0: row 8 here is templates()[7]. It
    // is compared with the position of the first matching pattern and names the row in a failure.
    int row;
    // Must already be trimmed and in composed form, because the corpus test also runs the bare
    // pattern over it, without the clean-up that display() does first. The apostrophe matters too:
    // some notes use the ASCII one ("Обов'язковий") and others U+02BC ("привʼязати"), and the two
    // are not interchangeable in a pattern.
    const char16_t* note;
    // The wording expected with no translator installed. Captured text stays as the engine wrote
    // it unless it is a note itself: row 62 keeps "2 проблеми", while row 65 carries the note of
    // row 40 as its reason, which comes out in English inside the outer sentence.
    const char16_t* english;
};

// One engine note per template row, in table order, with the English the interface shows.
const CorpusNote kCorpus[] = {
        {1, u"Пайплайн «деплой» не знайдено",
         u"Pipeline “деплой” not found"},
        {2, u"Опис пайплайна «нічний збір» не проходить перевірку",
         u"The description of pipeline “нічний збір” is not valid"},
        {3, u"Тріаж: не потрібен для цієї задачі — дрібна правка",
         u"Triage: not needed for this task — дрібна правка"},
        {4, u"Тріаж: не потрібен для цієї задачі",
         u"Triage: not needed for this task"},
        {5, u"Повідомлення забрано",
         u"Message withdrawn"},
        {6, u"Продовження відкритої задачі",
         u"Continuing an open task"},
        {7, u"Обов'язковий крок «збірка» і «тести» не вдався — повідомлення затримано, виконавець його не отримав",
         u"Required step “збірка”, “тести” failed — the message is held; the worker did not get it"},
        {8, u"Обов'язковий крок «лінт» не вдався",
         u"Required step “лінт” failed"},
        {9, u"Підготовку завершено",
         u"Preparation finished"},
        {10, u"Сесія підтвердила, що отримала бриф",
         u"The session confirmed it received the brief"},
        {11, u"Бриф не дійшов — він у черзі повторної доставки",
         u"The brief did not arrive — it is queued for redelivery"},
        {12, u"Виконавець зупинився — ворота перевіряють",
         u"The worker stopped — the checks are running"},
        {13, u"Шматок 2/5 «вхід» прийнято. Ти надіслав нову задачу — беруся за неї замість «кошик»",
         u"Piece 2/5 “вхід” accepted. You sent a new task — taking it on instead of “кошик”"},
        {14, u"Шматок 3/5 «кошик» прийнято — далі «оплата»",
         u"Piece 3/5 “кошик” accepted — next: “оплата”"},
        {15, u"Прийнято",
         u"Accepted"},
        {16, u"Прийнято із зауваженнями рецензента: ліміт кіл рев'ю звіту (3) вичерпано",
         u"Accepted with the reviewer’s notes: the report’s review limit (3) was reached"},
        {17, u"Прийнято із зауваженнями",
         u"Accepted with notes"},
        {18, u"Прийнято рецензентом, але не все закомічено: src/app.cpp",
         u"Accepted by the reviewer, but not everything is committed: src/app.cpp"},
        {19, u"Codex прийняв роботу, але після рев'ю вона змінювалась знову, 3 рази поспіль. Перевір, що змінює файли після кожного рев'ю, і продовж задачу.",
         u"Codex accepted the work, but it changed again after the review, 3 times in a row. Check what changes the files after each review, and continue the task."},
        {20, u"Codex прийняв роботу, але стан HEAD не вдалося прочитати, тож не можна підтвердити, що це те, що він читав. Найчастіше це права доступу до файлів git (alternates або об'єкти в чужій теці). Виконавець цього не виправить: перевір доступ і продовж задачу.",
         u"Codex accepted the work, but the state of HEAD could not be read, so it cannot be shown to be what it read. Most often these are permissions on git files (alternates, or objects in a folder of another user). The agent cannot fix this: check the access and continue the task."},
        {21, u"Рев'ю зупинилось з відкритими пунктами: F1, F2",
         u"The review stopped with items still open: F1, F2"},
        {22, u"Код двічі змінювався, поки його читав рецензент — вердикт не можна привʼязати до жодного коміту",
         u"The code changed twice while the reviewer was reading it — the verdict cannot be tied to any commit"},
        {23, u"Список зауважень рев'ю пошкоджено — перевірку виправлень не можна завершити",
         u"The review’s list of findings is damaged — the check of the fixes cannot be finished"},
        {24, u"Список зауважень рев'ю звіту пошкоджено — перевірку виправлень не можна завершити",
         u"The report review’s list of findings is damaged — the check of the fixes cannot be finished"},
        {25, u"Рев'ю прийняло роботу — виконую фінальні перевірки",
         u"The review accepted the work — running the final checks"},
        {26, u"Фінальні перевірки пройшли",
         u"The final checks passed"},
        {27, u"Фінальні перевірки ще йдуть (12 хв)",
         u"The final checks are still running (12 min)"},
        {28, u"Фінальні перевірки не виконано або вони не пройшли — роботу не прийнято, потрібна людина",
         u"The final checks did not run or did not pass — the work was not accepted, a person is needed"},
        {29, u"Фінальні перевірки звіту не пройшли — звіт не прийнято навіть із зауваженнями",
         u"The report’s final checks did not pass — the report was not accepted, not even with notes"},
        {30, u"Фінальні перевірки не дали результату — потрібна людина",
         u"The final checks gave no result — a person is needed"},
        {31, u"Фінальні перевірки не дали результату, який можна прочитати — роботу не прийнято, потрібна людина",
         u"The final checks gave no result that can be read — the work was not accepted, a person is needed"},
        {32, u"Фінальні перевірки не пройшли — роботу повернуто",
         u"The final checks did not pass — the work was sent back"},
        {33, u"Кожне виправлення відкриває новий блокер — рев'ю зупинено, потрібне твоє рішення",
         u"Every fix opens a new blocker — the review stopped, your decision is needed"},
        {34, u"Рев'ю заперечує рішення, записане в задачі — потрібна відповідь автора задачі",
         u"The review disputes a decision written in the task — the task’s author needs to answer"},
        {35, u"Рев'ю зупинилось — потрібне твоє рішення",
         u"The review stopped — your decision is needed"},
        {36, u"потрібне твоє рішення",
         u"your decision is needed"},
        {37, u"Передав агентові твоє уточнення — рев'ю після того, як він його врахує",
         u"Passed your clarification to the agent — the review comes once it has taken it in"},
        {38, u"Агент чекає на своїх фонових помічників — перевірки почнуться після них",
         u"The agent is waiting for its background helpers — the checks start after them"},
        {39, u"Нема ні змін, ні заявленого результату — попросив заявити",
         u"No changes and no declared result — asked the agent to declare one"},
        {40, u"Вікно Claude вичерпано — продовжить, коли повернеться",
         u"Claude's usage window is used up — work continues when it is back"},
        {41, u"Чекає на Codex — без нього роботу не прийнято",
         u"Waiting for Codex — work is not accepted without it"},
        {42, u"Codex недоступний понад 6 год (ліміт) — задачу зупинено без його ревʼю; робота лишилась у гілці.",
         u"Codex has been unavailable for over 6 h (ліміт) — the task was stopped without its review; the work stays on its branch."},
        {43, u"Не можу перевірити: транскрипт сесії недоступний",
         u"Cannot check: the session transcript is unavailable"},
        {44, u"Немає виклику: tdd — потрібне твоє рішення",
         u"Skill not called: tdd — your decision is needed"},
        {45, u"Немає виклику: tdd — роботу повернуто",
         u"Skill not called: tdd — work sent back"},
        {46, u"Скіл викликано: tdd",
         u"Skill called: tdd"},
        {47, u"Звіту не знайдено",
         u"No report found"},
        {48, u"Звіту не знайдено — попросив назвати шлях",
         u"No report found — asked for its path"},
        {49, u"Рецензент звіту недоступний — чекаю (до 14:00)",
         u"The report reviewer is unavailable — waiting (до 14:00)"},
        {50, u"Рецензент звіту недоступний — чекаю",
         u"The report reviewer is unavailable — waiting"},
        {51, u"Звіт повернуто · зауважень: 4",
         u"Report sent back · findings: 4"},
        {52, u"Агент зупинився, але роботу не здав (без звіту) — повернув без перевірок",
         u"The agent stopped without handing the work in (без звіту) — sent back without checks"},
        {53, u"Збірка й перевірки пройшли",
         u"Build and checks passed"},
        {54, u"Збірка або перевірки не пройшли — рецензент це побачить",
         u"Build or checks failed — the reviewer will see it"},
        {55, u"Перевірку збіркою вимкнено",
         u"Build check is turned off"},
        {56, u"Нічого зібрати чи протестувати (лише документи)",
         u"Nothing to build or test (лише документи)"},
        {57, u"Незалежні перевірки пропущено: збірка червона",
         u"Independent checks skipped: the build is red"},
        {58, u"Незалежні перевірки вже були — їхні знахідки йдуть Codex",
         u"Independent checks already ran — their findings go to Codex"},
        {59, u"Незалежні перевірки Claude: код і безпека",
         u"Claude's independent checks: code and security"},
        {60, u"Незалежна перевірка не відпрацювала: тайм-аут — далі Codex",
         u"An independent check did not finish: тайм-аут — Codex is next"},
        {61, u"Незалежна перевірка не відпрацювала: тайм-аут",
         u"An independent check did not finish: тайм-аут"},
        {62, u"Незалежні перевірки знайшли 2 проблеми — повернуто виконавцю",
         u"Independent checks found 2 проблеми — sent back to the worker"},
        {63, u"Незалежним перевіркам нічого перевіряти: diff порожній",
         u"Nothing for the independent checks to check: the diff is empty"},
        {64, u"Незалежні перевірки: нічого, що треба повертати",
         u"Independent checks: nothing that needs sending back"},
        {65, u"Рецензент недоступний — Вікно Claude вичерпано — продовжить, коли повернеться",
         u"The reviewer is unavailable — Claude's usage window is used up — work continues when it is back"},
        {66, u"Віддав хід — попросив працювати далі",
         u"The agent handed the turn back — asked it to keep working"},
        {67, u"Повернуто на виправлення",
         u"Sent back for fixes"},
        {68, u"Повернуто на доопрацювання · зауважень: 5",
         u"Sent back for more work · findings: 5"},
        {69, u"Без git і без коду — перевіряти нічого, лишається те, що прогін заявив",
         u"No git and no code — nothing to check; what the run declared stands"},
        {70, u"Codex зупинив рев'ю: Одна позиція — звіряти нічого",
         u"Codex stopped the review: Only one position — there is nothing to compare"},
        {71, u"Виконавець кілька разів поспіль віддав хід — потрібне твоє рішення",
         u"The worker handed the turn back several times in a row — your decision is needed"},
        {72, u"Робота прийнята із зауваженням: перевірку зупинив сам інструмент перевірки, а не робота — exit 137",
         u"Work accepted with a note: the checking tool itself stopped the check, not the work — exit 137"},
        {73, u"Перевірка 3 рази поспіль упиралась у сам інструмент перевірки, а не в роботу: exit 137",
         u"The check ran into the checking tool itself, not the work, 3 times in a row: exit 137"},
        {74, u"Codex не запустився: CLI відхилив сам виклик (код 2) — unknown flag. Це не недоступність рецензента, очікування цього не виправить — потрібне оновлення CLI або рушія. Повний лог: /tmp/codex.log",
         u"Codex did not start: the CLI refused the call itself (code 2) — unknown flag. The reviewer is not away, and waiting will not fix this — the CLI or the engine needs an update. Full log: /tmp/codex.log"},
        {75, u"Тріаж не вибрав жодної ролі для цієї задачі — домовлятися нема про що",
         u"The triage chose no roles for this task — there is nothing to agree on"},
        {76, u"Менше двох ролей дали результат — домовлятися нема про що",
         u"Fewer than two roles gave a result — there is nothing to agree on"},
        {77, u"Одна позиція — звіряти нічого",
         u"Only one position — there is nothing to compare"},
        {78, u"Codex не отримав чого читати — підготовка не залишила тексту питання",
         u"Codex had nothing to read — the preparation left no question text"},
        {79, u"Codex не запускався: підготовлений текст питання не є коректним UTF-8, і CLI відхилив би виклик ще до старту сесії. Це не збій моделі — зіпсуті байти прийшли зі збереженого контексту, і виправляти треба джерело",
         u"Codex did not start: the prepared question is not valid UTF-8, and the CLI would have refused the call before the session began. This is not the model failing — the broken bytes came from the saved context, and the source is what needs fixing"},
        {80, u"codex не авторизований — `codex login status` каже «Not logged in», тож облікових даних для виклику немає. Потрібен повторний вхід у Codex.",
         u"codex is not signed in — `codex login status` says “Not logged in”, so there are no credentials for the call. Codex needs signing in again."},
        {81, u"Claude не запускався — на підготовку вже не лишалось часу",
         u"Claude did not start — there was no time left for the preparation"},
        {82, u"Claude зараз недоступний — вичерпано вікно, відновлення близько сьогодні о 14:30",
         u"Claude is unavailable now — its usage window is used up; it is back around today at 14:30"},
        {83, u"Claude зараз недоступний — вичерпано вікно",
         u"Claude is unavailable now — its usage window is used up"},
        {84, u"Codex зараз недоступний — не вдалося прочитати його ліміти",
         u"Codex is unavailable now — its limits could not be read"},
        {85, u"Codex доступний",
         u"Codex is available"},
        {86, u"Codex замовк на 300с і не подавав ознак роботи — виклик зупинено — stdout порожній; повний лог: /tmp/codex.log",
         u"Codex went silent for 300 s and showed no sign of work — the call was stopped — stdout порожній; full log: /tmp/codex.log"},
        {87, u"Claude завершився без помилки, але не сказав нічого — ; неповну відповідь відкинуто, бо половина позиції — не позиція; повний лог: /tmp/c.log",
         u"Claude ended without an error but said nothing — ; the incomplete answer was discarded, because half a position is not a position; full log: /tmp/c.log"},
        {88, u"Codex не запускався: підготовлений текст питання не є коректним UTF-8, і CLI відхилив би виклик ще до старту сесії. Це не збій моделі — зіпсутий текст прийшов із збереженого контексту, і його треба виправити в джерелі — ok",
         u"Codex did not start: the prepared question is not valid UTF-8, and the CLI would have refused the call before the session began. This is not the model failing — the broken text came from the saved context, and it needs fixing at the source — ok"},
        {89, u"помилка рушія: codex не запустився (код 126) — система відмовилася виконати команду, модель тут ні до чого — permission denied Це не помилка коду: підписку не авторизовано (потрібен повторний вхід у Codex).; неповну відповідь відкинуто, бо половина позиції — не позиція; повний лог: /tmp/x.log",
         u"engine error: codex did not start (code 126) — the system refused to run the command; the model has nothing to do with it — permission denied This is not a code error: the subscription is not signed in (Codex needs signing in again).; the incomplete answer was discarded, because half a position is not a position; full log: /tmp/x.log"},
        {90, u"Codex зупинився з помилкою (код 1) через 42с — паніка Це не помилка коду: підписку не авторизовано (потрібен повторний вхід у Codex).; повний лог: /tmp/p.log",
         u"Codex stopped with an error (code 1) after 42 s — паніка This is not a code error: the subscription is not signed in (Codex needs signing in again).; full log: /tmp/p.log"},
        {91, u"Codex не авторизований — «частина Codex» не підготовлено; Claude робить задачу повністю.",
         u"Codex is not signed in — “частина Codex” was not prepared; Claude does the whole task."},
        {92, u"Codex недоступний зараз (вичерпано вікно) — «консультація» не підготовлено; Claude робить задачу повністю.",
         u"Codex is unavailable now (вичерпано вікно) — “консультація” was not prepared; Claude does the whole task."},
        {93, u"Не вдалося записати бриф у /tmp/brief.md — «консультація» не підготовлено.",
         u"Could not write the brief into /tmp/brief.md — “консультація” was not prepared."},
        {94, u"Текст для Codex не є коректним UTF-8 — «консультація» не підготовлено.",
         u"The text for Codex is not valid UTF-8 — “консультація” was not prepared."},
        {95, u"Codex завершився, нічого не сказавши",
         u"Codex ended without saying anything"},
        {96, u"Codex не закінчив «консультація» за 600с",
         u"Codex did not finish “консультація” in 600 s"},
        {97, u"Codex відповів без патча між ===PATCH=== і ===END===",
         u"Codex answered with no patch between ===PATCH=== and ===END==="},
        {98, u"Патч Codex для «частина Codex» не накладається на поточну теку",
         u"Codex's patch for “частина Codex” does not apply to the current folder"},
        {99, u"Не вдалося дописати бриф — Claude не дізнався б про патч «частина Codex».",
         u"Could not add to the brief — Claude would not have learned of the patch “частина Codex”."},
        {100, u"ролі не зведено в одне рішення — Claude працює за результатами ролей",
         u"the roles were not brought into one decision — Claude works from the roles' results"},
        {101, u"Codex не звірив дві позиції — Claude працює за своєю",
         u"Codex did not compare the two positions — Claude works from its own"},
        {102, u"позиції Codex немає",
         u"there is no position from Codex"},
        {103, u"звіт перевіряв Claude — директор дозволив замінити Codex",
         u"Claude checked the report — the director allowed it to stand in for Codex"},
        {104, u"код перевіряв Claude — директор дозволив замінити Codex",
         u"Claude checked the code — the director allowed it to stand in for Codex"},
        {105, u"заявлено «needs_input» без змін у коді — рушій прийняв це без рев'ю",
         u"“needs_input” was declared with no code changes — the engine accepted it without a review"},
        {106, u"Claude вирішив сам: Прийнято",
         u"Claude decided alone: Accepted"},
        {107, u"запит до Codex не повернув відповіді",
         u"the request to Codex returned no answer"},
        {108, u"Codex не відповів за 120с — виклик зупинено за таймаутом; повний лог: /tmp/t.log",
         u"Codex did not answer in 120 s — the call was stopped on its timeout; full log: /tmp/t.log"},
        {109, u"Питання не передано: підготовлений текст не є коректним UTF-8, і codex exec відхилив би виклик ще до старту сесії. Зіпсуті байти прийшли зі збереженого контексту — виправ джерело, а не питання.",
         u"The question was not passed on: the prepared text is not valid UTF-8, and codex exec would have refused the call before the session began. The broken bytes came from the saved context — fix the source, not the question."},
        {110, u"Codex не авторизований — `codex login status` каже «Not logged in», тож викликати нема чим — облікових даних просто немає. Спробуй пізніше.",
         u"Codex is not signed in — `codex login status` says “Not logged in”, so there is nothing to call it with — there are simply no credentials. …"},
        {111, u"Codex недоступний зараз (вичерпано вікно). Працюй далі без нього.",
         u"Codex is unavailable now (вичерпано вікно). …"},
        {112, u"Фінальне ревʼю виконав Claude замість Codex. Без Codex: підготовка — не вдалося; звірка позицій; і ще 2",
         u"Claude did the final review instead of Codex. Without Codex: preparation — не вдалося; aligning the positions; and 2 more"},
        {113, u"The project's checks pass.",
         u"The project's checks pass."},
        {114, u"The checks that could run pass; some could not be run.",
         u"The checks that could run pass; some could not be run."},
        {115, u"The project has no checks the engine can run.",
         u"The project has no checks the engine can run."},
        {116, u"The project's checks fail: make --no-print-directory test exits 2.",
         u"The project's checks fail: make --no-print-directory test exits 2."},
        {117, u"The project's checks could not be run.",
         u"The project's checks could not be run."},
        {118, u"The folder is no git repository: there is no change to review.",
         u"The folder is no git repository: there is no change to review."},
        {119, u"The turn changed nothing to review.",
         u"The turn changed nothing to review."},
        {120, u"The review is turned off for this chat.",
         u"The review is turned off for this chat."},
        {121, u"The review found faults.",
         u"The review found faults."},
        {122, u"The review passed.",
         u"The review passed."},
        {123, u"Codex is not installed, so nobody reviewed this work.",
         u"Codex is not installed, so nobody reviewed this work."},
        {124, u"No review could be had.",
         u"No review could be had."},
        {125, u"The run was stopped.",
         u"The run was stopped."},
        {126, u"The run names no paths it may write.",
         u"The run names no paths it may write."},
        {127, u"The folder is no git repository.",
         u"The folder is no git repository."},
        {128, u"Files were changed outside the paths the run may write.",
         u"Files were changed outside the paths the run may write."},
        {129, u"Every change lies inside the paths the run may write.",
         u"Every change lies inside the paths the run may write."},
        {130, u"The skill tidy-notes was used.",
         u"The skill tidy-notes was used."},
        {131, u"The skill tidy-notes was not used.",
         u"The skill tidy-notes was not used."},
        {132, u"Skill: tidy-notes",
         u"Skill: tidy-notes"},
        {133, u"No skill is named.",
         u"No skill is named."},
        {134, u"Waits for 1 of 2 wires.",
         u"Waits for 1 of 2 wires."},
        {135, u"The engine does not run this step.",
         u"The engine does not run this step."},
        {136, u"Rounds back: 2, the loop's limit; the check still fails. Send a message to say how to go on.",
         u"Rounds back: 2, the loop's limit; the check still fails. Send a message to say how to go on."},
        {137, u"Rounds back: 8, the most without a limit; the check still fails. Send a message to say how to go on.",
         u"Rounds back: 8, the most without a limit; the check still fails. Send a message to say how to go on."},
        {138, u"No check of the project could run, and the step is strict.",
         u"No check of the project could run, and the step is strict."},
        {139, u"No check of the project could run, and the step is strict: cargo test (cargo is not installed).",
         u"No check of the project could run, and the step is strict: cargo test (cargo is not installed)."},        {140, u"The project's checks were not verified: the checks could not be confined (bubblewrap cannot make its sandbox here): none was run.",
         u"The project's checks were not verified: the checks could not be confined (bubblewrap cannot make its sandbox here): none was run."},
        {141, u"The project's checks were not verified: the sandbox went away.",
         u"The project's checks were not verified: the sandbox went away."},
        {142, u"bubblewrap (bwrap) is not installed",
         u"bubblewrap (bwrap) is not installed"},
        {143, u"bubblewrap cannot make its sandbox here",
         u"bubblewrap cannot make its sandbox here"},
        {144, u"The check could not be run.",
         u"The check could not be run."},
        {145, u"The work could not be handed to the agent.",
         u"The work could not be handed to the agent."},
        {146, u"A newer message took the worker before this run ended.",
         u"A newer message took the worker before this run ended."},
        {147, u"The run's report could not be written.",
         u"The run's report could not be written."},
        {148, u"Stopped by you.",
         u"Stopped by you."},
        {149, u"Claude Code stopped in the middle of its answer, so the answer was cut off. Send the message again to go on.",
         u"Claude Code stopped in the middle of its answer, so the answer was cut off. Send the message again to go on."},
        {150, u"Codex is over its usage limit: the review waits.",
         u"Codex is over its usage limit: the review waits."},
        {151, u"Codex cannot be reached: the review waits.",
         u"Codex cannot be reached: the review waits."},
};

QString s(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// A stand-in for the Ukrainian interface table: only the keys it holds are translated.
class FakeTable final : public QTranslator {
public:
    // Installs itself once its entries are in place: members are initialised before the body runs,
    // so the table is never registered unfilled. From then on it affects every translation in the
    // process until it is destroyed.
    explicit FakeTable(QHash<QString, QString> entries)
        : m_entries(std::move(entries))
    {
        // Needs a live QCoreApplication. Qt asks the most recently installed translator first, so
        // this table comes before one installed earlier.
        QCoreApplication::installTranslator(this);
    }
    // Unregisters here rather than leaving it to QTranslator's destructor, which runs when
    // m_entries is already gone and virtual calls no longer reach this class. The object's scope
    // therefore decides which checks see the table.
    ~FakeTable() override { QCoreApplication::removeTranslator(this); }

    // Looks a text up by its source string alone. Context, disambiguation and plural count are
    // ignored, so an entry applies whatever context the caller uses.
    QString translate(const char*, const char* sourceText, const char*, int) const override
    {
        // value() gives a null QString for a key that is not in the hash. Null tells Qt to go on
        // to the next translator and finally to return the source text, which is how an entry that
        // is not there falls back to English.
        return m_entries.value(QString::fromUtf8(sourceText));
    }
    // QTranslator reports itself empty until a translation is loaded, and installTranslator()
    // counts an empty translator as a failed install. The entries here never pass through load(),
    // so the answer is given directly.
    bool isEmpty() const override { return false; }

private:
    // Maps English source text to its translation. A key must equal the source string exactly,
    // placeholders such as %@ and curly quotes included, or the entry is not found.
    QHash<QString, QString> m_entries;
};

// Checks each corpus note twice: through display() for the wording, and against the patterns in
// table order to learn which row takes it. The wording alone does not prove which row supplied it.
TEST(RunNoteWording, CorpusOneNotePerRow)
{
    // The count is pinned on both sides. A row added to the template table needs a corpus note in
    // the same position and a new number in both lines; otherwise the later entries would be
    // compared with the wrong rows. The assertions stop the test before that turns into a long
    // list of misleading failures.
    ASSERT_EQ(RunNoteWording::templates().size(), 151u);
    ASSERT_EQ(std::size(kCorpus), 151u);
    for (const CorpusNote& c : kCorpus) {
        // A worded note may lose text on the way: in row 110 the last sentence becomes "…", by the
        // rule that the continuation test checks. In row 87 the detail is empty, which leaves " —
        // " followed directly by ";".
        EXPECT_EQ(RunNoteWording::display(s(c.note)), s(c.english)) << "row " << c.row;
        // The row itself is the first that matches: no earlier row takes its note.
        int first = 0;
        // Only the patterns are tried here, not the literal prefixes, so the result depends on
        // patterns and order alone. Order matters where one note extends another: the note of row
        // 3 is the note of row 4 plus " — " and a reason.
        for (const auto& t : RunNoteWording::templates()) {
            ++first;
            if (t.regex.match(s(c.note)).hasMatch())
                break;
        }
        EXPECT_EQ(first, c.row) << "row " << c.row;
    }
}

// A malformed pattern raises no error by itself: QRegularExpression only marks itself invalid, and
// its matches find nothing. The row would quietly drop out and its notes would show as written.
TEST(RunNoteWording, PatternsAreValid)
{
    for (const auto& t : RunNoteWording::templates())
        EXPECT_TRUE(t.regex.isValid()) << t.regex.pattern().toStdString() << ": " << t.regex.errorString().toStdString();
    // The literal start a note must have before its pattern is tried.
    const auto& table = RunNoteWording::templates();
    // Index 0 is row 1. The prefix runs up to the first part that varies, here up to and including
    // the quote that opens the pipeline's name.
    EXPECT_EQ(table[0].prefix, QStringLiteral("Пайплайн «"));
    // Row 8. The prefix stops before the space because the note may lack it: DisplayExamples
    // accepts "крок«збірка»" as well as "крок «збірка»". A prefix ending in a space would reject
    // the first form before its pattern is tried.
    EXPECT_EQ(table[7].prefix, QStringLiteral("Обов'язковий крок"));
    EXPECT_EQ(table[15].prefix, QStringLiteral("Прийнято із зауваженнями рецензента: ліміт кіл рев'ю звіту ("));
    // Row 74. An empty prefix is the start of every text, so it rules nothing out and the pattern
    // has to decide. QString compares null and empty as equal, so either would pass here.
    EXPECT_EQ(table[73].prefix, QString());
    // Row 112. The trailer sentences in DisplayExamples begin in different ways, so no single
    // literal start would cover them.
    EXPECT_EQ(table[111].prefix, QString());
}

// Covers what one note per row cannot: the clean-up before matching, near misses that must stay
// unworded, optional parts that are absent, and notes put together from several pieces.
TEST(RunNoteWording, DisplayExamples)
{
    // The recovery time after "відновлення близько" is worded only in the forms timePhrase()
    // knows: "завтра о 09:00" gives "tomorrow at 09:00", while "за годину" goes into the English
    // sentence unchanged. The tail after a stopped call is optional in each of its parts, so the
    // same sentence appears below with nothing after it, with only a log path and with only the
    // sign-in remark.
    struct Case {
        const char16_t* note;
        const char16_t* shown;
    };
    // A trailer is split off only at " — " followed by a known trailer sentence; head and trailers
    // are then worded apart. Inside a trailer the stage list is split again. "консультація;
    // тайм-аут; частина Codex" has two items, because "тайм-аут" is no stage. The first item,
    // "консультація; тайм-аут", is not a known stage as a whole and stays as written, while the
    // second becomes "Codex's part".
    const Case cases[] = {
        {u"  Прийнято\n", u"Accepted"},                               // trimmed before matching
        {u"Прийнято із зауваженнями", u"Accepted with notes"},        // anchored at both ends
        {u"Прии\u0306нято", u"Accepted"},                              // a decomposed й is composed first
        {u"Незалежна перевірка не відпрацювала: тайм-аут — далі Codex",
         u"An independent check did not finish: тайм-аут — Codex is next"},
        {u"Тріаж: не потрібен для цієї задачі — дрібна правка", u"Triage: not needed for this task — дрібна правка"},
        {u"Обов'язковий крок «збірка» і «тести» не вдався", u"Required step “збірка”, “тести” failed"},
        {u"Обов'язковий крок збірка не вдався", u"Required step збірка failed"},
        {u"Обов'язковий крок«збірка» не вдався", u"Required step “збірка” failed"},
        {u"Обов'язковий крок «» не вдався", u"Required step “” failed"},
        {u"Обовʼязковий крок «збірка» не вдався", u"Обовʼязковий крок «збірка» не вдався"}, // ʼ is not '
        {u"  щось нове від рушія \n", u"  щось нове від рушія \n"},     // unknown: exactly as written
        {u"  Прии\u0306нято із чимось ", u"  Прии\u0306нято із чимось "}, // ... and not normalised
        {u" \n\t ", u" \n\t "},
        {u"", u""},
        {u"Скіл викликано: перший\nдругий", u"Skill called: перший\nдругий"}, // "." crosses line breaks
        {u"Прийнято — Фінальне ревʼю не проводилось. Без Codex: консультація",
         u"Accepted — The final review did not take place. Without Codex: consultation"},
        {u"Прийнято — Codex брав участь не в усьому. Без Codex: консультація",
         u"Accepted — Codex did not take part in everything. Without Codex: consultation"},
        {u"  Прийнято — Фінальне ревʼю не проводилось. Без Codex: консультація  ",
         u"Accepted — The final review did not take place. Without Codex: consultation"},
        // Two trailers: each part is worded on its own.
        {u"Прийнято — Codex брав участь не в усьому. Без Codex: підготовка — Фінальне ревʼю не проводилось. Без Codex: "
         u"консультація",
         u"Accepted — Codex did not take part in everything. Without Codex: preparation — The final review did not take "
         u"place. Without Codex: consultation"},
        // The head is shown as written when no row knows it; the trailer is still worded.
        {u"щось — Фінальне ревʼю виконав Claude замість Codex. Без Codex: фінальне ревʼю",
         u"щось — Claude did the final review instead of Codex. Without Codex: final review"},
        // A trailer prefix without its " — " joint is not split off.
        {u"ПрийнятоФінальне ревʼю не проводилось. Без Codex: консультація",
         u"ПрийнятоФінальне ревʼю не проводилось. Без Codex: консультація"},
        {u"Фінальне ревʼю не проводилось. Без Codex: консультація; тайм-аут; частина Codex",
         u"The final review did not take place. Without Codex: консультація; тайм-аут; Codex's part"},
        {u"Codex брав участь не в усьому. Без Codex: частина Codex — Прийнято; і ще 3",
         u"Codex did not take part in everything. Without Codex: Codex's part — Accepted; and 3 more"},
        {u"Рецензент недоступний — щось нове", u"The reviewer is unavailable — щось нове"},
        {u"Codex недоступний зараз (вичерпано вікно).", u"Codex is unavailable now (вичерпано вікно)."},
        {u"Codex недоступний зараз (вичерпано вікно). Працюй далі без нього.",
         u"Codex is unavailable now (вичерпано вікно). …"},
        {u"Codex не запустився: CLI відхилив сам виклик (код 2). Це не недоступність рецензента, очікування цього не "
         u"виправить — потрібне оновлення CLI або рушія.",
         u"Codex did not start: the CLI refused the call itself (code 2). The reviewer is not away, and waiting will not "
         u"fix this — the CLI or the engine needs an update."},
        {u"Codex замовк на 300с і не подавав ознак роботи — виклик зупинено",
         u"Codex went silent for 300 s and showed no sign of work — the call was stopped"},
        {u"Codex замовк на 300с і не подавав ознак роботи — виклик зупинено; повний лог: /tmp/codex.log",
         u"Codex went silent for 300 s and showed no sign of work — the call was stopped; full log: /tmp/codex.log"},
        {u"Codex замовк на 300с і не подавав ознак роботи — виклик зупинено Це не помилка коду: підписку не авторизовано "
         u"(потрібен повторний вхід у Codex).",
         u"Codex went silent for 300 s and showed no sign of work — the call was stopped This is not a code error: the "
         u"subscription is not signed in (Codex needs signing in again)."},
        {u"Claude зараз недоступний — вичерпано вікно, відновлення близько завтра о 09:00",
         u"Claude is unavailable now — its usage window is used up; it is back around tomorrow at 09:00"},
        {u"Claude зараз недоступний — вичерпано вікно, відновлення близько 12.05 о 09:00",
         u"Claude is unavailable now — its usage window is used up; it is back around 12.05 at 09:00"},
        {u"Claude зараз недоступний — вичерпано вікно, відновлення близько за годину",
         u"Claude is unavailable now — its usage window is used up; it is back around за годину"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunNoteWording::display(s(c.note)), s(c.shown)) << s(c.note).toStdString();
}

// match() reports when there is no row, where display() would hide that by returning the note. A
// test that must know whether a row exists has to ask match().
TEST(RunNoteWording, MatchWithoutARowGivesNothing)
{
    EXPECT_EQ(RunNoteWording::match(QStringLiteral("Прийнято")), QStringLiteral("Accepted"));
    EXPECT_EQ(RunNoteWording::match(QStringLiteral("щось")), std::nullopt);
    // Empty input has no row either. The test over the engine's scripts leans on this: a line that
    // yields no note text fails there instead of passing.
    EXPECT_EQ(RunNoteWording::match(QString()), std::nullopt);
}

// timePhrase() words a time only when the whole text has a known form: "сьогодні", "завтра" or a
// date, followed by " о " and the clock time. Other text comes back unchanged, so an unexpected
// form is still shown.
TEST(RunNoteWording, TimePhrase)
{
    struct Case {
        std::optional<QString> text;
        QString phrase;
    };
    // The month needs two digits: "12.05 о 09:00" becomes "12.05 at 09:00", but "12.5 о 09:00" is
    // left alone. Text after the time also prevents a match, so "або пізніше" keeps the whole
    // phrase in Ukrainian rather than half worded. A line break does not count as the space before
    // "о". An absent text, as from a capture that took no part in a match, gives an empty string.
    const Case cases[] = {
        {QStringLiteral("сьогодні о 14:30"), QStringLiteral("today at 14:30")},
        {QStringLiteral("завтра о 09:00"), QStringLiteral("tomorrow at 09:00")},
        {QStringLiteral("12.05 о 09:00"), QStringLiteral("12.05 at 09:00")},
        {QStringLiteral("12.5 о 09:00"), QStringLiteral("12.5 о 09:00")},
        {QStringLiteral("сьогодні о 14:30 або пізніше"), QStringLiteral("сьогодні о 14:30 або пізніше")},
        {QStringLiteral("сьогодні\nо 14:30"), QStringLiteral("сьогодні\nо 14:30")},
        {std::nullopt, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunNoteWording::timePhrase(c.text), c.phrase) << c.text.value_or(QStringLiteral("<absent>")).toStdString();
}

// The list has "; " between stages, but the text of one stage may hold "; " as well. A cut is
// therefore made only where a stage name or "і ще" follows; other text stays with the item before
// it.
TEST(RunNoteWording, StageItemsSplitOnlyBeforeAStage)
{
    struct Case {
        QString list;
        // Joined with "; ", these give the list back in every case below: only separators are
        // taken out, and no text is lost or trimmed.
        QStringList items;
    };
    // The separator needs its space, so "фінальне ревʼю;питання воркера" stays whole. The stage
    // name must also end there: "підготовка;" is cut off as an item, "підготовкаx" is not. "і ще"
    // causes a cut even without a number, although the next test shows that such an item is then
    // not worded. An empty list gives one empty item, not zero items.
    const Case cases[] = {
        {QStringLiteral("підготовка — не вдалося; звірка позицій; і ще 2"),
         {QStringLiteral("підготовка — не вдалося"), QStringLiteral("звірка позицій"), QStringLiteral("і ще 2")}},
        {QStringLiteral("консультація; тайм-аут; частина Codex"),
         {QStringLiteral("консультація; тайм-аут"), QStringLiteral("частина Codex")}},
        {QStringLiteral("консультація; фінальне ревʼю;питання воркера"),
         {QStringLiteral("консультація"), QStringLiteral("фінальне ревʼю;питання воркера")}},
        {QStringLiteral("a; підготовка;"), {QStringLiteral("a"), QStringLiteral("підготовка;")}},
        {QStringLiteral("a; підготовкаx"), {QStringLiteral("a; підготовкаx")}},
        {QStringLiteral("a; і ще"), {QStringLiteral("a"), QStringLiteral("і ще")}},
        {QString(), {QString()}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunNoteWording::stageItems(c.list), c.items) << c.list.toStdString();
}

// Words one item as stageItems() cuts it. The item must begin with a known stage name or be a
// count of further items; otherwise it comes back unchanged.
TEST(RunNoteWording, StageItem)
{
    struct Case {
        // Stage names are compared exactly: "фінальне ревʼю" with U+02BC is a stage, and the same
        // words with an ASCII apostrophe are not.
        QString item;
        QString shown;
    };
    // What follows the name is split at the first " — ", and the reason after it is worded as a
    // note in its own right: "підготовка — Прийнято" gives "preparation — Accepted". In
    // "підготовка (2 хв) — тайм-аут — Прийнято" the reason is "тайм-аут — Прийнято", which has no
    // row, so it stays as written; a cut at the last dash would have worded "Прийнято". A count is
    // read as a number and printed again, which is why "+2" comes out as 2 and "-1" keeps its
    // sign. A trailing blank leaves the item unworded.
    const Case cases[] = {
        {QStringLiteral("підготовка"), QStringLiteral("preparation")},
        {QStringLiteral("звірка позицій"), QStringLiteral("aligning the positions")},
        {QStringLiteral("консультація"), QStringLiteral("consultation")},
        {QStringLiteral("частина Codex"), QStringLiteral("Codex's part")},
        {QStringLiteral("питання воркера"), QStringLiteral("the worker's question")},
        {QStringLiteral("фінальне ревʼю"), QStringLiteral("final review")},
        {QStringLiteral("фінальне рев'ю"), QStringLiteral("фінальне рев'ю")},
        {QStringLiteral("підготовка — Прийнято"), QStringLiteral("preparation — Accepted")},
        {QStringLiteral("підготовка (2 хв) — тайм-аут — Прийнято"), QStringLiteral("preparation (2 хв) — тайм-аут — Прийнято")},
        {QStringLiteral("підготовка (2 хв)"), QStringLiteral("preparation (2 хв)")},
        {QStringLiteral("підготовкаx"), QStringLiteral("підготовкаx")},
        {QStringLiteral("консультація; тайм-аут"), QStringLiteral("консультація; тайм-аут")},
        {QStringLiteral("і ще 2"), QStringLiteral("and 2 more")},
        {QStringLiteral("і ще +2"), QStringLiteral("and 2 more")},
        {QStringLiteral("і ще -1"), QStringLiteral("and -1 more")},
        {QStringLiteral("і ще"), QStringLiteral("і ще")},
        {QStringLiteral("і ще кілька"), QStringLiteral("і ще кілька")},
        {QStringLiteral("і ще 2 "), QStringLiteral("і ще 2 ")},
        {QStringLiteral("і ще ٣"), QStringLiteral("і ще ٣")},                                   // ASCII digits only
        {QStringLiteral("і ще 99999999999999999999"), QStringLiteral("і ще 99999999999999999999")}, // beyond 64 bits
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunNoteWording::stage(c.item), c.shown) << c.item.toStdString();
}

// The tail of a failure note comes from four captures counted from the end: the detail, the
// sign-in remark, the discarded half answer and the log path. Counting from the end lets patterns
// with different numbers of leading captures share one function.
TEST(RunNoteWording, FailureTailTakesTheLastFourCaptures)
{
    using C = RunNoteWording::Captures;
    // The leading "x" belongs to the sentence before the tail and is skipped. With all four parts
    // absent nothing is appended, not even a dash.
    EXPECT_EQ(RunNoteWording::failureTail(C{QStringLiteral("x"), std::nullopt, std::nullopt, std::nullopt, std::nullopt}),
              QString());
    // A capture that took part but matched no characters differs from an absent one: the empty
    // detail still brings its " — ". Row 87 of the corpus has this form.
    EXPECT_EQ(RunNoteWording::failureTail(C{QStringLiteral("x"), QString(), std::nullopt, std::nullopt, std::nullopt}),
              QStringLiteral(" — "));
    // Exactly four captures, with nothing before them. For the second and third only their
    // presence counts, so "marker" and "half" do not appear in the result and fixed sentences
    // stand in their place; the detail and the path are inserted as given. The sign-in remark is
    // joined by a space, the last two parts by "; ".
    EXPECT_EQ(RunNoteWording::failureTail(
                  C{QStringLiteral("d"), QStringLiteral("marker"), QStringLiteral("half"), QStringLiteral("/log")}),
              QStringLiteral(" — d This is not a code error: the subscription is not signed in (Codex needs signing in "
                             "again).; the incomplete answer was discarded, because half a position is not a position; "
                             "full log: /log"));
    // With fewer than four captures the tail is empty, so counting back from the end must not be
    // attempted before the size is known.
    EXPECT_EQ(RunNoteWording::failureTail(C{}), QString());
}

// Turns the engine's quoted step names into the interface's curly quotes. An opening « selects the
// quoted form, and text without it stays plain.
TEST(RunNoteWording, StepList)
{
    // Blanks at both ends go first, tab and no-break space included, or the opening « would not be
    // the first character. The joint "» і «" then becomes "”, “".
    EXPECT_EQ(RunNoteWording::stepList(QStringLiteral(" \t«a» і «b»\u00a0")), QStringLiteral("“a”, “b”"));
    // Only the full joint "» і «" separates names. Here the » before "і" is absent, so the text
    // counts as a single name and its inner « stays.
    EXPECT_EQ(RunNoteWording::stepList(QStringLiteral("«a і «b»")), QStringLiteral("“a і «b”"));
    // The closing quote is supplied even though the input has none, so the curly pair is complete.
    EXPECT_EQ(RunNoteWording::stepList(QStringLiteral("«a")), QStringLiteral("“a”"));
    // Text without quotes gets none. The trim covers horizontal blanks only.
    EXPECT_EQ(RunNoteWording::stepList(QStringLiteral(" a b\n")), QStringLiteral("a b\n")); // line breaks stay
    EXPECT_EQ(RunNoteWording::stepList(QString()), QString());
}

// With a table installed, the English text serves as a lookup key. Placeholders are filled after
// the lookup, so one entry serves every value, and a translation may put the values in another
// order.
TEST(RunNoteWording, TranslationsAreUsedWhereTheTableHasThem)
{
    // In force for all cases, until the test ends. A trailer has no single entry: its sentence,
    // "Without Codex: %@", the stage name and "and %lld more" are separate keys, and the last case
    // puts a full trailer together from them.
    const FakeTable uk({
        {QStringLiteral("Accepted"), QStringLiteral("Прийнято ✓")},
        {QStringLiteral("Pipeline “%@” not found"), QStringLiteral("Немає «%@»")},
        {QStringLiteral("Piece %@ “%@” accepted — next: “%@”"), QStringLiteral("%3$@ після %2$@ (%1$@)")},
        {QStringLiteral("The final review did not take place."), QStringLiteral("Ревʼю не було.")},
        {QStringLiteral("Without Codex: %@"), QStringLiteral("Без Codex: %@")},
        {QStringLiteral("consultation"), QStringLiteral("консультація")},
        {QStringLiteral("and %lld more"), QStringLiteral("та ще %lld")},
    });
    // Row 14 captures "1/2", "a" and "b" in that order; the translation "%3$@ після %2$@ (%1$@)"
    // picks them by number and gives "b після a (1/2)". The pipeline's name "%1$@ %@" looks like
    // placeholders itself, so filling must go through the template once: a second pass would
    // replace parts of the name.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Прийнято"), QStringLiteral("Прийнято ✓")},
        {QStringLiteral("Пайплайн «%1$@ %@» не знайдено"), QStringLiteral("Немає «%1$@ %@»")}, // inserted text is not re-read
        {QStringLiteral("Шматок 1/2 «a» прийнято — далі «b»"), QStringLiteral("b після a (1/2)")},
        {QStringLiteral("Прийнято із зауваженнями"), QStringLiteral("Accepted with notes")}, // no entry: English
        {QStringLiteral("Прийнято — Фінальне ревʼю не проводилось. Без Codex: консультація; і ще 4"),
         QStringLiteral("Прийнято ✓ — Ревʼю не було. Без Codex: консультація; та ще 4")},
    };
    for (const auto& [note, shown] : cases)
        EXPECT_EQ(RunNoteWording::display(note), shown) << note.toStdString();
}

// These notes carry free text after the sentence the row knows. That text has no translation, so
// it may appear only behind a sentence that is still the engine's own; otherwise "…" marks that
// something follows.
TEST(RunNoteWording, ContinuationKeepsTheRestOnlyWhenTheSentenceIsKeptWordForWord)
{
    const QString unavailable = QStringLiteral("Codex недоступний зараз (вичерпано вікно). Працюй далі без нього.");
    const QString notSignedIn = QStringLiteral(
        "Codex не авторизований — `codex login status` каже «Not logged in», тож викликати нема чим — облікових даних "
        "просто немає. Спробуй codex login.");
    EXPECT_EQ(RunNoteWording::display(unavailable), QStringLiteral("Codex is unavailable now (вичерпано вікно). …"));
    {
        // These translations repeat the engine's Ukrainian sentences exactly. That equality, once
        // "вичерпано вікно" is filled in, is what lets the rest through. The block ends the
        // table's life before the next one is installed, and the last check of the test expects
        // plain English again.
        const FakeTable uk({
            {QStringLiteral("Codex is unavailable now (%@)."), QStringLiteral("Codex недоступний зараз (%@).")},
            {QStringLiteral("Codex is not signed in — `codex login status` says “Not logged in”, so there is nothing to "
                            "call it with — there are simply no credentials."),
             QStringLiteral("Codex не авторизований — `codex login status` каже «Not logged in», тож викликати нема чим "
                            "— облікових даних просто немає.")},
        });
        EXPECT_EQ(RunNoteWording::display(unavailable), unavailable);
        EXPECT_EQ(RunNoteWording::display(notSignedIn), notSignedIn);
        // Nothing follows the sentence here, so neither a rest nor "…" may be added.
        EXPECT_EQ(RunNoteWording::display(QStringLiteral("Codex недоступний зараз (вичерпано вікно).")),
                  QStringLiteral("Codex недоступний зараз (вичерпано вікно)."));
    }
    {
        // A translation that differs from the engine's sentence hides the rest.
        const FakeTable other({{QStringLiteral("Codex is unavailable now (%@)."), QStringLiteral("Codex нет (%@).")}});
        // The reason in brackets is the same as the engine's, but one differing word before it is
        // enough to drop the rest.
        EXPECT_EQ(RunNoteWording::display(unavailable), QStringLiteral("Codex нет (вичерпано вікно). …"));
    }
    // The reason inside is worded too.
    EXPECT_EQ(RunNoteWording::display(QStringLiteral("Codex недоступний зараз (Прийнято). Працюй далі сам.")),
              QStringLiteral("Codex is unavailable now (Accepted). …"));
}

} // namespace

namespace {

// The engine's English notes on the steps of a chat's own pipeline read in the interface
// language; the commands they quote stay as written.
TEST(RunNoteWording, PipelineStepNotesInUkrainian)
{
    // Reads a compiled table from the resources instead of a hand-made one, so a source string
    // that changes without its translation makes the test fail.
    QTranslator table;
    // The path is a Qt resource, so the table must be available inside the test program. The
    // assertion comes before the installation: a failed load leaves nothing to take out.
    ASSERT_TRUE(table.load(QStringLiteral(":/i18n/model_uk.qm")));
    // Qt keeps a pointer, not a copy, so the local table has to outlive its registration. The
    // checks that follow are EXPECT, which do not leave the function, so the removal at the end is
    // reached even after a failure.
    QCoreApplication::installTranslator(&table);
    EXPECT_EQ(RunNoteWording::display(QStringLiteral("The project's checks pass.")), QStringLiteral("Перевірки проєкту проходять."));
    EXPECT_EQ(RunNoteWording::display(QStringLiteral("The project's checks fail: make --no-print-directory test exits 2.")),
              QStringLiteral("Перевірки проєкту не проходять: make --no-print-directory test завершується з кодом 2."));
    // Within the list of failures "exits 2" is worded, while "cargo test timed out" comes out as
    // written. The full stop still closes the sentence as a whole.
    EXPECT_EQ(RunNoteWording::display(QStringLiteral("The project's checks fail: make test exits 2; cargo test timed out.")),
              QStringLiteral("Перевірки проєкту не проходять: make test завершується з кодом 2; cargo test timed out."));
    EXPECT_EQ(RunNoteWording::display(QStringLiteral("The review passed.")), QStringLiteral("Рецензію пройдено."));
    EXPECT_EQ(RunNoteWording::display(QStringLiteral("Skill: tidy-notes")), QStringLiteral("Навичка: tidy-notes"));
    EXPECT_EQ(RunNoteWording::display(QStringLiteral("Waits for 1 of 2 wires.")), QStringLiteral("Чекає на 1 з 2 з’єднань."));
    // A loop at its limit, and a strict checks step with nothing that could run.
    EXPECT_EQ(RunNoteWording::display(QStringLiteral("Rounds back: 2, the loop's limit; the check still fails. Send a message to say how to go on.")),
              QStringLiteral("Повернень: 2 — межа циклу; перевірка досі не проходить. Напишіть, як бути далі."));
    // The number does not choose the wording: "the most without a limit" does, against "the loop's
    // limit" in the check before. The two are separate rows, 137 and 136.
    EXPECT_EQ(RunNoteWording::display(QStringLiteral("Rounds back: 8, the most without a limit; the check still fails. Send a message to say how to go on.")),
              QStringLiteral("Повернень: 8 — найбільше без обмеження; перевірка досі не проходить. Напишіть, як бути далі."));
    EXPECT_EQ(RunNoteWording::display(QStringLiteral("No check of the project could run, and the step is strict.")),
              QStringLiteral("Жодна перевірка проєкту не змогла запуститися, а цей крок суворий."));
    EXPECT_EQ(RunNoteWording::display(QStringLiteral("No check of the project could run, and the step is strict: cargo test (cargo is not installed).")),
              QStringLiteral("Жодна перевірка проєкту не змогла запуститися, а цей крок суворий: cargo test (cargo is not installed)."));
    // A table left installed would change the English that other tests expect.
    QCoreApplication::removeTranslator(&table);
}

} // namespace

namespace {

// Every note the engine's scripts can write into a run's events (read from the scripts
// themselves by tests/support/engine_run_notes.py, so a note added to the engine is read too)
// has its row, and reads in Ukrainian and Russian: none shows in English in every language.
TEST(RunNoteWording, EveryNoteTheEngineWritesHasItsRowAndItsTranslations)
{
    // Root of the source tree. Both the script and the directory it reads are found under it, so
    // the variable must be set for this test to run.
    const QString source = qEnvironmentVariable("ORVANE_SOURCE_DIR");
    QProcess extract;
    // The arguments go as a list without a shell, so blanks in the path need no quoting. python3
    // is looked up in PATH. Whether the process came up at all shows only in the wait below.
    extract.start(QStringLiteral("python3"), {source + QStringLiteral("/tests/support/engine_run_notes.py"), source + QStringLiteral("/resources/engine")});
    // Waits up to 120000 ms, two minutes. The result is also false when python3 could not be
    // started, so an absent interpreter fails here and is not taken for a run with no notes.
    ASSERT_TRUE(extract.waitForFinished(120000));
    // Meaningful only once the process has ended. The error stream is kept apart from the output,
    // so a traceback lands in the failure message and not among the lines read as JSON.
    ASSERT_EQ(extract.exitCode(), 0) << extract.readAllStandardError().toStdString();
    std::vector<std::pair<QString, QString>> notes; // where, note
    for (const QByteArray& line : extract.readAllStandardOutput().split('\n')) {
        // A final newline leaves an empty last piece; without the skip it would become a note with
        // no text.
        if (line.trimmed().isEmpty())
            continue;
        // The script's output is read as one JSON object a line. A line that is not valid JSON
        // gives an empty object whose fields read as empty strings. It still enters the list,
        // where match() finds no row for it and the test fails.
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        notes.emplace_back(o.value(QStringLiteral("where")).toString(), o.value(QStringLiteral("note")).toString());
    }
    // The checks', the reviews', the skills', the joins', the loops' and the run's own notes.
    ASSERT_GE(notes.size(), 40u);
    // The minimum of 40 just before keeps this loop from passing on an empty or nearly empty list.
    // match() is asked because display() returns an unknown note unchanged and could not reveal
    // that its row is absent.
    for (const auto& [where, note] : notes)
        EXPECT_TRUE(RunNoteWording::match(note).has_value()) << where.toStdString() << ": " << note.toStdString();
    for (const char* language : {"uk", "ru"}) {
        QTranslator table;
        // %1 becomes the language code, as in ":/i18n/model_uk.qm". A failed load ends the whole
        // test, so a language after it is not tried.
        ASSERT_TRUE(table.load(QStringLiteral(":/i18n/model_%1.qm").arg(QString::fromLatin1(language))));
        QCoreApplication::installTranslator(&table);
        for (const auto& [where, note] : notes) {
            const QString shown = RunNoteWording::display(note);
            // Where a row's English equals the note, as in rows 113 to 151, a gap in the table
            // falls back to that same text, so result and note are equal. Only a difference is
            // required here; the exact Ukrainian wording is checked in the test above for the
            // notes it lists.
            EXPECT_NE(shown, note) << language << " " << where.toStdString() << ": " << note.toStdString();
        }
        // Taken out before the next pass, or an entry absent from the "ru" table could be answered
        // by the "uk" one and go unnoticed.
        QCoreApplication::removeTranslator(&table);
    }
}

} // namespace
