<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>ahead of an even pace</source>
        <translation>швидше за рівномірний темп</translation>
    </message>
    <message>
        <source>with room to spare</source>
        <translation>із запасом</translation>
    </message>
    <message>
        <source>on an even pace</source>
        <translation>у рівномірному темпі</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Пройдено</translation>
    </message>
    <message>
        <source>Review debt</source>
        <translation>Борг рев’ю</translation>
    </message>
    <message>
        <source>Needs you</source>
        <translation>Потрібні ви</translation>
    </message>
    <message>
        <source>Handed off</source>
        <translation>Передано</translation>
    </message>
    <message>
        <source>Blocked</source>
        <translation>Заблоковано</translation>
    </message>
    <message>
        <source>Timed out</source>
        <translation>Час вийшов</translation>
    </message>
    <message>
        <source>Interrupted</source>
        <translation>Перервано</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Зупинено</translation>
    </message>
    <message>
        <source>Folder gone</source>
        <translation>Теки немає</translation>
    </message>
    <message>
        <source>Start failed</source>
        <translation>Не запустилося</translation>
    </message>
    <message>
        <source>Inject failed</source>
        <translation>Не вдалося передати</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Невідомо</translation>
    </message>
    <message>
        <source>New chat</source>
        <translation>Новий чат</translation>
    </message>
    <message>
        <source>Merges locally</source>
        <translation>Зливає локально</translation>
    </message>
    <message>
        <source>Opens a pull request</source>
        <translation>Відкриває pull request</translation>
    </message>
    <message>
        <source>Prototype — merges locally</source>
        <translation>Прототип — зливає локально</translation>
    </message>
    <message>
        <source>Research — no merge</source>
        <translation>Дослідження — без злиття</translation>
    </message>
    <message>
        <source>A worker needs your decision.</source>
        <translation>Виконавцю потрібне твоє рішення.</translation>
    </message>
    <message>
        <source>With these files the checkpoint would take %1$@, over its %2$@ limit. They are where you left them, and nothing was changed.</source>
        <translation>З цими файлами контрольна точка займе %1$@, понад її ліміт %2$@. Вони там, де ви їх залишили, і нічого не змінено.</translation>
    </message>
    <message>
        <source>A file here is bigger than a checkpoint takes in one piece (%@). It is where you left it, and nothing was changed.</source>
        <translation>Тут є файл, більший, ніж контрольна точка бере за раз (%@). Він там, де ви його залишили, і нічого не змінено.</translation>
    </message>
    <message>
        <source>Git already tracks the files marked “in git”, and a rule cannot leave them out. Commit them yourself or move them out of the folder.</source>
        <translation>Git уже відстежує файли з позначкою «у git», і правило не може їх виключити. Закомітьте їх самі або перенесіть із теки.</translation>
    </message>
    <message>
        <source>Even with the rest left out, the checkpoint would still be too big.</source>
        <translation>Навіть без решти контрольна точка все одно буде завеликою.</translation>
    </message>
    <message>
        <source>There are more big files. The rest will be listed after these.</source>
        <translation>Є ще великі файли. Решту буде показано після цих.</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Закрито</translation>
    </message>
    <message>
        <source>Partly</source>
        <translation>Частково</translation>
    </message>
    <message>
        <source>Not closed</source>
        <translation>Не закрито</translation>
    </message>
    <message>
        <source>Not applicable</source>
        <translation>Не стосується</translation>
    </message>
    <message>
        <source>Chat report</source>
        <translation>Звіт чату</translation>
    </message>
    <message>
        <source>No verdict</source>
        <translation>Без вердикту</translation>
    </message>
    <message>
        <source>Merged into the target branch</source>
        <translation>Злито в цільову гілку</translation>
    </message>
    <message>
        <source>The target branch has uncommitted changes; commit or stash them first</source>
        <translation>У цільовій гілці є незакомічені зміни; спершу закоміть їх або відклади в stash</translation>
    </message>
    <message>
        <source>The merge hit conflicts; resolve them in the repository, then merge by hand</source>
        <translation>Злиття натрапило на конфлікти; розв’яжи їх у репозиторії, а тоді злий вручну</translation>
    </message>
    <message>
        <source>No branch to merge</source>
        <translation>Немає гілки, яку зливати</translation>
    </message>
    <message>
        <source>No separate branch to merge into — the run reused its own; open a PR or pick a target by hand</source>
        <translation>Немає окремої гілки, куди зливати, — запуск працював у своїй же; відкрий PR або вибери ціль вручну</translation>
    </message>
    <message>
        <source>The merge ran, but the reviewed commit is not on the target; nothing was marked as merged</source>
        <translation>Злиття відбулося, але перевіреного коміту немає в цільовій гілці; нічого не позначено як злите</translation>
    </message>
    <message>
        <source>fix round %1$@ of %2$@</source>
        <translation>раунд виправлень %1$@ з %2$@</translation>
    </message>
    <message>
        <source>nudge %1$@ of %2$@ — told to keep going</source>
        <translation>нагадування %1$@ з %2$@ — попрошено продовжувати</translation>
    </message>
    <message>
        <source>round %1$@ of %2$@</source>
        <translation>раунд %1$@ з %2$@</translation>
    </message>
    <message>
        <source>round %1$@ of %2$@ · findings: %3$@</source>
        <translation>раунд %1$@ з %2$@ · зауважень: %3$@</translation>
    </message>
    <message>
        <source>round %1$@ of %2$@ · findings: %3$@, was %4$@</source>
        <translation>раунд %1$@ з %2$@ · зауважень: %3$@, було %4$@</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Автоматично</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Низька</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Середня</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Висока</translation>
    </message>
    <message>
        <source>Very high</source>
        <translation>Дуже висока</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Максимальна</translation>
    </message>
    <message>
        <source>Ultracode</source>
        <translation>Ultracode</translation>
    </message>
    <message>
        <source>No depth setting</source>
        <translation>Без налаштування глибини</translation>
    </message>
    <message>
        <source>Automatic · %@</source>
        <translation>Автоматично · %@</translation>
    </message>
    <message>
        <source>Claude — the one that did the work</source>
        <translation>Claude — той, хто виконав роботу</translation>
    </message>
    <message>
        <source>Codex — the independent reviewer</source>
        <translation>Codex — незалежний рецензент</translation>
    </message>
    <message>
        <source>Ultra</source>
        <translation>Ультра</translation>
    </message>
    <message>
        <source>The reviewer is not away, and waiting will not fix this — the CLI or the engine needs an update.</source>
        <translation>Це не недоступність рецензента, очікування цього не виправить — потрібне оновлення CLI або рушія.</translation>
    </message>
    <message>
        <source>Full log: %@</source>
        <translation>Повний лог: %@</translation>
    </message>
    <message>
        <source>Codex is not signed in — `codex login status` says “Not logged in”, so there is nothing to call it with — there are simply no credentials.</source>
        <translation>Codex не авторизований — `codex login status` каже «Not logged in», тож викликати нема чим — облікових даних просто немає.</translation>
    </message>
    <message>
        <source>today at %@</source>
        <translation>сьогодні о %@</translation>
    </message>
    <message>
        <source>tomorrow at %@</source>
        <translation>завтра о %@</translation>
    </message>
    <message>
        <source>%@ at %@</source>
        <translation>%@ о %@</translation>
    </message>
    <message>
        <source>This is not a code error: the subscription is not signed in (Codex needs signing in again).</source>
        <translation>Це не помилка коду: підписку не авторизовано (потрібен повторний вхід у Codex).</translation>
    </message>
    <message>
        <source>the incomplete answer was discarded, because half a position is not a position</source>
        <translation>неповну відповідь відкинуто, бо половина позиції — не позиція</translation>
    </message>
    <message>
        <source>full log: %@</source>
        <translation>повний лог: %@</translation>
    </message>
    <message>
        <source>Without Codex: %@</source>
        <translation>Без Codex: %@</translation>
    </message>
    <message>
        <source>and %lld more</source>
        <translation>і ще %lld</translation>
    </message>
    <message>
        <source>“%@”</source>
        <translation>«%@»</translation>
    </message>
    <message>
        <source>Needs clarification</source>
        <translation>Потребує уточнення</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Researching</source>
        <translation>Дослідження</translation>
    </message>
    <message>
        <source>Planning</source>
        <translation>Планування</translation>
    </message>
    <message>
        <source>Executing</source>
        <translation>Виконання</translation>
    </message>
    <message>
        <source>Verifying</source>
        <translation>Перевірка</translation>
    </message>
    <message>
        <source>Finalizing</source>
        <translation>Завершення</translation>
    </message>
    <message>
        <source>Waiting for review</source>
        <translation>Чекає на рев’ю</translation>
    </message>
    <message>
        <source>Approved</source>
        <translation>Схвалено</translation>
    </message>
    <message>
        <source>Merged</source>
        <translation>Злито</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не вдалося</translation>
    </message>
    <message>
        <source>A worker is waiting on your answer.</source>
        <translation>Виконавець чекає на твою відповідь.</translation>
    </message>
    <message>
        <source>Paused on a usage limit. Resumes automatically.</source>
        <translation>Пауза через ліміт використання. Продовжить сам.</translation>
    </message>
    <message>
        <source>Holding for your decision.</source>
        <translation>Чекає на твоє рішення.</translation>
    </message>
    <message>
        <source>Codex is out of usage. Picks up by itself.</source>
        <translation>У Codex вичерпано ліміт. Продовжить сам.</translation>
    </message>
    <message>
        <source>The worker froze and restarting did not help. Send a message to try again.</source>
        <translation>Виконавець завис, і перезапуск не допоміг. Надішли повідомлення, щоб спробувати знову.</translation>
    </message>
    <message>
        <source>The worker froze — Orvane is restarting it.</source>
        <translation>Виконавець завис — Orvane перезапускає його.</translation>
    </message>
    <message>
        <source>The worker went quiet — Orvane is checking on it.</source>
        <translation>Виконавець замовк — Orvane перевіряє, що з ним.</translation>
    </message>
    <message>
        <source>Starting up.</source>
        <translation>Запускається.</translation>
    </message>
    <message>
        <source>Claude is working.</source>
        <translation>Claude працює.</translation>
    </message>
    <message>
        <source>Codex is reviewing the result.</source>
        <translation>Codex перевіряє результат.</translation>
    </message>
    <message>
        <source>Queued behind other work.</source>
        <translation>У черзі за іншою роботою.</translation>
    </message>
    <message>
        <source>Finished and reviewed — waiting for you.</source>
        <translation>Готово й перевірено — чекає на вас.</translation>
    </message>
    <message>
        <source>Committing and merging the approved work.</source>
        <translation>Комітить і зливає схвалену роботу.</translation>
    </message>
    <message>
        <source>The final review did not take place.</source>
        <translation>Фінальне ревʼю не проводилось.</translation>
    </message>
    <message>
        <source>Claude did the final review instead of Codex.</source>
        <translation>Фінальне ревʼю виконав Claude замість Codex.</translation>
    </message>
    <message>
        <source>Codex did not take part in everything.</source>
        <translation>Codex брав участь не в усьому.</translation>
    </message>
    <message>
        <source>preparation</source>
        <translation>підготовка</translation>
    </message>
    <message>
        <source>aligning the positions</source>
        <translation>звірка позицій</translation>
    </message>
    <message>
        <source>consultation</source>
        <translation>консультація</translation>
    </message>
    <message>
        <source>Codex's part</source>
        <translation>частина Codex</translation>
    </message>
    <message>
        <source>the worker's question</source>
        <translation>питання воркера</translation>
    </message>
    <message>
        <source>final review</source>
        <translation>фінальне ревʼю</translation>
    </message>
    <message>
        <source>Pipeline “%@” not found</source>
        <translation>Пайплайн «%@» не знайдено</translation>
    </message>
    <message>
        <source>The description of pipeline “%@” is not valid</source>
        <translation>Опис пайплайна «%@» не проходить перевірку</translation>
    </message>
    <message>
        <source>Triage: not needed for this task — %@</source>
        <translation>Тріаж: не потрібен для цієї задачі — %@</translation>
    </message>
    <message>
        <source>Triage: not needed for this task</source>
        <translation>Тріаж: не потрібен для цієї задачі</translation>
    </message>
    <message>
        <source>Message withdrawn</source>
        <translation>Повідомлення забрано</translation>
    </message>
    <message>
        <source>Continuing an open task</source>
        <translation>Продовження відкритої задачі</translation>
    </message>
    <message>
        <source>Required step %@ failed — the message is held; the worker did not get it</source>
        <translation>Обов'язковий крок %@ не вдався — повідомлення затримано, виконавець його не отримав</translation>
    </message>
    <message>
        <source>Preparation finished</source>
        <translation>Підготовку завершено</translation>
    </message>
    <message>
        <source>The session confirmed it received the brief</source>
        <translation>Сесія підтвердила, що отримала бриф</translation>
    </message>
    <message>
        <source>The brief did not arrive — it is queued for redelivery</source>
        <translation>Бриф не дійшов — він у черзі повторної доставки</translation>
    </message>
    <message>
        <source>The worker stopped — the checks are running</source>
        <translation>Виконавець зупинився — ворота перевіряють</translation>
    </message>
    <message>
        <source>Piece %@ “%@” accepted. You sent a new task — taking it on instead of “%@”</source>
        <translation>Шматок %@ «%@» прийнято. Ти надіслав нову задачу — беруся за неї замість «%@»</translation>
    </message>
    <message>
        <source>Piece %@ “%@” accepted — next: “%@”</source>
        <translation>Шматок %@ «%@» прийнято — далі «%@»</translation>
    </message>
    <message>
        <source>Accepted</source>
        <translation>Прийнято</translation>
    </message>
    <message>
        <source>Accepted with the reviewer’s notes: the report’s review limit (%@) was reached</source>
        <translation>Прийнято із зауваженнями рецензента: ліміт кіл рев'ю звіту (%@) вичерпано</translation>
    </message>
    <message>
        <source>Accepted with notes</source>
        <translation>Прийнято із зауваженнями</translation>
    </message>
    <message>
        <source>Accepted by the reviewer, but not everything is committed: %@</source>
        <translation>Прийнято рецензентом, але не все закомічено: %@</translation>
    </message>
    <message>
        <source>Codex accepted the work, but it changed again after the review, %@ times in a row. Check what changes the files after each review, and continue the task.</source>
        <translation>Codex прийняв роботу, але після рев'ю вона змінювалась знову, %@ рази поспіль. Перевір, що змінює файли після кожного рев'ю, і продовж задачу.</translation>
    </message>
    <message>
        <source>Codex accepted the work, but the state of %@ could not be read, so it cannot be shown to be what it read. Most often these are permissions on git files (alternates, or objects in a folder of another user). The agent cannot fix this: check the access and continue the task.</source>
        <translation>Codex прийняв роботу, але стан %@ не вдалося прочитати, тож не можна підтвердити, що це те, що він читав. Найчастіше це права доступу до файлів git (alternates або об'єкти в чужій теці). Виконавець цього не виправить: перевір доступ і продовж задачу.</translation>
    </message>
    <message>
        <source>The review stopped with items still open: %@</source>
        <translation>Рев'ю зупинилось з відкритими пунктами: %@</translation>
    </message>
    <message>
        <source>The code changed twice while the reviewer was reading it — the verdict cannot be tied to any commit</source>
        <translation>Код двічі змінювався, поки його читав рецензент — вердикт не можна привʼязати до жодного коміту</translation>
    </message>
    <message>
        <source>The review’s list of findings is damaged — the check of the fixes cannot be finished</source>
        <translation>Список зауважень рев'ю пошкоджено — перевірку виправлень не можна завершити</translation>
    </message>
    <message>
        <source>The report review’s list of findings is damaged — the check of the fixes cannot be finished</source>
        <translation>Список зауважень рев'ю звіту пошкоджено — перевірку виправлень не можна завершити</translation>
    </message>
    <message>
        <source>The review accepted the work — running the final checks</source>
        <translation>Рев'ю прийняло роботу — виконую фінальні перевірки</translation>
    </message>
    <message>
        <source>The final checks passed</source>
        <translation>Фінальні перевірки пройшли</translation>
    </message>
    <message>
        <source>The final checks are still running (%@ min)</source>
        <translation>Фінальні перевірки ще йдуть (%@ хв)</translation>
    </message>
    <message>
        <source>The final checks did not run or did not pass — the work was not accepted, a person is needed</source>
        <translation>Фінальні перевірки не виконано або вони не пройшли — роботу не прийнято, потрібна людина</translation>
    </message>
    <message>
        <source>The report’s final checks did not pass — the report was not accepted, not even with notes</source>
        <translation>Фінальні перевірки звіту не пройшли — звіт не прийнято навіть із зауваженнями</translation>
    </message>
    <message>
        <source>The final checks gave no result — a person is needed</source>
        <translation>Фінальні перевірки не дали результату — потрібна людина</translation>
    </message>
    <message>
        <source>The final checks gave no result that can be read — the work was not accepted, a person is needed</source>
        <translation>Фінальні перевірки не дали результату, який можна прочитати — роботу не прийнято, потрібна людина</translation>
    </message>
    <message>
        <source>The final checks did not pass — the work was sent back</source>
        <translation>Фінальні перевірки не пройшли — роботу повернуто</translation>
    </message>
    <message>
        <source>Every fix opens a new blocker — the review stopped, your decision is needed</source>
        <translation>Кожне виправлення відкриває новий блокер — рев'ю зупинено, потрібне твоє рішення</translation>
    </message>
    <message>
        <source>The review disputes a decision written in the task — the task’s author needs to answer</source>
        <translation>Рев'ю заперечує рішення, записане в задачі — потрібна відповідь автора задачі</translation>
    </message>
    <message>
        <source>The review stopped — your decision is needed</source>
        <translation>Рев'ю зупинилось — потрібне твоє рішення</translation>
    </message>
    <message>
        <source>your decision is needed</source>
        <translation>потрібне твоє рішення</translation>
    </message>
    <message>
        <source>Passed your clarification to the agent — the review comes once it has taken it in</source>
        <translation>Передав агентові твоє уточнення — рев'ю після того, як він його врахує</translation>
    </message>
    <message>
        <source>The agent is waiting for its background helpers — the checks start after them</source>
        <translation>Агент чекає на своїх фонових помічників — перевірки почнуться після них</translation>
    </message>
    <message>
        <source>No changes and no declared result — asked the agent to declare one</source>
        <translation>Нема ні змін, ні заявленого результату — попросив заявити</translation>
    </message>
    <message>
        <source>Claude's usage window is used up — work continues when it is back</source>
        <translation>Вікно Claude вичерпано — продовжить, коли повернеться</translation>
    </message>
    <message>
        <source>Waiting for Codex — work is not accepted without it</source>
        <translation>Чекає на Codex — без нього роботу не прийнято</translation>
    </message>
    <message>
        <source>Codex has been unavailable for over %@ h (%@) — the task was stopped without its review; the work stays on its branch.</source>
        <translation>Codex недоступний понад %@ год (%@) — задачу зупинено без його ревʼю; робота лишилась у гілці.</translation>
    </message>
    <message>
        <source>Cannot check: the session transcript is unavailable</source>
        <translation>Не можу перевірити: транскрипт сесії недоступний</translation>
    </message>
    <message>
        <source>Skill not called: %@ — your decision is needed</source>
        <translation>Немає виклику: %@ — потрібне твоє рішення</translation>
    </message>
    <message>
        <source>Skill not called: %@ — work sent back</source>
        <translation>Немає виклику: %@ — роботу повернуто</translation>
    </message>
    <message>
        <source>Skill called: %@</source>
        <translation>Скіл викликано: %@</translation>
    </message>
    <message>
        <source>No report found</source>
        <translation>Звіту не знайдено</translation>
    </message>
    <message>
        <source>No report found — asked for its path</source>
        <translation>Звіту не знайдено — попросив назвати шлях</translation>
    </message>
    <message>
        <source>The report reviewer is unavailable — waiting (%@)</source>
        <translation>Рецензент звіту недоступний — чекаю (%@)</translation>
    </message>
    <message>
        <source>The report reviewer is unavailable — waiting</source>
        <translation>Рецензент звіту недоступний — чекаю</translation>
    </message>
    <message>
        <source>Report sent back · findings: %@</source>
        <translation>Звіт повернуто · зауважень: %@</translation>
    </message>
    <message>
        <source>The agent stopped without handing the work in (%@) — sent back without checks</source>
        <translation>Агент зупинився, але роботу не здав (%@) — повернув без перевірок</translation>
    </message>
    <message>
        <source>Build and checks passed</source>
        <translation>Збірка й перевірки пройшли</translation>
    </message>
    <message>
        <source>Build or checks failed — the reviewer will see it</source>
        <translation>Збірка або перевірки не пройшли — рецензент це побачить</translation>
    </message>
    <message>
        <source>Build check is turned off</source>
        <translation>Перевірку збіркою вимкнено</translation>
    </message>
    <message>
        <source>Nothing to build or test (%@)</source>
        <translation>Нічого зібрати чи протестувати (%@)</translation>
    </message>
    <message>
        <source>Independent checks skipped: the build is red</source>
        <translation>Незалежні перевірки пропущено: збірка червона</translation>
    </message>
    <message>
        <source>Independent checks already ran — their findings go to Codex</source>
        <translation>Незалежні перевірки вже були — їхні знахідки йдуть Codex</translation>
    </message>
    <message>
        <source>Claude's independent checks: code and security</source>
        <translation>Незалежні перевірки Claude: код і безпека</translation>
    </message>
    <message>
        <source>An independent check did not finish: %@ — Codex is next</source>
        <translation>Незалежна перевірка не відпрацювала: %@ — далі Codex</translation>
    </message>
    <message>
        <source>An independent check did not finish: %@</source>
        <translation>Незалежна перевірка не відпрацювала: %@</translation>
    </message>
    <message>
        <source>Independent checks found %@ — sent back to the worker</source>
        <translation>Незалежні перевірки знайшли %@ — повернуто виконавцю</translation>
    </message>
    <message>
        <source>Nothing for the independent checks to check: the diff is empty</source>
        <translation>Незалежним перевіркам нічого перевіряти: diff порожній</translation>
    </message>
    <message>
        <source>Independent checks: nothing that needs sending back</source>
        <translation>Незалежні перевірки: нічого, що треба повертати</translation>
    </message>
    <message>
        <source>The reviewer is unavailable — %@</source>
        <translation>Рецензент недоступний — %@</translation>
    </message>
    <message>
        <source>The agent handed the turn back — asked it to keep working</source>
        <translation>Віддав хід — попросив працювати далі</translation>
    </message>
    <message>
        <source>Sent back for fixes</source>
        <translation>Повернуто на виправлення</translation>
    </message>
    <message>
        <source>Sent back for more work · findings: %@</source>
        <translation>Повернуто на доопрацювання · зауважень: %@</translation>
    </message>
    <message>
        <source>No git and no code — nothing to check; what the run declared stands</source>
        <translation>Без git і без коду — перевіряти нічого, лишається те, що прогін заявив</translation>
    </message>
    <message>
        <source>Codex stopped the review: %@</source>
        <translation>Codex зупинив рев'ю: %@</translation>
    </message>
    <message>
        <source>The worker handed the turn back several times in a row — your decision is needed</source>
        <translation>Виконавець кілька разів поспіль віддав хід — потрібне твоє рішення</translation>
    </message>
    <message>
        <source>Work accepted with a note: the checking tool itself stopped the check, not the work — %@</source>
        <translation>Робота прийнята із зауваженням: перевірку зупинив сам інструмент перевірки, а не робота — %@</translation>
    </message>
    <message>
        <source>The check ran into the checking tool itself, not the work, %@ times in a row: %@</source>
        <translation>Перевірка %@ рази поспіль упиралась у сам інструмент перевірки, а не в роботу: %@</translation>
    </message>
    <message>
        <source>The triage chose no roles for this task — there is nothing to agree on</source>
        <translation>Тріаж не вибрав жодної ролі для цієї задачі — домовлятися нема про що</translation>
    </message>
    <message>
        <source>Fewer than two roles gave a result — there is nothing to agree on</source>
        <translation>Менше двох ролей дали результат — домовлятися нема про що</translation>
    </message>
    <message>
        <source>Only one position — there is nothing to compare</source>
        <translation>Одна позиція — звіряти нічого</translation>
    </message>
    <message>
        <source>%@ had nothing to read — the preparation left no question text</source>
        <translation>%@ не отримав чого читати — підготовка не залишила тексту питання</translation>
    </message>
    <message>
        <source>%@ did not start: the prepared question is not valid UTF-8, and the CLI would have refused the call before the session began. This is not the model failing — the broken bytes came from the saved context, and the source is what needs fixing</source>
        <translation>%@ не запускався: підготовлений текст питання не є коректним UTF-8, і CLI відхилив би виклик ще до старту сесії. Це не збій моделі — зіпсуті байти прийшли зі збереженого контексту, і виправляти треба джерело</translation>
    </message>
    <message>
        <source>codex is not signed in — `codex login status` says “Not logged in”, so there are no credentials for the call. Codex needs signing in again.</source>
        <translation>codex не авторизований — `codex login status` каже «Not logged in», тож облікових даних для виклику немає. Потрібен повторний вхід у Codex.</translation>
    </message>
    <message>
        <source>%@ did not start — there was no time left for the preparation</source>
        <translation>%@ не запускався — на підготовку вже не лишалось часу</translation>
    </message>
    <message>
        <source>%@ is unavailable now — its usage window is used up; it is back around %@</source>
        <translation>%@ зараз недоступний — вичерпано вікно, відновлення близько %@</translation>
    </message>
    <message>
        <source>%@ is unavailable now — its usage window is used up</source>
        <translation>%@ зараз недоступний — вичерпано вікно</translation>
    </message>
    <message>
        <source>%@ is unavailable now — its limits could not be read</source>
        <translation>%@ зараз недоступний — не вдалося прочитати його ліміти</translation>
    </message>
    <message>
        <source>%@ is available</source>
        <translation>%@ доступний</translation>
    </message>
    <message>
        <source>Codex is not signed in — “%@” was not prepared; Claude does the whole task.</source>
        <translation>Codex не авторизований — «%@» не підготовлено; Claude робить задачу повністю.</translation>
    </message>
    <message>
        <source>Codex is unavailable now (%@) — “%@” was not prepared; Claude does the whole task.</source>
        <translation>Codex недоступний зараз (%@) — «%@» не підготовлено; Claude робить задачу повністю.</translation>
    </message>
    <message>
        <source>Could not write the brief into %@ — “%@” was not prepared.</source>
        <translation>Не вдалося записати бриф у %@ — «%@» не підготовлено.</translation>
    </message>
    <message>
        <source>The text for Codex is not valid UTF-8 — “%@” was not prepared.</source>
        <translation>Текст для Codex не є коректним UTF-8 — «%@» не підготовлено.</translation>
    </message>
    <message>
        <source>Codex ended without saying anything</source>
        <translation>Codex завершився, нічого не сказавши</translation>
    </message>
    <message>
        <source>Codex did not finish “%@” in %@ s</source>
        <translation>Codex не закінчив «%@» за %@с</translation>
    </message>
    <message>
        <source>Codex answered with no patch between ===PATCH=== and ===END===</source>
        <translation>Codex відповів без патча між ===PATCH=== і ===END===</translation>
    </message>
    <message>
        <source>Codex's patch for “%@” does not apply to the current folder</source>
        <translation>Патч Codex для «%@» не накладається на поточну теку</translation>
    </message>
    <message>
        <source>Could not add to the brief — Claude would not have learned of the patch “%@”.</source>
        <translation>Не вдалося дописати бриф — Claude не дізнався б про патч «%@».</translation>
    </message>
    <message>
        <source>the roles were not brought into one decision — Claude works from the roles' results</source>
        <translation>ролі не зведено в одне рішення — Claude працює за результатами ролей</translation>
    </message>
    <message>
        <source>Codex did not compare the two positions — Claude works from its own</source>
        <translation>Codex не звірив дві позиції — Claude працює за своєю</translation>
    </message>
    <message>
        <source>there is no position from Codex</source>
        <translation>позиції Codex немає</translation>
    </message>
    <message>
        <source>Claude checked the report — the director allowed it to stand in for Codex</source>
        <translation>звіт перевіряв Claude — директор дозволив замінити Codex</translation>
    </message>
    <message>
        <source>Claude checked the code — the director allowed it to stand in for Codex</source>
        <translation>код перевіряв Claude — директор дозволив замінити Codex</translation>
    </message>
    <message>
        <source>“%@” was declared with no code changes — the engine accepted it without a review</source>
        <translation>заявлено «%@» без змін у коді — рушій прийняв це без рев'ю</translation>
    </message>
    <message>
        <source>Claude decided alone: %@</source>
        <translation>Claude вирішив сам: %@</translation>
    </message>
    <message>
        <source>the request to Codex returned no answer</source>
        <translation>запит до Codex не повернув відповіді</translation>
    </message>
    <message>
        <source>The question was not passed on: the prepared text is not valid UTF-8, and codex exec would have refused the call before the session began. The broken bytes came from the saved context — fix the source, not the question.</source>
        <translation>Питання не передано: підготовлений текст не є коректним UTF-8, і codex exec відхилив би виклик ще до старту сесії. Зіпсуті байти прийшли зі збереженого контексту — виправ джерело, а не питання.</translation>
    </message>
    <message>
        <source>Required step %@ failed</source>
        <translation>Обов'язковий крок %@ не вдався</translation>
    </message>
    <message>
        <source>%@ did not start: the CLI refused the call itself (code %@)</source>
        <translation>%@ не запустився: CLI відхилив сам виклик (код %@)</translation>
    </message>
    <message>
        <source>Codex is unavailable now (%@).</source>
        <translation>Codex недоступний зараз (%@).</translation>
    </message>
    <message>
        <source>%@ went silent for %@ s and showed no sign of work — the call was stopped</source>
        <translation>%@ замовк на %@с і не подавав ознак роботи — виклик зупинено</translation>
    </message>
    <message>
        <source>%@ ended without an error but said nothing</source>
        <translation>%@ завершився без помилки, але не сказав нічого</translation>
    </message>
    <message>
        <source>engine error: %@ did not start (code %@) — the system refused to run the command; the model has nothing to do with it</source>
        <translation>помилка рушія: %@ не запустився (код %@) — система відмовилася виконати команду, модель тут ні до чого</translation>
    </message>
    <message>
        <source>%@ stopped with an error (code %@) after %@ s</source>
        <translation>%@ зупинився з помилкою (код %@) через %@с</translation>
    </message>
    <message>
        <source>Codex did not answer in %@ s — the call was stopped on its timeout</source>
        <translation>Codex не відповів за %@с — виклик зупинено за таймаутом</translation>
    </message>
    <message>
        <source>%@ did not start: the prepared question is not valid UTF-8, and the CLI would have refused the call before the session began. This is not the model failing — the broken text came from the saved context, and it needs fixing at the source</source>
        <translation>%@ не запускався: підготовлений текст питання не є коректним UTF-8, і CLI відхилив би виклик ще до старту сесії. Це не збій моделі — зіпсутий текст прийшов із збереженого контексту, і його треба виправити в джерелі</translation>
    </message>
    <message numerus="yes">
        <source>read %lld files</source>
        <translation>
            <numerusform>прочитав %lld файл</numerusform>
            <numerusform>прочитав %lld файли</numerusform>
            <numerusform>прочитав %lld файлів</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>edited %lld files</source>
        <translation>
            <numerusform>змінив %lld файл</numerusform>
            <numerusform>змінив %lld файли</numerusform>
            <numerusform>змінив %lld файлів</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>searched the code %lld times</source>
        <translation>
            <numerusform>шукав у коді %lld раз</numerusform>
            <numerusform>шукав у коді %lld рази</numerusform>
            <numerusform>шукав у коді %lld разів</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>ran %lld commands</source>
        <translation>
            <numerusform>виконав %lld команду</numerusform>
            <numerusform>виконав %lld команди</numerusform>
            <numerusform>виконав %lld команд</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>worked in the browser %lld times</source>
        <translation>
            <numerusform>працював у браузері %lld раз</numerusform>
            <numerusform>працював у браузері %lld рази</numerusform>
            <numerusform>працював у браузері %lld разів</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>worked on the device %lld times</source>
        <translation>
            <numerusform>працював на пристрої %lld раз</numerusform>
            <numerusform>працював на пристрої %lld рази</numerusform>
            <numerusform>працював на пристрої %lld разів</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>used tools %lld times</source>
        <translation>
            <numerusform>користувався інструментами %lld раз</numerusform>
            <numerusform>користувався інструментами %lld рази</numerusform>
            <numerusform>користувався інструментами %lld разів</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>deployed %lld times</source>
        <translation>
            <numerusform>розгортав %lld раз</numerusform>
            <numerusform>розгортав %lld рази</numerusform>
            <numerusform>розгортав %lld разів</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>started %lld helpers</source>
        <translation>
            <numerusform>запустив %lld помічника</numerusform>
            <numerusform>запустив %lld помічники</numerusform>
            <numerusform>запустив %lld помічників</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>read %lld pages</source>
        <translation>
            <numerusform>прочитав %lld сторінку</numerusform>
            <numerusform>прочитав %lld сторінки</numerusform>
            <numerusform>прочитав %lld сторінок</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld other steps</source>
        <translation>
            <numerusform>%lld інший крок</numerusform>
            <numerusform>%lld інші кроки</numerusform>
            <numerusform>%lld інших кроків</numerusform>
        </translation>
    </message>
    <message>
        <source>Sent back for another round</source>
        <translation>Повернуто на ще одне коло</translation>
    </message>
    <message>
        <source>Waiting for you</source>
        <translation>На вас чекають</translation>
    </message>
    <message>
        <source>Work accepted</source>
        <translation>Роботу прийнято</translation>
    </message>
    <message>
        <source>Preparing the task</source>
        <translation>Готує задачу</translation>
    </message>
    <message>
        <source>The worker is on it</source>
        <translation>Виконавець працює</translation>
    </message>
    <message>
        <source>Checking the result</source>
        <translation>Перевіряє результат</translation>
    </message>
    <message>
        <source>Waiting for Codex</source>
        <translation>Очікування Codex</translation>
    </message>
    <message>
        <source>Waiting for the usage limit</source>
        <translation>Чекає на ліміт використання</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Скасовано</translation>
    </message>
    <message>
        <source>Not started</source>
        <translation>Не почато</translation>
    </message>
    <message>
        <source>Reviewer's notes</source>
        <translation>Нотатки рецензента</translation>
    </message>
    <message numerus="yes">
        <source>%lld of %lld streams produced a result.</source>
        <translation>
            <numerusform>%lld з %lld потоків дав результат.</numerusform>
            <numerusform>%lld з %lld потоків дали результат.</numerusform>
            <numerusform>%lld з %lld потоків дали результат.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld failed — each one says why below.</source>
        <translation>
            <numerusform>%lld зазнав невдачі — нижче сказано чому.</numerusform>
            <numerusform>%lld зазнали невдачі — кожен нижче каже чому.</numerusform>
            <numerusform>%lld зазнали невдачі — кожен нижче каже чому.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld had not finished when this was written.</source>
        <translation>
            <numerusform>%lld ще не завершився, коли це писалося.</numerusform>
            <numerusform>%lld ще не завершилися, коли це писалося.</numerusform>
            <numerusform>%lld ще не завершилися, коли це писалося.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld more were asked for and never started.</source>
        <translation>
            <numerusform>Ще %lld просили, але він так і не почався.</numerusform>
            <numerusform>Ще %lld просили, але вони так і не почалися.</numerusform>
            <numerusform>Ще %lld просили, але вони так і не почалися.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld older finished tasks are not shown.</source>
        <translation>
            <numerusform>%lld давніше завершене завдання не показано.</numerusform>
            <numerusform>%lld давніше завершені завдання не показано.</numerusform>
            <numerusform>%lld давніше завершених завдань не показано.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld files changed, +%lld / −%lld</source>
        <translation>
            <numerusform>%lld файл змінено, +%lld / −%lld</numerusform>
            <numerusform>%lld файли змінено, +%lld / −%lld</numerusform>
            <numerusform>%lld файлів змінено, +%lld / −%lld</numerusform>
        </translation>
    </message>
    <message>
        <source>pass</source>
        <translation>пройдено</translation>
    </message>
    <message>
        <source>fail</source>
        <translation>провалено</translation>
    </message>
    <message>
        <source>inconclusive</source>
        <translation>непевно</translation>
    </message>
    <message>
        <source>not run</source>
        <translation>не запускалося</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>невідомо</translation>
    </message>
    <message>
        <source>Not ready to accept</source>
        <translation>Ще не можна прийняти</translation>
    </message>
    <message>
        <source>Machine checks</source>
        <translation>Машинні перевірки</translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Зміни</translation>
    </message>
    <message>
        <source>One task · one report</source>
        <translation>Одна задача · один звіт</translation>
    </message>
    <message>
        <source>What is inside</source>
        <translation>Що всередині</translation>
    </message>
    <message>
        <source>Produced by Orvane. Every stream of this task is in this document — including the ones that did not work out.</source>
        <translation>Складено Orvane. Кожен потік цього завдання є в цьому документі — зокрема й ті, що не вдалися.</translation>
    </message>
    <message>
        <source>Needs your decision</source>
        <translation>Потрібне ваше рішення</translation>
    </message>
    <message>
        <source>This run left no written report and captured nothing.</source>
        <translation>Цей запуск не лишив письмового звіту й нічого не зняв.</translation>
    </message>
    <message>
        <source>Sent back · round %1$@ of %2$@</source>
        <translation>Повернуто · раунд %1$@ з %2$@</translation>
    </message>
    <message>
        <source>The project's checks pass.</source>
        <translation>Перевірки проєкту проходять.</translation>
    </message>
    <message>
        <source>The checks that could run pass; some could not be run.</source>
        <translation>Перевірки, які вдалося запустити, проходять; деякі запустити не вдалося.</translation>
    </message>
    <message>
        <source>The project has no checks the engine can run.</source>
        <translation>У проєкті немає перевірок, які рушій може запустити.</translation>
    </message>
    <message>
        <source>The project's checks fail: %@.</source>
        <translation>Перевірки проєкту не проходять: %@.</translation>
    </message>
    <message>
        <source>The project's checks could not be run.</source>
        <translation>Перевірки проєкту не вдалося запустити.</translation>
    </message>
    <message>
        <source>The folder is no git repository: there is no change to review.</source>
        <translation>Тека не є репозиторієм git: немає зміни для рецензії.</translation>
    </message>
    <message>
        <source>The turn changed nothing to review.</source>
        <translation>Хід нічого не змінив — рецензувати нічого.</translation>
    </message>
    <message>
        <source>The review is turned off for this chat.</source>
        <translation>Рецензію вимкнено для цього чату.</translation>
    </message>
    <message>
        <source>The review found faults.</source>
        <translation>Рецензія знайшла вади.</translation>
    </message>
    <message>
        <source>The review passed.</source>
        <translation>Рецензію пройдено.</translation>
    </message>
    <message>
        <source>Codex is not installed, so nobody reviewed this work.</source>
        <translation>Codex не встановлено, тож цю роботу ніхто не рецензував.</translation>
    </message>
    <message>
        <source>No review could be had.</source>
        <translation>Рецензію отримати не вдалося.</translation>
    </message>
    <message>
        <source>The run was stopped.</source>
        <translation>Виконання зупинено.</translation>
    </message>
    <message>
        <source>The run names no paths it may write.</source>
        <translation>Виконання не називає шляхів, куди йому можна писати.</translation>
    </message>
    <message>
        <source>The folder is no git repository.</source>
        <translation>Тека не є репозиторієм git.</translation>
    </message>
    <message>
        <source>Files were changed outside the paths the run may write.</source>
        <translation>Файли змінено поза шляхами, куди виконанню можна писати.</translation>
    </message>
    <message>
        <source>Every change lies inside the paths the run may write.</source>
        <translation>Усі зміни лежать у шляхах, куди виконанню можна писати.</translation>
    </message>
    <message>
        <source>The skill %@ was used.</source>
        <translation>Навичку %@ використано.</translation>
    </message>
    <message>
        <source>The skill %@ was not used.</source>
        <translation>Навичку %@ не використано.</translation>
    </message>
    <message>
        <source>Skill: %@</source>
        <translation>Навичка: %@</translation>
    </message>
    <message>
        <source>No skill is named.</source>
        <translation>Навичку не названо.</translation>
    </message>
    <message>
        <source>Waits for %@ of %@ wires.</source>
        <translation>Чекає на %@ з %@ з’єднань.</translation>
    </message>
    <message>
        <source>Rounds back: %@, the loop's limit; the check still fails. Send a message to say how to go on.</source>
        <translation>Повернень: %@ — межа циклу; перевірка досі не проходить. Напишіть, як бути далі.</translation>
    </message>
    <message>
        <source>Rounds back: %@, the most without a limit; the check still fails. Send a message to say how to go on.</source>
        <translation>Повернень: %@ — найбільше без обмеження; перевірка досі не проходить. Напишіть, як бути далі.</translation>
    </message>
    <message>
        <source>No check of the project could run, and the step is strict.</source>
        <translation>Жодна перевірка проєкту не змогла запуститися, а цей крок суворий.</translation>
    </message>
    <message>
        <source>No check of the project could run, and the step is strict: %@.</source>
        <translation>Жодна перевірка проєкту не змогла запуститися, а цей крок суворий: %@.</translation>
    </message>
    <message>
        <source>The engine does not run this step.</source>
        <translation>Рушій не виконує цей крок.</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Повідомлення</translation>
    </message>
    <message>
        <source>Claude</source>
        <translation>Claude</translation>
    </message>
    <message>
        <source>Codex review</source>
        <translation>Рев’ю Codex</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Звіт</translation>
    </message>
    <message>
        <source>%@ exits %@</source>
        <translation>%@ завершується з кодом %@</translation>
    </message>
    <message>
        <source>The project's checks were not verified: the checks could not be confined (%@): none was run.</source>
        <translation>Перевірки проєкту не підтверджено: їх не вдалося ізолювати (%@), тож жодну не запущено.</translation>
    </message>
    <message>
        <source>The project's checks were not verified: %@.</source>
        <translation>Перевірки проєкту не підтверджено: %@.</translation>
    </message>
    <message>
        <source>bubblewrap (bwrap) is not installed</source>
        <translation>bubblewrap (bwrap) не встановлено</translation>
    </message>
    <message>
        <source>bubblewrap cannot make its sandbox here</source>
        <translation>bubblewrap не може створити тут свою пісочницю</translation>
    </message>
    <message>
        <source>The check could not be run.</source>
        <translation>Перевірку не вдалося запустити.</translation>
    </message>
    <message>
        <source>The work could not be handed to the agent.</source>
        <translation>Роботу не вдалося передати агентові.</translation>
    </message>
    <message>
        <source>A newer message took the worker before this run ended.</source>
        <translation>Новіше повідомлення забрало виконавця, перш ніж це виконання завершилося.</translation>
    </message>
    <message>
        <source>The run's report could not be written.</source>
        <translation>Звіт виконання не вдалося записати.</translation>
    </message>
    <message>
        <source>Stopped by you.</source>
        <translation>Зупинено вами.</translation>
    </message>
    <message>
        <source>Claude Code stopped in the middle of its answer, so the answer was cut off. Send the message again to go on.</source>
        <translation>Claude Code зупинився посеред відповіді, тож відповідь обірвалася. Надішліть повідомлення ще раз, щоб продовжити.</translation>
    </message>
    <message>
        <source>Codex is over its usage limit: the review waits.</source>
        <translation>Codex вичерпав свій ліміт: рецензія чекає.</translation>
    </message>
    <message>
        <source>Codex cannot be reached: the review waits.</source>
        <translation>Codex недосяжний: рецензія чекає.</translation>
    </message>
</context>
</TS>
