<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>ahead of an even pace</source>
        <translation>быстрее равномерного темпа</translation>
    </message>
    <message>
        <source>with room to spare</source>
        <translation>с запасом</translation>
    </message>
    <message>
        <source>on an even pace</source>
        <translation>в равномерном темпе</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Пройдено</translation>
    </message>
    <message>
        <source>Review debt</source>
        <translation>Долг ревью</translation>
    </message>
    <message>
        <source>Needs you</source>
        <translation>Нужны вы</translation>
    </message>
    <message>
        <source>Handed off</source>
        <translation>Передано</translation>
    </message>
    <message>
        <source>Blocked</source>
        <translation>Заблокировано</translation>
    </message>
    <message>
        <source>Timed out</source>
        <translation>Время вышло</translation>
    </message>
    <message>
        <source>Interrupted</source>
        <translation>Прервано</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Остановлено</translation>
    </message>
    <message>
        <source>Folder gone</source>
        <translation>Папки нет</translation>
    </message>
    <message>
        <source>Start failed</source>
        <translation>Не запустилось</translation>
    </message>
    <message>
        <source>Inject failed</source>
        <translation>Не удалось передать</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Неизвестно</translation>
    </message>
    <message>
        <source>New chat</source>
        <translation>Новый чат</translation>
    </message>
    <message>
        <source>Merges locally</source>
        <translation>Сливает локально</translation>
    </message>
    <message>
        <source>Opens a pull request</source>
        <translation>Открывает pull request</translation>
    </message>
    <message>
        <source>Prototype — merges locally</source>
        <translation>Прототип — сливает локально</translation>
    </message>
    <message>
        <source>Research — no merge</source>
        <translation>Исследование — без слияния</translation>
    </message>
    <message>
        <source>A worker needs your decision.</source>
        <translation>Исполнителю нужно твоё решение.</translation>
    </message>
    <message>
        <source>With these files the checkpoint would take %1$@, over its %2$@ limit. They are where you left them, and nothing was changed.</source>
        <translation>С этими файлами контрольная точка займёт %1$@, больше её лимита %2$@. Они там, где вы их оставили, и ничего не изменено.</translation>
    </message>
    <message>
        <source>A file here is bigger than a checkpoint takes in one piece (%@). It is where you left it, and nothing was changed.</source>
        <translation>Здесь есть файл больше, чем контрольная точка берёт за раз (%@). Он там, где вы его оставили, и ничего не изменено.</translation>
    </message>
    <message>
        <source>Git already tracks the files marked “in git”, and a rule cannot leave them out. Commit them yourself or move them out of the folder.</source>
        <translation>Git уже отслеживает файлы с пометкой «в git», и правило не может их исключить. Закоммитьте их сами или перенесите из папки.</translation>
    </message>
    <message>
        <source>Even with the rest left out, the checkpoint would still be too big.</source>
        <translation>Даже без остальных контрольная точка всё равно будет слишком большой.</translation>
    </message>
    <message>
        <source>There are more big files. The rest will be listed after these.</source>
        <translation>Есть ещё большие файлы. Остальные будут показаны после этих.</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Закрыто</translation>
    </message>
    <message>
        <source>Partly</source>
        <translation>Частично</translation>
    </message>
    <message>
        <source>Not closed</source>
        <translation>Не закрыто</translation>
    </message>
    <message>
        <source>Not applicable</source>
        <translation>Неприменимо</translation>
    </message>
    <message>
        <source>No verdict</source>
        <translation>Без вердикта</translation>
    </message>
    <message>
        <source>Merged into the target branch</source>
        <translation>Слито в целевую ветку</translation>
    </message>
    <message>
        <source>The target branch has uncommitted changes; commit or stash them first</source>
        <translation>В целевой ветке есть незакоммиченные изменения; сначала закоммить их или отложи в stash</translation>
    </message>
    <message>
        <source>The merge hit conflicts; resolve them in the repository, then merge by hand</source>
        <translation>Слияние наткнулось на конфликты; разреши их в репозитории, а потом слей вручную</translation>
    </message>
    <message>
        <source>No branch to merge</source>
        <translation>Нет ветки, которую сливать</translation>
    </message>
    <message>
        <source>No separate branch to merge into — the run reused its own; open a PR or pick a target by hand</source>
        <translation>Нет отдельной ветки, куда сливать, — запуск работал в своей же; открой PR или выбери цель вручную</translation>
    </message>
    <message>
        <source>The merge ran, but the reviewed commit is not on the target; nothing was marked as merged</source>
        <translation>Слияние прошло, но проверенного коммита нет в целевой ветке; ничего не отмечено как слитое</translation>
    </message>
    <message>
        <source>fix round %1$@ of %2$@</source>
        <translation>раунд исправлений %1$@ из %2$@</translation>
    </message>
    <message>
        <source>nudge %1$@ of %2$@ — told to keep going</source>
        <translation>напоминание %1$@ из %2$@ — попросили продолжать</translation>
    </message>
    <message>
        <source>round %1$@ of %2$@</source>
        <translation>раунд %1$@ из %2$@</translation>
    </message>
    <message>
        <source>round %1$@ of %2$@ · findings: %3$@</source>
        <translation>раунд %1$@ из %2$@ · замечаний: %3$@</translation>
    </message>
    <message>
        <source>round %1$@ of %2$@ · findings: %3$@, was %4$@</source>
        <translation>раунд %1$@ из %2$@ · замечаний: %3$@, было %4$@</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Автоматически</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Низкая</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Средняя</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Высокая</translation>
    </message>
    <message>
        <source>Very high</source>
        <translation>Очень высокая</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Максимальная</translation>
    </message>
    <message>
        <source>Ultracode</source>
        <translation>Ultracode</translation>
    </message>
    <message>
        <source>No depth setting</source>
        <translation>Без настройки глубины</translation>
    </message>
    <message>
        <source>Automatic · %@</source>
        <translation>Автоматически · %@</translation>
    </message>
    <message>
        <source>Claude — the one that did the work</source>
        <translation>Claude — тот, кто сделал работу</translation>
    </message>
    <message>
        <source>Codex — the independent reviewer</source>
        <translation>Codex — независимый рецензент</translation>
    </message>
    <message>
        <source>Ultra</source>
        <translation>Ультра</translation>
    </message>
    <message>
        <source>The reviewer is not away, and waiting will not fix this — the CLI or the engine needs an update.</source>
        <translation>Рецензент никуда не делся, и ожидание этого не исправит — нужно обновить CLI или движок.</translation>
    </message>
    <message>
        <source>Full log: %@</source>
        <translation>Полный лог: %@</translation>
    </message>
    <message>
        <source>Codex is not signed in — `codex login status` says “Not logged in”, so there is nothing to call it with — there are simply no credentials.</source>
        <translation>Codex не выполнил вход — `codex login status` говорит «Not logged in», так что вызывать его не с чем — учётных данных просто нет.</translation>
    </message>
    <message>
        <source>today at %@</source>
        <translation>сегодня в %@</translation>
    </message>
    <message>
        <source>tomorrow at %@</source>
        <translation>завтра в %@</translation>
    </message>
    <message>
        <source>%@ at %@</source>
        <translation>%@ в %@</translation>
    </message>
    <message>
        <source>This is not a code error: the subscription is not signed in (Codex needs signing in again).</source>
        <translation>Это не ошибка кода: подписка не авторизована (нужно снова войти в Codex).</translation>
    </message>
    <message>
        <source>the incomplete answer was discarded, because half a position is not a position</source>
        <translation>неполный ответ отброшен, потому что половина позиции — не позиция</translation>
    </message>
    <message>
        <source>full log: %@</source>
        <translation>полный лог: %@</translation>
    </message>
    <message>
        <source>Without Codex: %@</source>
        <translation>Без Codex: %@</translation>
    </message>
    <message>
        <source>and %lld more</source>
        <translation>и ещё %lld</translation>
    </message>
    <message>
        <source>“%@”</source>
        <translation>«%@»</translation>
    </message>
    <message>
        <source>Needs clarification</source>
        <translation>Нужно уточнение</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Researching</source>
        <translation>Исследование</translation>
    </message>
    <message>
        <source>Planning</source>
        <translation>Планирование</translation>
    </message>
    <message>
        <source>Executing</source>
        <translation>Выполнение</translation>
    </message>
    <message>
        <source>Verifying</source>
        <translation>Проверка</translation>
    </message>
    <message>
        <source>Finalizing</source>
        <translation>Завершение</translation>
    </message>
    <message>
        <source>Waiting for review</source>
        <translation>Ждёт ревью</translation>
    </message>
    <message>
        <source>Approved</source>
        <translation>Одобрено</translation>
    </message>
    <message>
        <source>Merged</source>
        <translation>Слито</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не удалось</translation>
    </message>
    <message>
        <source>A worker is waiting on your answer.</source>
        <translation>Исполнитель ждёт твоего ответа.</translation>
    </message>
    <message>
        <source>Paused on a usage limit. Resumes automatically.</source>
        <translation>Пауза из-за лимита использования. Продолжит сам.</translation>
    </message>
    <message>
        <source>Holding for your decision.</source>
        <translation>Ждёт твоего решения.</translation>
    </message>
    <message>
        <source>Codex is out of usage. Picks up by itself.</source>
        <translation>У Codex исчерпан лимит. Продолжит сам.</translation>
    </message>
    <message>
        <source>The worker froze and restarting did not help. Send a message to try again.</source>
        <translation>Исполнитель завис, и перезапуск не помог. Отправь сообщение, чтобы попробовать снова.</translation>
    </message>
    <message>
        <source>The worker froze — Orvane is restarting it.</source>
        <translation>Исполнитель завис — Orvane перезапускает его.</translation>
    </message>
    <message>
        <source>The worker went quiet — Orvane is checking on it.</source>
        <translation>Исполнитель затих — Orvane проверяет, что с ним.</translation>
    </message>
    <message>
        <source>Starting up.</source>
        <translation>Запускается.</translation>
    </message>
    <message>
        <source>Claude is working.</source>
        <translation>Claude работает.</translation>
    </message>
    <message>
        <source>Codex is reviewing the result.</source>
        <translation>Codex проверяет результат.</translation>
    </message>
    <message>
        <source>Queued behind other work.</source>
        <translation>В очереди за другой работой.</translation>
    </message>
    <message>
        <source>Finished and reviewed — waiting for you.</source>
        <translation>Готово и проверено — ждёт тебя.</translation>
    </message>
    <message>
        <source>Committing and merging the approved work.</source>
        <translation>Коммитит и сливает одобренную работу.</translation>
    </message>
    <message>
        <source>The final review did not take place.</source>
        <translation>Финального ревью не было.</translation>
    </message>
    <message>
        <source>Claude did the final review instead of Codex.</source>
        <translation>Финальное ревью вместо Codex сделал Claude.</translation>
    </message>
    <message>
        <source>Codex did not take part in everything.</source>
        <translation>Codex участвовал не во всём.</translation>
    </message>
    <message>
        <source>preparation</source>
        <translation>подготовка</translation>
    </message>
    <message>
        <source>aligning the positions</source>
        <translation>сверка позиций</translation>
    </message>
    <message>
        <source>consultation</source>
        <translation>консультация</translation>
    </message>
    <message>
        <source>Codex's part</source>
        <translation>часть Codex</translation>
    </message>
    <message>
        <source>the worker's question</source>
        <translation>вопрос исполнителя</translation>
    </message>
    <message>
        <source>final review</source>
        <translation>финальное ревью</translation>
    </message>
    <message numerus="yes">
        <source>read %lld files</source>
        <translation>
            <numerusform>прочитал %lld файл</numerusform>
            <numerusform>прочитал %lld файла</numerusform>
            <numerusform>прочитал %lld файлов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>edited %lld files</source>
        <translation>
            <numerusform>изменил %lld файл</numerusform>
            <numerusform>изменил %lld файла</numerusform>
            <numerusform>изменил %lld файлов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>searched the code %lld times</source>
        <translation>
            <numerusform>искал в коде %lld раз</numerusform>
            <numerusform>искал в коде %lld раза</numerusform>
            <numerusform>искал в коде %lld раз</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>ran %lld commands</source>
        <translation>
            <numerusform>выполнил %lld команду</numerusform>
            <numerusform>выполнил %lld команды</numerusform>
            <numerusform>выполнил %lld команд</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>worked in the browser %lld times</source>
        <translation>
            <numerusform>работал в браузере %lld раз</numerusform>
            <numerusform>работал в браузере %lld раза</numerusform>
            <numerusform>работал в браузере %lld раз</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>worked on the device %lld times</source>
        <translation>
            <numerusform>работал на устройстве %lld раз</numerusform>
            <numerusform>работал на устройстве %lld раза</numerusform>
            <numerusform>работал на устройстве %lld раз</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>used tools %lld times</source>
        <translation>
            <numerusform>пользовался инструментами %lld раз</numerusform>
            <numerusform>пользовался инструментами %lld раза</numerusform>
            <numerusform>пользовался инструментами %lld раз</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>deployed %lld times</source>
        <translation>
            <numerusform>развёртывал %lld раз</numerusform>
            <numerusform>развёртывал %lld раза</numerusform>
            <numerusform>развёртывал %lld раз</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>started %lld helpers</source>
        <translation>
            <numerusform>запустил %lld помощника</numerusform>
            <numerusform>запустил %lld помощника</numerusform>
            <numerusform>запустил %lld помощников</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>read %lld pages</source>
        <translation>
            <numerusform>прочитал %lld страницу</numerusform>
            <numerusform>прочитал %lld страницы</numerusform>
            <numerusform>прочитал %lld страниц</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld other steps</source>
        <translation>
            <numerusform>%lld другой шаг</numerusform>
            <numerusform>%lld других шага</numerusform>
            <numerusform>%lld других шагов</numerusform>
        </translation>
    </message>
</context>
</TS>
