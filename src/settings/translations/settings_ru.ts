<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>No output (is the engine installed?)</source>
        <translation>Ничего не выведено (установлен ли движок?)</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Как в системе</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Светлая</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Тёмная</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Українська</source>
        <translation>Українська</translation>
    </message>
    <message>
        <source>Русский</source>
        <translation>Русский</translation>
    </message>
    <message>
        <source>Same as the app</source>
        <translation>Как в приложении</translation>
    </message>
    <message>
        <source>Orvane picks per task — deepest for a multi-step night job, lighter for research.</source>
        <translation>Orvane выбирает для каждой задачи — глубже всего для многошаговой ночной работы, легче для исследования.</translation>
    </message>
    <message>
        <source>Fastest and cheapest. For small, well-defined changes.</source>
        <translation>Быстрее и дешевле всего. Для небольших, чётко очерченных изменений.</translation>
    </message>
    <message>
        <source>A middle setting. Reading and reviewing work.</source>
        <translation>Среднее значение. Чтение и проверка работы.</translation>
    </message>
    <message>
        <source>Solid thinking on real changes.</source>
        <translation>Основательное обдумывание настоящих изменений.</translation>
    </message>
    <message>
        <source>More thinking, more time and quota.</source>
        <translation>Больше размышлений, больше времени и квоты.</translation>
    </message>
    <message>
        <source>As deep as the CLI goes on a single call.</source>
        <translation>Так глубоко, как CLI заходит за один вызов.</translation>
    </message>
    <message>
        <source>The deepest setting, and the slowest. What an overnight job wants.</source>
        <translation>Самое глубокое значение и самое медленное. То, что нужно ночной работе.</translation>
    </message>
    <message>
        <source>Reading the engine&apos;s setting…</source>
        <translation>Читаю настройку движка…</translation>
    </message>
    <message>
        <source>This engine has no Vusk yet. It comes with the next engine update.</source>
        <translation>В этом движке ещё нет Vusk. Он появится со следующим обновлением движка.</translation>
    </message>
    <message>
        <source>Waiting for a key. Nothing is sent until one is stored.</source>
        <translation>Жду ключ. Ничего не отправляется, пока он не сохранён.</translation>
    </message>
    <message>
        <source>On, but there is no key: nothing is sent, and the engine decides as before.</source>
        <translation>Включено, но ключа нет: ничего не отправляется, и движок решает, как раньше.</translation>
    </message>
    <message>
        <source>On. %lld decisions so far.</source>
        <translation>Включено. Решений пока: %lld.</translation>
    </message>
    <message>
        <source>On. The first decision comes with the next message after a restart or a long pause.</source>
        <translation>Включено. Первое решение будет со следующим сообщением после перезапуска или долгой паузы.</translation>
    </message>
    <message>
        <source>Watching only: Vusk is asked and its answer written down, the engine decides as before.</source>
        <translation>Только наблюдение: Vusk спрашивают и записывают его ответ, движок решает, как раньше.</translation>
    </message>
    <message>
        <source>Off. The engine decides as it always has.</source>
        <translation>Выключено. Движок решает, как всегда.</translation>
    </message>
    <message>
        <source>The check failed: %@.</source>
        <translation>Проверка не удалась: %@.</translation>
    </message>
    <message>
        <source>«the ticket was updated, check it» reads as the same task</source>
        <translation>«тикет обновлён, проверь его» — это та же задача</translation>
    </message>
    <message>
        <source>«the ticket was updated, check it» does not read as the same task</source>
        <translation>«тикет обновлён, проверь его» — это не та же задача</translation>
    </message>
    <message>
        <source>Vusk answered in %1$@ s (input tokens: %2$@): %3$@.</source>
        <translation>Vusk ответил за %1$@ с (входных токенов: %2$@): %3$@.</translation>
    </message>
    <message>
        <source>no answer from the engine</source>
        <translation>движок не ответил</translation>
    </message>
    <message>
        <source>(per task)</source>
        <translation>(для каждой задачи)</translation>
    </message>
    <message>
        <source>Worker model</source>
        <translation>Модель исполнителя</translation>
    </message>
    <message>
        <source>Read from the Claude CLI&apos;s own catalogue. A family follows the newest release of itself; a fixed version stays where it is.</source>
        <translation>Взято из собственного каталога Claude CLI. Семейство следует за своим новейшим выпуском; зафиксированная версия остаётся, где есть.</translation>
    </message>
    <message>
        <source>How deeply the worker thinks</source>
        <translation>Насколько глубоко думает исполнитель</translation>
    </message>
    <message>
        <source>Reviewer model</source>
        <translation>Модель рецензента</translation>
    </message>
    <message>
        <source>Read from the Codex CLI&apos;s own catalogue, so a new model appears here on its own. Automatic = the CLI&apos;s default.</source>
        <translation>Взято из собственного каталога Codex CLI, так что новая модель появляется здесь сама. Автоматически = значение CLI по умолчанию.</translation>
    </message>
    <message>
        <source>How deeply the reviewer thinks</source>
        <translation>Насколько глубоко думает рецензент</translation>
    </message>
    <message>
        <source>The reviewer is what refuses work that is not right. Lower settings save quota and refuse less.</source>
        <translation>Рецензент — тот, кто отклоняет неправильную работу. Низкие значения экономят квоту и отклоняют меньше.</translation>
    </message>
    <message>
        <source>Workers may drive apps through Orvane</source>
        <translation>Исполнители могут управлять приложениями через Orvane</translation>
    </message>
    <message>
        <source>A worker holds no macOS permission of its own, so Orvane clicks and types on its behalf — one Accessibility grant, given to Orvane once, instead of one per project. Every action is written to ui-actions.log beside the state directory. System Settings, Keychain and terminals are refused whatever it asks.</source>
        <translation>У исполнителя нет собственных разрешений в системе, поэтому Orvane щёлкает и печатает от его имени — через интерфейс доступности рабочего стола, а не с разрешением для каждого проекта. Каждое действие записывается в ui-actions.log рядом с папкой состояния. Системные настройки, хранилища паролей и терминалы отклоняются, что бы он ни просил.</translation>
    </message>
    <message>
        <source>Next run</source>
        <translation>Следующий запуск</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Автоматически</translation>
    </message>
    <message>
        <source>Dev Learning Mode</source>
        <translation>Режим обучения</translation>
    </message>
    <message>
        <source>Puts an “Explain what happened” button on a finished result. One read-only request per press — it changes nothing, does not take the worker’s session, and never runs on its own.</source>
        <translation>Добавляет к готовому результату кнопку «Объяснить, что произошло». Один запрос только на чтение за нажатие — он ничего не меняет, не забирает сеанс исполнителя и никогда не запускается сам.</translation>
    </message>
    <message>
        <source>Who you are</source>
        <translation>Кто вы</translation>
    </message>
    <message>
        <source>iOS developer, Swift. Not much backend.</source>
        <translation>Разработчик iOS, Swift. Бэкенда немного.</translation>
    </message>
    <message>
        <source>Optional. Empty, and an explanation is written in plain words. Filled in, it is written through what you already know — a Python backend put in terms of iOS, say. Orvane never guesses this, and the worker doing the work never sees it.</source>
        <translation>Необязательно. Если пусто, объяснение пишется простыми словами. Если заполнено — через то, что вы уже знаете: скажем, бэкенд на Python в терминах iOS. Orvane никогда этого не угадывает, а исполнитель работы этого не видит.</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Внешний вид</translation>
    </message>
    <message>
        <source>Learning about the work</source>
        <translation>Обучение на работе</translation>
    </message>
    <message>
        <source>What the work runs on</source>
        <translation>На чём работает работа</translation>
    </message>
    <message>
        <source>Vusk: task continuity</source>
        <translation>Vusk: преемственность задачи</translation>
    </message>
    <message>
        <source>Diagnostics</source>
        <translation>Диагностика</translation>
    </message>
    <message>
        <source>The week and its widgets</source>
        <translation>Неделя и её виджеты</translation>
    </message>
    <message>
        <source>Version %@</source>
        <translation>Версия %@</translation>
    </message>
    <message>
        <source>Unsaved advanced changes</source>
        <translation>Несохранённые дополнительные изменения</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Отменить изменения</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Settings saved</source>
        <translation>Настройки сохранены</translation>
    </message>
    <message>
        <source>Decide with Vusk whether a message continues the task</source>
        <translation>Решать с Vusk, продолжает ли сообщение задачу</translation>
    </message>
    <message>
        <source>After a run was stopped or sat idle, its next message used to be prepared as a new task: two positions, an alignment, research. With Vusk on, the task is kept and Vusk decides in under a second whether the message continues it. When Vusk is unsure or cannot be reached, the engine decides as before.</source>
        <translation>После того как запуск остановили или он простаивал, следующее сообщение готовили как новую задачу: две позиции, согласование, исследование. С включённым Vusk задача сохраняется, и Vusk меньше чем за секунду решает, продолжает ли её сообщение. Когда Vusk не уверен или недоступен, движок решает, как раньше.</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Проверить</translation>
    </message>
    <message>
        <source>Replace key</source>
        <translation>Заменить ключ</translation>
    </message>
    <message>
        <source>Remove key</source>
        <translation>Удалить ключ</translation>
    </message>
    <message>
        <source>TypeSafe API key</source>
        <translation>API-ключ TypeSafe</translation>
    </message>
    <message>
        <source>Save key</source>
        <translation>Сохранить ключ</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>The message, the task&apos;s goal and Claude&apos;s last reply go to TypeSafe in the US, on your own TypeSafe account: well under a cent a decision. A key is made at</source>
        <translation>Сообщение, цель задачи и последний ответ Claude уходят в TypeSafe в США, на вашу собственную учётную запись TypeSafe: гораздо меньше цента за решение. Ключ создают на</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Проверяю…</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Сохраняется…</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Дополнительно</translation>
    </message>
    <message>
        <source>Orvane normally decides all of this itself. Open it only when something is broken.</source>
        <translation>Обычно Orvane решает всё это сам. Открывайте, только когда что-то сломалось.</translation>
    </message>
    <message>
        <source>State directory</source>
        <translation>Папка состояния</translation>
    </message>
    <message>
        <source>~/.claude/supervisor</source>
        <translation>~/.claude/supervisor</translation>
    </message>
    <message>
        <source>Where the engine writes usage, instances and the queue.</source>
        <translation>Куда движок записывает использование, экземпляры и очередь.</translation>
    </message>
    <message>
        <source>Engine home</source>
        <translation>Папка движка</translation>
    </message>
    <message>
        <source>Detected automatically</source>
        <translation>Определяется автоматически</translation>
    </message>
    <message>
        <source>The orchestration checkout — read for lessons and standards. Optional.</source>
        <translation>Рабочая копия оркестрации — оттуда читаются уроки и стандарты. Необязательно.</translation>
    </message>
    <message>
        <source>%llds</source>
        <translation>%lld с</translation>
    </message>
    <message>
        <source>Refresh interval</source>
        <translation>Интервал обновления</translation>
    </message>
    <message>
        <source>How often live state is polled.</source>
        <translation>Как часто опрашивается живое состояние.</translation>
    </message>
    <message>
        <source>Answer workers&apos; questions myself</source>
        <translation>Отвечать на вопросы исполнителей самому</translation>
    </message>
    <message>
        <source>Codex reads a worker&apos;s question first and answers what it can. What only you can decide waits for you. When this is off, the worker takes the safe default right away.</source>
        <translation>Codex сначала читает вопрос исполнителя и отвечает, на что может. То, что решить можете только вы, ждёт вас. Когда это выключено, исполнитель сразу выбирает безопасный вариант.</translation>
    </message>
    <message>
        <source>%lld min</source>
        <translation>%lld мин</translation>
    </message>
    <message>
        <source>Wait for my answer</source>
        <translation>Ждать моего ответа</translation>
    </message>
    <message>
        <source>How long such a question waits for you. Then the worker takes the safe default; what only you may decide is left undone, and the run says what would unblock it.</source>
        <translation>Сколько такой вопрос ждёт вас. Потом исполнитель выбирает безопасный вариант; то, что можете решить только вы, остаётся несделанным, и запуск говорит, что бы его разблокировало.</translation>
    </message>
    <message>
        <source>Keep the Mac awake while work runs</source>
        <translation>Не давать компьютеру уснуть, пока идёт работа</translation>
    </message>
    <message>
        <source>While work can go on without you, the Mac does not fall asleep on its own. It is let go the moment everything waits for you or is done. A closed lid or a flat battery still stops it.</source>
        <translation>Пока работа может идти без вас, компьютер сам не засыпает. Его отпускают, как только всё ждёт вас или завершено. Закрытая крышка или севшая батарея всё равно его останавливают.</translation>
    </message>
    <message>
        <source>Links to the phone</source>
        <translation>Ссылки на телефон</translation>
    </message>
    <message>
        <source>Sites, pages, notes and files an agent shares, or that you open from a chat, open on your phone over this Wi-Fi only. A link opens only what it was made for. Off, nothing answers.</source>
        <translation>Сайты, страницы, заметки и файлы, которыми делится агент или которые вы открываете из чата, открываются на телефоне только через эту сеть Wi-Fi. Ссылка открывает только то, для чего её создали. Если выключено, ничто не отвечает.</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Выбрать…</translation>
    </message>
    <message>
        <source>found</source>
        <translation>найден</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>Check again</source>
        <translation>Проверить ещё раз</translation>
    </message>
    <message>
        <source>Run a check to confirm corvathane, pelquist, tmux, git, codex and claude are on PATH.</source>
        <translation>Запустите проверку, чтобы убедиться, что corvathane, pelquist, tmux, git, codex и claude есть в PATH.</translation>
    </message>
    <message>
        <source>A missing tool means PATH is not finding it — often because a broken install shadows the real binary.</source>
        <translation>Отсутствующий инструмент значит, что PATH его не находит — часто из-за сломанной установки, которая заслоняет настоящую программу.</translation>
    </message>
    <message>
        <source>Test connection</source>
        <translation>Проверить связь</translation>
    </message>
    <message>
        <source>Runs corvathane status and shows exactly what it printed.</source>
        <translation>Запускает corvathane status и показывает ровно то, что он вывел.</translation>
    </message>
    <message>
        <source>Fix what stops a message by itself</source>
        <translation>Самому чинить то, что останавливает сообщение</translation>
    </message>
    <message>
        <source>When a message cannot go because something broke, Codex looks for the cause in that project&apos;s folder, fixes it there and Orvane sends the message again. It can change files only in that folder and in Orvane&apos;s notes about it, never the app or its engine. Off, the same repair waits for a button.</source>
        <translation>Когда сообщение не может уйти, потому что что-то сломалось, Codex ищет причину в папке того проекта, чинит её там, и Orvane отправляет сообщение снова. Он может менять файлы только в этой папке и в заметках Orvane о ней, никогда не приложение или его движок. Если выключено, тот же ремонт ждёт кнопки.</translation>
    </message>
    <message>
        <source>Send anonymous error reports</source>
        <translation>Отправлять анонимные отчёты об ошибках</translation>
    </message>
    <message>
        <source>What broke and how the repair went: Orvane&apos;s own error code, the message with every name, path, address and key taken out, and the app, engine and macOS versions. No project, file, chat or account. Turning it off drops reports that have not gone yet.</source>
        <translation>Что сломалось и как прошёл ремонт: собственный код ошибки Orvane, сообщение без всех имён, путей, адресов и ключей, а также версии приложения, движка и операционной системы. Никаких проектов, файлов, чатов или учётных записей. Выключение отбрасывает ещё не отправленные отчёты.</translation>
    </message>
    <message>
        <source>Running corvathane status…</source>
        <translation>Выполняю corvathane status…</translation>
    </message>
    <message>
        <source>Testing…</source>
        <translation>Проверяю связь…</translation>
    </message>
    <message>
        <source>Count the week for the widgets</source>
        <translation>Считать неделю для виджетов</translation>
    </message>
    <message>
        <source>Hours without you, how runs ended, the receipt, the rhythm and code changes, counted on this Mac from Claude Code&apos;s, Codex&apos;s and Orvane&apos;s own files for the widgets. Off, nothing is counted and the widgets say so; the limits still show.</source>
        <translation>Часы без вас, как закончились запуски, чек, ритм и изменения кода — считаются на этом компьютере по собственным файлам Claude Code, Codex и Orvane для виджетов. Если выключено, ничего не считается, и виджеты об этом говорят; лимиты всё равно показываются.</translation>
    </message>
    <message>
        <source>Send Orvane&apos;s author a weekly summary</source>
        <translation>Отправлять автору Orvane недельную сводку</translation>
    </message>
    <message>
        <source>Once a week, ranges rather than numbers: how many runs and agent-hours, the share review accepted, on how many days agents worked, whether the corvathane, Codex, a phone, automations and which widgets were used, with the app&apos;s version, macOS and the interface language. No code, names, folders, paths, prompts, chat text, times or anything that identifies you or this Mac. It helps decide what to build next.</source>
        <translation>Раз в неделю, диапазоны вместо чисел: неделя, сколько запусков и агенто-часов, какую долю приняла проверка, сколько дней работали агенты и работали ли ночью, использовались ли Codex, телефон, автоматизации и какие виджеты, с версией и сборкой приложения, версией операционной системы, каналом выпуска, языком интерфейса и номером отчёта, случайным для каждого отчёта, так что никакие два отчёта не связать между собой. Никакого кода, имён, папок, путей, запросов, текста чатов, времени или чего-либо, что идентифицирует вас или этот компьютер. Это помогает решить, что строить дальше.</translation>
    </message>
    <message>
        <source>Add a widget to the desktop…</source>
        <translation>Добавить виджет на рабочий стол…</translation>
    </message>
    <message>
        <source>The widget picker could not be started.</source>
        <translation>Не удалось запустить выбор виджетов.</translation>
    </message>
    <message>
        <source>What this week&apos;s summary holds</source>
        <translation>Что содержит сводка этой недели</translation>
    </message>
    <message>
        <source>This is the week so far; the one that is sent describes a whole week, after it ends. Which widgets are on the desktop is filled in when it is sent.</source>
        <translation>Это неделя на данный момент; отправленная сводка описывает всю неделю, после её окончания. Какие виджеты на рабочем столе, заполняется при отправке.</translation>
    </message>
    <message>
        <source>The week has not been counted yet.</source>
        <translation>Неделя ещё не посчитана.</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Скрыть</translation>
    </message>
    <message>
        <source>System follows macOS. Light and dark are designed separately.</source>
        <translation>Системная тема следует за рабочим столом. Светлая и тёмная продуманы отдельно.</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Тема</translation>
    </message>
    <message>
        <source>Interface language</source>
        <translation>Язык интерфейса</translation>
    </message>
    <message>
        <source>The app&apos;s own text.</source>
        <translation>Собственный текст приложения.</translation>
    </message>
    <message>
        <source>Report language</source>
        <translation>Язык отчётов</translation>
    </message>
    <message>
        <source>What Orvane writes its reports in.</source>
        <translation>На каком языке Orvane пишет свои отчёты.</translation>
    </message>
    <message>
        <source>Dictation language</source>
        <translation>Язык диктовки</translation>
    </message>
    <message>
        <source>What you SPEAK. Its own setting: an app displayed in English is not a claim about the language you dictate in, and a wrong guess does not fail — it returns fluent nonsense.</source>
        <translation>На каком языке вы ГОВОРИТЕ. Отдельная настройка: приложение на английском ещё не значит, что вы диктуете по-английски, а неверная догадка не даёт ошибки — она возвращает гладкую бессмыслицу.</translation>
    </message>
    <message>
        <source>Report written by</source>
        <translation>Кто пишет отчёт</translation>
    </message>
    <message>
        <source>Who composes the final report. Codex read the work independently; Claude did it.</source>
        <translation>Кто составляет итоговый отчёт. Codex прочитал работу независимо; Claude её выполнил.</translation>
    </message>
</context>
</TS>
