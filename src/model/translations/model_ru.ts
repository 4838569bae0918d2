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
        <source>Chat report</source>
        <translation>Отчёт чата</translation>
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
    <message>
        <source>Pipeline “%@” not found</source>
        <translation>Пайплайн «%@» не найден</translation>
    </message>
    <message>
        <source>The description of pipeline “%@” is not valid</source>
        <translation>Описание пайплайна «%@» не проходит проверку</translation>
    </message>
    <message>
        <source>Triage: not needed for this task — %@</source>
        <translation>Триаж: не нужен для этой задачи — %@</translation>
    </message>
    <message>
        <source>Triage: not needed for this task</source>
        <translation>Триаж: не нужен для этой задачи</translation>
    </message>
    <message>
        <source>Message withdrawn</source>
        <translation>Сообщение отозвано</translation>
    </message>
    <message>
        <source>Continuing an open task</source>
        <translation>Продолжение открытой задачи</translation>
    </message>
    <message>
        <source>Required step %@ failed — the message is held; the worker did not get it</source>
        <translation>Обязательный шаг %@ не удался — сообщение задержано, исполнитель его не получил</translation>
    </message>
    <message>
        <source>Preparation finished</source>
        <translation>Подготовка завершена</translation>
    </message>
    <message>
        <source>The session confirmed it received the brief</source>
        <translation>Сессия подтвердила, что получила бриф</translation>
    </message>
    <message>
        <source>The brief did not arrive — it is queued for redelivery</source>
        <translation>Бриф не дошёл — он в очереди на повторную доставку</translation>
    </message>
    <message>
        <source>The worker stopped — the checks are running</source>
        <translation>Исполнитель остановился — идут проверки</translation>
    </message>
    <message>
        <source>Piece %@ “%@” accepted. You sent a new task — taking it on instead of “%@”</source>
        <translation>Часть %@ «%@» принята. Ты отправил новую задачу — берусь за неё вместо «%@»</translation>
    </message>
    <message>
        <source>Piece %@ “%@” accepted — next: “%@”</source>
        <translation>Часть %@ «%@» принята — дальше «%@»</translation>
    </message>
    <message>
        <source>Accepted</source>
        <translation>Принято</translation>
    </message>
    <message>
        <source>Accepted with the reviewer’s notes: the report’s review limit (%@) was reached</source>
        <translation>Принято с замечаниями рецензента: лимит кругов ревью отчёта (%@) исчерпан</translation>
    </message>
    <message>
        <source>Accepted with notes</source>
        <translation>Принято с замечаниями</translation>
    </message>
    <message>
        <source>Accepted by the reviewer, but not everything is committed: %@</source>
        <translation>Принято рецензентом, но не всё закоммичено: %@</translation>
    </message>
    <message>
        <source>Codex accepted the work, but it changed again after the review, %@ times in a row. Check what changes the files after each review, and continue the task.</source>
        <translation>Codex принял работу, но после ревью она снова менялась, %@ раза подряд. Проверь, что меняет файлы после каждого ревью, и продолжи задачу.</translation>
    </message>
    <message>
        <source>Codex accepted the work, but the state of %@ could not be read, so it cannot be shown to be what it read. Most often these are permissions on git files (alternates, or objects in a folder of another user). The agent cannot fix this: check the access and continue the task.</source>
        <translation>Codex принял работу, но состояние %@ не удалось прочитать, так что нельзя подтвердить, что это то, что он читал. Чаще всего дело в правах доступа к файлам git (alternates или объекты в чужой папке). Исполнитель это не исправит: проверь доступ и продолжи задачу.</translation>
    </message>
    <message>
        <source>The review stopped with items still open: %@</source>
        <translation>Ревью остановилось с открытыми пунктами: %@</translation>
    </message>
    <message>
        <source>The code changed twice while the reviewer was reading it — the verdict cannot be tied to any commit</source>
        <translation>Код дважды менялся, пока его читал рецензент — вердикт нельзя привязать ни к одному коммиту</translation>
    </message>
    <message>
        <source>The review’s list of findings is damaged — the check of the fixes cannot be finished</source>
        <translation>Список замечаний ревью повреждён — проверку исправлений нельзя завершить</translation>
    </message>
    <message>
        <source>The report review’s list of findings is damaged — the check of the fixes cannot be finished</source>
        <translation>Список замечаний ревью отчёта повреждён — проверку исправлений нельзя завершить</translation>
    </message>
    <message>
        <source>The review accepted the work — running the final checks</source>
        <translation>Ревью приняло работу — выполняю финальные проверки</translation>
    </message>
    <message>
        <source>The final checks passed</source>
        <translation>Финальные проверки пройдены</translation>
    </message>
    <message>
        <source>The final checks are still running (%@ min)</source>
        <translation>Финальные проверки ещё идут (%@ мин)</translation>
    </message>
    <message>
        <source>The final checks did not run or did not pass — the work was not accepted, a person is needed</source>
        <translation>Финальные проверки не выполнены или не пройдены — работа не принята, нужен человек</translation>
    </message>
    <message>
        <source>The report’s final checks did not pass — the report was not accepted, not even with notes</source>
        <translation>Финальные проверки отчёта не пройдены — отчёт не принят даже с замечаниями</translation>
    </message>
    <message>
        <source>The final checks gave no result — a person is needed</source>
        <translation>Финальные проверки не дали результата — нужен человек</translation>
    </message>
    <message>
        <source>The final checks gave no result that can be read — the work was not accepted, a person is needed</source>
        <translation>Финальные проверки не дали результата, который можно прочитать — работа не принята, нужен человек</translation>
    </message>
    <message>
        <source>The final checks did not pass — the work was sent back</source>
        <translation>Финальные проверки не пройдены — работа возвращена</translation>
    </message>
    <message>
        <source>Every fix opens a new blocker — the review stopped, your decision is needed</source>
        <translation>Каждое исправление открывает новый блокер — ревью остановлено, нужно твоё решение</translation>
    </message>
    <message>
        <source>The review disputes a decision written in the task — the task’s author needs to answer</source>
        <translation>Ревью оспаривает решение, записанное в задаче — нужен ответ автора задачи</translation>
    </message>
    <message>
        <source>The review stopped — your decision is needed</source>
        <translation>Ревью остановилось — нужно твоё решение</translation>
    </message>
    <message>
        <source>your decision is needed</source>
        <translation>нужно твоё решение</translation>
    </message>
    <message>
        <source>Passed your clarification to the agent — the review comes once it has taken it in</source>
        <translation>Передал агенту твоё уточнение — ревью после того, как он его учтёт</translation>
    </message>
    <message>
        <source>The agent is waiting for its background helpers — the checks start after them</source>
        <translation>Агент ждёт своих фоновых помощников — проверки начнутся после них</translation>
    </message>
    <message>
        <source>No changes and no declared result — asked the agent to declare one</source>
        <translation>Нет ни изменений, ни заявленного результата — попросил агента заявить его</translation>
    </message>
    <message>
        <source>Claude's usage window is used up — work continues when it is back</source>
        <translation>Окно Claude исчерпано — работа продолжится, когда оно вернётся</translation>
    </message>
    <message>
        <source>Waiting for Codex — work is not accepted without it</source>
        <translation>Ждём Codex — без него работа не принимается</translation>
    </message>
    <message>
        <source>Codex has been unavailable for over %@ h (%@) — the task was stopped without its review; the work stays on its branch.</source>
        <translation>Codex недоступен больше %@ ч (%@) — задача остановлена без его ревью; работа осталась в своей ветке.</translation>
    </message>
    <message>
        <source>Cannot check: the session transcript is unavailable</source>
        <translation>Не могу проверить: транскрипт сессии недоступен</translation>
    </message>
    <message>
        <source>Skill not called: %@ — your decision is needed</source>
        <translation>Скил не вызван: %@ — нужно твоё решение</translation>
    </message>
    <message>
        <source>Skill not called: %@ — work sent back</source>
        <translation>Скил не вызван: %@ — работа возвращена</translation>
    </message>
    <message>
        <source>Skill called: %@</source>
        <translation>Скил вызван: %@</translation>
    </message>
    <message>
        <source>No report found</source>
        <translation>Отчёт не найден</translation>
    </message>
    <message>
        <source>No report found — asked for its path</source>
        <translation>Отчёт не найден — попросил назвать путь</translation>
    </message>
    <message>
        <source>The report reviewer is unavailable — waiting (%@)</source>
        <translation>Рецензент отчёта недоступен — жду (%@)</translation>
    </message>
    <message>
        <source>The report reviewer is unavailable — waiting</source>
        <translation>Рецензент отчёта недоступен — жду</translation>
    </message>
    <message>
        <source>Report sent back · findings: %@</source>
        <translation>Отчёт возвращён · замечаний: %@</translation>
    </message>
    <message>
        <source>The agent stopped without handing the work in (%@) — sent back without checks</source>
        <translation>Агент остановился, не сдав работу (%@) — возвращено без проверок</translation>
    </message>
    <message>
        <source>Build and checks passed</source>
        <translation>Сборка и проверки пройдены</translation>
    </message>
    <message>
        <source>Build or checks failed — the reviewer will see it</source>
        <translation>Сборка или проверки не прошли — рецензент это увидит</translation>
    </message>
    <message>
        <source>Build check is turned off</source>
        <translation>Проверка сборкой выключена</translation>
    </message>
    <message>
        <source>Nothing to build or test (%@)</source>
        <translation>Нечего собирать или тестировать (%@)</translation>
    </message>
    <message>
        <source>Independent checks skipped: the build is red</source>
        <translation>Независимые проверки пропущены: сборка красная</translation>
    </message>
    <message>
        <source>Independent checks already ran — their findings go to Codex</source>
        <translation>Независимые проверки уже были — их находки идут Codex</translation>
    </message>
    <message>
        <source>Claude's independent checks: code and security</source>
        <translation>Независимые проверки Claude: код и безопасность</translation>
    </message>
    <message>
        <source>An independent check did not finish: %@ — Codex is next</source>
        <translation>Независимая проверка не отработала: %@ — дальше Codex</translation>
    </message>
    <message>
        <source>An independent check did not finish: %@</source>
        <translation>Независимая проверка не отработала: %@</translation>
    </message>
    <message>
        <source>Independent checks found %@ — sent back to the worker</source>
        <translation>Независимые проверки нашли %@ — возвращено исполнителю</translation>
    </message>
    <message>
        <source>Nothing for the independent checks to check: the diff is empty</source>
        <translation>Независимым проверкам нечего проверять: diff пустой</translation>
    </message>
    <message>
        <source>Independent checks: nothing that needs sending back</source>
        <translation>Независимые проверки: ничего, что нужно возвращать</translation>
    </message>
    <message>
        <source>The reviewer is unavailable — %@</source>
        <translation>Рецензент недоступен — %@</translation>
    </message>
    <message>
        <source>The agent handed the turn back — asked it to keep working</source>
        <translation>Агент отдал ход — попросил работать дальше</translation>
    </message>
    <message>
        <source>Sent back for fixes</source>
        <translation>Возвращено на исправление</translation>
    </message>
    <message>
        <source>Sent back for more work · findings: %@</source>
        <translation>Возвращено на доработку · замечаний: %@</translation>
    </message>
    <message>
        <source>No git and no code — nothing to check; what the run declared stands</source>
        <translation>Без git и без кода — проверять нечего, остаётся то, что заявил прогон</translation>
    </message>
    <message>
        <source>Codex stopped the review: %@</source>
        <translation>Codex остановил ревью: %@</translation>
    </message>
    <message>
        <source>The worker handed the turn back several times in a row — your decision is needed</source>
        <translation>Исполнитель несколько раз подряд отдал ход — нужно твоё решение</translation>
    </message>
    <message>
        <source>Work accepted with a note: the checking tool itself stopped the check, not the work — %@</source>
        <translation>Работа принята с замечанием: проверку остановил сам инструмент проверки, а не работа — %@</translation>
    </message>
    <message>
        <source>The check ran into the checking tool itself, not the work, %@ times in a row: %@</source>
        <translation>Проверка %@ раза подряд упиралась в сам инструмент проверки, а не в работу: %@</translation>
    </message>
    <message>
        <source>The triage chose no roles for this task — there is nothing to agree on</source>
        <translation>Триаж не выбрал ни одной роли для этой задачи — договариваться не о чем</translation>
    </message>
    <message>
        <source>Fewer than two roles gave a result — there is nothing to agree on</source>
        <translation>Меньше двух ролей дали результат — договариваться не о чем</translation>
    </message>
    <message>
        <source>Only one position — there is nothing to compare</source>
        <translation>Одна позиция — сверять нечего</translation>
    </message>
    <message>
        <source>%@ had nothing to read — the preparation left no question text</source>
        <translation>%@ нечего было читать — подготовка не оставила текста вопроса</translation>
    </message>
    <message>
        <source>%@ did not start: the prepared question is not valid UTF-8, and the CLI would have refused the call before the session began. This is not the model failing — the broken bytes came from the saved context, and the source is what needs fixing</source>
        <translation>%@ не запускался: подготовленный текст вопроса не является корректным UTF-8, и CLI отклонил бы вызов ещё до старта сессии. Это не сбой модели — испорченные байты пришли из сохранённого контекста, и исправлять нужно источник</translation>
    </message>
    <message>
        <source>codex is not signed in — `codex login status` says “Not logged in”, so there are no credentials for the call. Codex needs signing in again.</source>
        <translation>codex не авторизован — `codex login status` говорит «Not logged in», так что учётных данных для вызова нет. Нужен повторный вход в Codex.</translation>
    </message>
    <message>
        <source>%@ did not start — there was no time left for the preparation</source>
        <translation>%@ не запускался — на подготовку уже не оставалось времени</translation>
    </message>
    <message>
        <source>%@ is unavailable now — its usage window is used up; it is back around %@</source>
        <translation>%@ сейчас недоступен — окно исчерпано, восстановление около %@</translation>
    </message>
    <message>
        <source>%@ is unavailable now — its usage window is used up</source>
        <translation>%@ сейчас недоступен — окно исчерпано</translation>
    </message>
    <message>
        <source>%@ is unavailable now — its limits could not be read</source>
        <translation>%@ сейчас недоступен — не удалось прочитать его лимиты</translation>
    </message>
    <message>
        <source>%@ is available</source>
        <translation>%@ доступен</translation>
    </message>
    <message>
        <source>Codex is not signed in — “%@” was not prepared; Claude does the whole task.</source>
        <translation>Codex не авторизован — «%@» не подготовлено; Claude делает задачу целиком.</translation>
    </message>
    <message>
        <source>Codex is unavailable now (%@) — “%@” was not prepared; Claude does the whole task.</source>
        <translation>Codex сейчас недоступен (%@) — «%@» не подготовлено; Claude делает задачу целиком.</translation>
    </message>
    <message>
        <source>Could not write the brief into %@ — “%@” was not prepared.</source>
        <translation>Не удалось записать бриф в %@ — «%@» не подготовлено.</translation>
    </message>
    <message>
        <source>The text for Codex is not valid UTF-8 — “%@” was not prepared.</source>
        <translation>Текст для Codex не является корректным UTF-8 — «%@» не подготовлено.</translation>
    </message>
    <message>
        <source>Codex ended without saying anything</source>
        <translation>Codex завершился, ничего не сказав</translation>
    </message>
    <message>
        <source>Codex did not finish “%@” in %@ s</source>
        <translation>Codex не закончил «%@» за %@ с</translation>
    </message>
    <message>
        <source>Codex answered with no patch between ===PATCH=== and ===END===</source>
        <translation>Codex ответил без патча между ===PATCH=== и ===END===</translation>
    </message>
    <message>
        <source>Codex's patch for “%@” does not apply to the current folder</source>
        <translation>Патч Codex для «%@» не накладывается на текущую папку</translation>
    </message>
    <message>
        <source>Could not add to the brief — Claude would not have learned of the patch “%@”.</source>
        <translation>Не удалось дописать бриф — Claude не узнал бы о патче «%@».</translation>
    </message>
    <message>
        <source>the roles were not brought into one decision — Claude works from the roles' results</source>
        <translation>роли не сведены в одно решение — Claude работает по результатам ролей</translation>
    </message>
    <message>
        <source>Codex did not compare the two positions — Claude works from its own</source>
        <translation>Codex не сверил две позиции — Claude работает по своей</translation>
    </message>
    <message>
        <source>there is no position from Codex</source>
        <translation>позиции Codex нет</translation>
    </message>
    <message>
        <source>Claude checked the report — the director allowed it to stand in for Codex</source>
        <translation>отчёт проверял Claude — директор разрешил заменить Codex</translation>
    </message>
    <message>
        <source>Claude checked the code — the director allowed it to stand in for Codex</source>
        <translation>код проверял Claude — директор разрешил заменить Codex</translation>
    </message>
    <message>
        <source>“%@” was declared with no code changes — the engine accepted it without a review</source>
        <translation>заявлено «%@» без изменений в коде — движок принял это без ревью</translation>
    </message>
    <message>
        <source>Claude decided alone: %@</source>
        <translation>Claude решил сам: %@</translation>
    </message>
    <message>
        <source>the request to Codex returned no answer</source>
        <translation>запрос к Codex не вернул ответа</translation>
    </message>
    <message>
        <source>The question was not passed on: the prepared text is not valid UTF-8, and codex exec would have refused the call before the session began. The broken bytes came from the saved context — fix the source, not the question.</source>
        <translation>Вопрос не передан: подготовленный текст не является корректным UTF-8, и codex exec отклонил бы вызов ещё до старта сессии. Испорченные байты пришли из сохранённого контекста — исправь источник, а не вопрос.</translation>
    </message>
    <message>
        <source>Required step %@ failed</source>
        <translation>Обязательный шаг %@ не удался</translation>
    </message>
    <message>
        <source>%@ did not start: the CLI refused the call itself (code %@)</source>
        <translation>%@ не запустился: CLI отклонил сам вызов (код %@)</translation>
    </message>
    <message>
        <source>Codex is unavailable now (%@).</source>
        <translation>Codex сейчас недоступен (%@).</translation>
    </message>
    <message>
        <source>%@ went silent for %@ s and showed no sign of work — the call was stopped</source>
        <translation>%@ молчал %@ с и не подавал признаков работы — вызов остановлен</translation>
    </message>
    <message>
        <source>%@ ended without an error but said nothing</source>
        <translation>%@ завершился без ошибки, но ничего не сказал</translation>
    </message>
    <message>
        <source>engine error: %@ did not start (code %@) — the system refused to run the command; the model has nothing to do with it</source>
        <translation>ошибка движка: %@ не запустился (код %@) — система отказалась выполнить команду, модель тут ни при чём</translation>
    </message>
    <message>
        <source>%@ stopped with an error (code %@) after %@ s</source>
        <translation>%@ остановился с ошибкой (код %@) через %@ с</translation>
    </message>
    <message>
        <source>Codex did not answer in %@ s — the call was stopped on its timeout</source>
        <translation>Codex не ответил за %@ с — вызов остановлен по таймауту</translation>
    </message>
    <message>
        <source>%@ did not start: the prepared question is not valid UTF-8, and the CLI would have refused the call before the session began. This is not the model failing — the broken text came from the saved context, and it needs fixing at the source</source>
        <translation>%@ не запускался: подготовленный текст вопроса не является корректным UTF-8, и CLI отклонил бы вызов ещё до старта сессии. Это не сбой модели — испорченный текст пришёл из сохранённого контекста, и его нужно исправить в источнике</translation>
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
    <message>
        <source>Sent back for another round</source>
        <translation>Возвращено на ещё один круг</translation>
    </message>
    <message>
        <source>Waiting for you</source>
        <translation>Вас ждут</translation>
    </message>
    <message>
        <source>Work accepted</source>
        <translation>Работа принята</translation>
    </message>
    <message>
        <source>Preparing the task</source>
        <translation>Готовит задачу</translation>
    </message>
    <message>
        <source>The worker is on it</source>
        <translation>Исполнитель работает</translation>
    </message>
    <message>
        <source>Checking the result</source>
        <translation>Проверяет результат</translation>
    </message>
    <message>
        <source>Waiting for Codex</source>
        <translation>Ожидание Codex</translation>
    </message>
    <message>
        <source>Waiting for the usage limit</source>
        <translation>Ждёт лимита использования</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Отменено</translation>
    </message>
    <message>
        <source>Not started</source>
        <translation>Не начато</translation>
    </message>
    <message>
        <source>Reviewer's notes</source>
        <translation>Заметки рецензента</translation>
    </message>
    <message numerus="yes">
        <source>%lld of %lld streams produced a result.</source>
        <translation>
            <numerusform>%lld из %lld потоков дал результат.</numerusform>
            <numerusform>%lld из %lld потоков дали результат.</numerusform>
            <numerusform>%lld из %lld потоков дали результат.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld failed — each one says why below.</source>
        <translation>
            <numerusform>%lld потерпел неудачу — ниже сказано почему.</numerusform>
            <numerusform>%lld потерпели неудачу — каждый ниже говорит почему.</numerusform>
            <numerusform>%lld потерпели неудачу — каждый ниже говорит почему.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld had not finished when this was written.</source>
        <translation>
            <numerusform>%lld ещё не завершился, когда это писалось.</numerusform>
            <numerusform>%lld ещё не завершились, когда это писалось.</numerusform>
            <numerusform>%lld ещё не завершились, когда это писалось.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld more were asked for and never started.</source>
        <translation>
            <numerusform>Ещё %lld просили, но он так и не начался.</numerusform>
            <numerusform>Ещё %lld просили, но они так и не начались.</numerusform>
            <numerusform>Ещё %lld просили, но они так и не начались.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld older finished tasks are not shown.</source>
        <translation>
            <numerusform>%lld более раннюю завершённую задачу не показано.</numerusform>
            <numerusform>%lld более ранние завершённые задачи не показаны.</numerusform>
            <numerusform>%lld более ранних завершённых задач не показано.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld files changed, +%lld / −%lld</source>
        <translation>
            <numerusform>%lld файл изменён, +%lld / −%lld</numerusform>
            <numerusform>%lld файла изменено, +%lld / −%lld</numerusform>
            <numerusform>%lld файлов изменено, +%lld / −%lld</numerusform>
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
        <translation>неясно</translation>
    </message>
    <message>
        <source>not run</source>
        <translation>не запускалось</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>неизвестно</translation>
    </message>
    <message>
        <source>Not ready to accept</source>
        <translation>Пока нельзя принять</translation>
    </message>
    <message>
        <source>Machine checks</source>
        <translation>Машинные проверки</translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Изменения</translation>
    </message>
    <message>
        <source>One task · one report</source>
        <translation>Одна задача · один отчёт</translation>
    </message>
    <message>
        <source>What is inside</source>
        <translation>Что внутри</translation>
    </message>
    <message>
        <source>Produced by Orvane. Every stream of this task is in this document — including the ones that did not work out.</source>
        <translation>Составлено Orvane. Каждый поток этой задачи есть в этом документе — включая те, что не удались.</translation>
    </message>
    <message>
        <source>Needs your decision</source>
        <translation>Нужно ваше решение</translation>
    </message>
    <message>
        <source>This run left no written report and captured nothing.</source>
        <translation>Этот запуск не оставил письменного отчёта и ничего не снял.</translation>
    </message>
    <message>
        <source>Sent back · round %1$@ of %2$@</source>
        <translation>Возвращено · раунд %1$@ из %2$@</translation>
    </message>
    <message>
        <source>The project's checks pass.</source>
        <translation>Проверки проекта проходят.</translation>
    </message>
    <message>
        <source>The checks that could run pass; some could not be run.</source>
        <translation>Проверки, которые удалось запустить, проходят; некоторые запустить не удалось.</translation>
    </message>
    <message>
        <source>The project has no checks the engine can run.</source>
        <translation>В проекте нет проверок, которые движок может запустить.</translation>
    </message>
    <message>
        <source>The project's checks fail: %@.</source>
        <translation>Проверки проекта не проходят: %@.</translation>
    </message>
    <message>
        <source>The project's checks could not be run.</source>
        <translation>Проверки проекта не удалось запустить.</translation>
    </message>
    <message>
        <source>The folder is no git repository: there is no change to review.</source>
        <translation>Папка не является репозиторием git: нет изменения для рецензии.</translation>
    </message>
    <message>
        <source>The turn changed nothing to review.</source>
        <translation>Ход ничего не изменил — рецензировать нечего.</translation>
    </message>
    <message>
        <source>The review is turned off for this chat.</source>
        <translation>Рецензия отключена для этого чата.</translation>
    </message>
    <message>
        <source>The review found faults.</source>
        <translation>Рецензия нашла недочёты.</translation>
    </message>
    <message>
        <source>The review passed.</source>
        <translation>Рецензия пройдена.</translation>
    </message>
    <message>
        <source>Codex is not installed, so nobody reviewed this work.</source>
        <translation>Codex не установлен, поэтому эту работу никто не рецензировал.</translation>
    </message>
    <message>
        <source>No review could be had.</source>
        <translation>Рецензию получить не удалось.</translation>
    </message>
    <message>
        <source>The run was stopped.</source>
        <translation>Выполнение остановлено.</translation>
    </message>
    <message>
        <source>The run names no paths it may write.</source>
        <translation>Выполнение не называет путей, куда ему можно писать.</translation>
    </message>
    <message>
        <source>The folder is no git repository.</source>
        <translation>Папка не является репозиторием git.</translation>
    </message>
    <message>
        <source>Files were changed outside the paths the run may write.</source>
        <translation>Файлы изменены вне путей, куда выполнению можно писать.</translation>
    </message>
    <message>
        <source>Every change lies inside the paths the run may write.</source>
        <translation>Все изменения лежат в путях, куда выполнению можно писать.</translation>
    </message>
    <message>
        <source>The skill %@ was used.</source>
        <translation>Навык %@ использован.</translation>
    </message>
    <message>
        <source>The skill %@ was not used.</source>
        <translation>Навык %@ не использован.</translation>
    </message>
    <message>
        <source>Skill: %@</source>
        <translation>Навык: %@</translation>
    </message>
    <message>
        <source>No skill is named.</source>
        <translation>Навык не назван.</translation>
    </message>
    <message>
        <source>Waits for %@ of %@ wires.</source>
        <translation>Ждёт %@ из %@ соединений.</translation>
    </message>
    <message>
        <source>Rounds back: %@, the loop's limit; the check still fails. Send a message to say how to go on.</source>
        <translation>Возвратов: %@ — предел цикла; проверка всё ещё не проходит. Напишите, как быть дальше.</translation>
    </message>
    <message>
        <source>Rounds back: %@, the most without a limit; the check still fails. Send a message to say how to go on.</source>
        <translation>Возвратов: %@ — больше всего без ограничения; проверка всё ещё не проходит. Напишите, как быть дальше.</translation>
    </message>
    <message>
        <source>No check of the project could run, and the step is strict.</source>
        <translation>Ни одна проверка проекта не смогла запуститься, а этот шаг строгий.</translation>
    </message>
    <message>
        <source>No check of the project could run, and the step is strict: %@.</source>
        <translation>Ни одна проверка проекта не смогла запуститься, а этот шаг строгий: %@.</translation>
    </message>
    <message>
        <source>The engine does not run this step.</source>
        <translation>Движок не выполняет этот шаг.</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Сообщение</translation>
    </message>
    <message>
        <source>Claude</source>
        <translation>Claude</translation>
    </message>
    <message>
        <source>Codex review</source>
        <translation>Ревью Codex</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Отчёт</translation>
    </message>
    <message>
        <source>%@ exits %@</source>
        <translation>%@ завершается с кодом %@</translation>
    </message>
    <message>
        <source>The project's checks were not verified: the checks could not be confined (%@): none was run.</source>
        <translation>Проверки проекта не подтверждены: их не удалось изолировать (%@), поэтому ни одна не запущена.</translation>
    </message>
    <message>
        <source>The project's checks were not verified: %@.</source>
        <translation>Проверки проекта не подтверждены: %@.</translation>
    </message>
    <message>
        <source>bubblewrap (bwrap) is not installed</source>
        <translation>bubblewrap (bwrap) не установлен</translation>
    </message>
    <message>
        <source>bubblewrap cannot make its sandbox here</source>
        <translation>bubblewrap не может создать здесь свою песочницу</translation>
    </message>
    <message>
        <source>The check could not be run.</source>
        <translation>Проверку не удалось запустить.</translation>
    </message>
    <message>
        <source>The work could not be handed to the agent.</source>
        <translation>Работу не удалось передать агенту.</translation>
    </message>
    <message>
        <source>A newer message took the worker before this run ended.</source>
        <translation>Более новое сообщение забрало исполнителя, прежде чем это выполнение завершилось.</translation>
    </message>
    <message>
        <source>The run's report could not be written.</source>
        <translation>Отчёт выполнения не удалось записать.</translation>
    </message>
    <message>
        <source>Stopped by you.</source>
        <translation>Остановлено вами.</translation>
    </message>
    <message>
        <source>Claude Code stopped in the middle of its answer, so the answer was cut off. Send the message again to go on.</source>
        <translation>Claude Code остановился посреди ответа, поэтому ответ оборвался. Отправьте сообщение ещё раз, чтобы продолжить.</translation>
    </message>
    <message>
        <source>Codex is over its usage limit: the review waits.</source>
        <translation>Codex исчерпал свой лимит: рецензия ждёт.</translation>
    </message>
    <message>
        <source>Codex cannot be reached: the review waits.</source>
        <translation>Codex недоступен: рецензия ждёт.</translation>
    </message>
</context>
</TS>
