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
        <translation>Готово й перевірено — чекає на тебе.</translation>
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
</context>
</TS>
