<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>The folder is not a git repository, so there is nothing to make a separate copy of.</source>
        <translation>Ця тека не є git-репозиторієм, тож окрему копію зробити не можна.</translation>
    </message>
    <message>
        <source>Did not start “%@” — no separate copy to work in</source>
        <translation>Не запустив «%@» — немає окремої копії для роботи</translation>
    </message>
    <message>
        <source>the engine ended without an answer (code %@). Most likely the app is waiting for a macOS permission — it starts a terminal session for the worker — or that session hung. Allow it in System Settings ▸ Privacy and try again.</source>
        <translation>рушій завершився без відповіді (код %@). Найімовірніше, термінальна сесія, яку він запускає для виконавця, не запустилася або зависла. Перевірте, що tmux працює для вашого користувача, і спробуйте ще раз.</translation>
    </message>
    <message>
        <source>the engine's process did not start — check PATH and permissions (the app starts a terminal session for the worker).</source>
        <translation>процес рушія не запустився — перевірте PATH і дозволи (застосунок запускає термінальну сесію для виконавця).</translation>
    </message>
    <message>
        <source>the engine's process did not start: %@</source>
        <translation>процес рушія не запустився: %@</translation>
    </message>
    <message>
        <source>Started “%@” — the worker is on its way</source>
        <translation>Запущено «%@» — виконавець уже в дорозі</translation>
    </message>
    <message>
        <source>Could not start “%@”: %@</source>
        <translation>Не вдалося запустити «%@»: %@</translation>
    </message>
    <message>
        <source>I cannot read the folder of “%@” (%@). Give Orvane access to it in System Settings, or connect another path.</source>
        <translation>Не можу прочитати теку «%@» (%@). Дайте своєму користувачеві доступ до неї на читання або підключіть інший шлях.</translation>
    </message>
    <message>
        <source>Folder cannot be read: %@</source>
        <translation>Теку не прочитати: %@</translation>
    </message>
    <message>
        <source>%@ cannot be read — see the conversation</source>
        <translation>%@ не прочитати — див. розмову</translation>
    </message>
    <message>
        <source>The folder of “%@” is not there (%@). Was it moved or deleted? Update the project's path and start again.</source>
        <translation>Теки «%@» немає (%@). Її перемістили чи видалили? Оновіть шлях проєкту й запустіть знову.</translation>
    </message>
    <message>
        <source>Folder not found: %@</source>
        <translation>Теку не знайдено: %@</translation>
    </message>
    <message>
        <source>%@ not found — see the conversation</source>
        <translation>%@ не знайдено — див. розмову</translation>
    </message>
    <message>
        <source>“%@” is connected read-only, so I do not write there. Say if its access should change, or where this work should be done.</source>
        <translation>«%@» підключено лише для читання, тож я туди не пишу. Скажіть, чи змінити доступ, або де виконати цю роботу.</translation>
    </message>
    <message>
        <source>%@ is read-only</source>
        <translation>%@ лише для читання</translation>
    </message>
    <message>
        <source>%@ is connected read-only</source>
        <translation>%@ підключено лише для читання</translation>
    </message>
    <message>
        <source>That task is no longer in the backlog, so nothing was started.</source>
        <translation>Цієї задачі вже немає в беклозі, тож нічого не запущено.</translation>
    </message>
    <message>
        <source>“%@” waits its turn — %@ is busy with other work.</source>
        <translation>«%@» чекає своєї черги — %@ зайнята іншою роботою.</translation>
    </message>
    <message>
        <source>Task has no project</source>
        <translation>У задачі немає проєкту</translation>
    </message>
    <message>
        <source>Task is blocked</source>
        <translation>Задачу заблоковано</translation>
    </message>
    <message>
        <source>%@ is busy — this stays next in line</source>
        <translation>%@ зайнята — ця задача наступна в черзі</translation>
    </message>
    <message>
        <source>Could not record the answer.</source>
        <translation>Не вдалося записати відповідь.</translation>
    </message>
    <message>
        <source>Git will be created in “%@” when work starts there.</source>
        <translation>Git буде створено в «%@», коли там почнеться робота.</translation>
    </message>
    <message>
        <source>the work engine is not installed. Open Check readiness and choose “Install the engine”, then start the task again.</source>
        <translation>робочий рушій не встановлено. Відкрийте «Перевірити готовність» і виберіть «Встановити рушій», потім запустіть задачу знову.</translation>
    </message>
    <message>
        <source>Claude Code stopped at a question on its own start screen (such as whether to use the key it found in the environment), and nobody answered it. Start Claude Code once in the project's folder and answer it, then start the task again.</source>
        <translation>Claude Code зупинився на власному запитанні під час запуску (наприклад, чи брати ключ, знайдений у середовищі), і ніхто на нього не відповів. Запустіть Claude Code один раз у теці проєкту й дайте відповідь, потім запустіть задачу знову.</translation>
    </message>
</context>
</TS>
