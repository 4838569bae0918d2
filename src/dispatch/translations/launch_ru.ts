<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>The folder is not a git repository, so there is nothing to make a separate copy of.</source>
        <translation>Эта папка не git-репозиторий, поэтому отдельную копию сделать нельзя.</translation>
    </message>
    <message>
        <source>Did not start “%@” — no separate copy to work in</source>
        <translation>Не запустил «%@» — нет отдельной копии для работы</translation>
    </message>
    <message>
        <source>the engine ended without an answer (code %@). Most likely the app is waiting for a macOS permission — it starts a terminal session for the worker — or that session hung. Allow it in System Settings ▸ Privacy and try again.</source>
        <translation>движок завершился без ответа (код %@). Скорее всего, терминальная сессия, которую он запускает для исполнителя, не запустилась или зависла. Проверьте, что tmux работает для вашего пользователя, и попробуйте снова.</translation>
    </message>
    <message>
        <source>the engine's process did not start — check PATH and permissions (the app starts a terminal session for the worker).</source>
        <translation>процесс движка не запустился — проверьте PATH и разрешения (приложение запускает терминальную сессию для исполнителя).</translation>
    </message>
    <message>
        <source>the engine's process did not start: %@</source>
        <translation>процесс движка не запустился: %@</translation>
    </message>
    <message>
        <source>Started “%@” — the worker is on its way</source>
        <translation>Запущено «%@» — исполнитель уже в пути</translation>
    </message>
    <message>
        <source>Could not start “%@”: %@</source>
        <translation>Не удалось запустить «%@»: %@</translation>
    </message>
    <message>
        <source>I cannot read the folder of “%@” (%@). Give Orvane access to it in System Settings, or connect another path.</source>
        <translation>Не могу прочитать папку «%@» (%@). Дайте своему пользователю доступ к ней на чтение или подключите другой путь.</translation>
    </message>
    <message>
        <source>Folder cannot be read: %@</source>
        <translation>Папку не прочитать: %@</translation>
    </message>
    <message>
        <source>%@ cannot be read — see the conversation</source>
        <translation>%@ не прочитать — см. разговор</translation>
    </message>
    <message>
        <source>The folder of “%@” is not there (%@). Was it moved or deleted? Update the project's path and start again.</source>
        <translation>Папки «%@» нет (%@). Её переместили или удалили? Обновите путь проекта и запустите снова.</translation>
    </message>
    <message>
        <source>Folder not found: %@</source>
        <translation>Папка не найдена: %@</translation>
    </message>
    <message>
        <source>%@ not found — see the conversation</source>
        <translation>%@ не найдена — см. разговор</translation>
    </message>
    <message>
        <source>“%@” is connected read-only, so I do not write there. Say if its access should change, or where this work should be done.</source>
        <translation>«%@» подключена только для чтения, поэтому я туда не пишу. Скажите, изменить ли доступ или где выполнить эту работу.</translation>
    </message>
    <message>
        <source>%@ is read-only</source>
        <translation>%@ только для чтения</translation>
    </message>
    <message>
        <source>%@ is connected read-only</source>
        <translation>%@ подключена только для чтения</translation>
    </message>
    <message>
        <source>That task is no longer in the backlog, so nothing was started.</source>
        <translation>Этой задачи больше нет в бэклоге, поэтому ничего не запущено.</translation>
    </message>
    <message>
        <source>“%@” waits its turn — %@ is busy with other work.</source>
        <translation>«%@» ждёт своей очереди — %@ занята другой работой.</translation>
    </message>
    <message>
        <source>Task has no project</source>
        <translation>У задачи нет проекта</translation>
    </message>
    <message>
        <source>Task is blocked</source>
        <translation>Задача заблокирована</translation>
    </message>
    <message>
        <source>%@ is busy — this stays next in line</source>
        <translation>%@ занята — эта задача следующая в очереди</translation>
    </message>
    <message>
        <source>Could not record the answer.</source>
        <translation>Не удалось записать ответ.</translation>
    </message>
    <message>
        <source>Git will be created in “%@” when work starts there.</source>
        <translation>Git будет создан в «%@», когда там начнётся работа.</translation>
    </message>
    <message>
        <source>the work engine is not installed. Open Check readiness and choose “Install the engine”, then start the task again.</source>
        <translation>рабочий движок не установлен. Откройте «Проверить готовность» и выберите «Установить движок», затем запустите задачу снова.</translation>
    </message>
    <message>
        <source>Claude Code stopped at a question on its own start screen (such as whether to use the key it found in the environment), and nobody answered it. Start Claude Code once in the project's folder and answer it, then start the task again.</source>
        <translation>Claude Code остановился на собственном вопросе при запуске (например, брать ли ключ, найденный в окружении), и никто на него не ответил. Запустите Claude Code один раз в папке проекта и ответьте, затем запустите задачу снова.</translation>
    </message>
</context>
</TS>
