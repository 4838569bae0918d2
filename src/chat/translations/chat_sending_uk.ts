<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Checking…</source>
        <translation>Перевіряю…</translation>
    </message>
    <message>
        <source>Claude and Codex are reading this first</source>
        <translation>Claude і Codex спершу читають це</translation>
    </message>
    <message>
        <source>Claude and Codex are reading this · %@</source>
        <translation>Claude і Codex читають це · %@</translation>
    </message>
    <message>
        <source>Claude froze and restarting did not help — send a message to try again</source>
        <translation>Claude завис, і перезапуск не допоміг — надішліть повідомлення, щоб спробувати ще раз</translation>
    </message>
    <message>
        <source>Claude froze — Orvane is restarting it</source>
        <translation>Claude завис — Orvane перезапускає його</translation>
    </message>
    <message>
        <source>Claude is reading this · %@ — Codex is not taking part</source>
        <translation>Claude читає це · %@ — Codex не бере участі</translation>
    </message>
    <message>
        <source>Claude is reading this — Codex is not taking part</source>
        <translation>Claude читає це — Codex не бере участі</translation>
    </message>
    <message>
        <source>Claude is still reading · %@</source>
        <translation>Claude ще читає · %@</translation>
    </message>
    <message>
        <source>Codex is back — picking the work up</source>
        <translation>Codex повернувся — роботу підхоплено</translation>
    </message>
    <message>
        <source>Codex is reviewing the result.</source>
        <translation>Codex перевіряє результат.</translation>
    </message>
    <message>
        <source>Codex is still reading · %@</source>
        <translation>Codex ще читає · %@</translation>
    </message>
    <message>
        <source>Connecting to Corvathane…</source>
        <translation>Підключення до Corvathane…</translation>
    </message>
    <message>
        <source>Corvathane is working</source>
        <translation>Corvathane працює</translation>
    </message>
    <message>
        <source>Corvathane replied</source>
        <translation>Corvathane відповів</translation>
    </message>
    <message>
        <source>Corvathane stopped and could not be brought back — send a message to continue</source>
        <translation>Corvathane зупинився, і його не вдалося повернути — надішліть повідомлення, щоб продовжити</translation>
    </message>
    <message>
        <source>Corvathane stopped unexpectedly — Orvane is bringing it back</source>
        <translation>Corvathane несподівано зупинився — Orvane повертає його</translation>
    </message>
    <message>
        <source>Could not stop the other chat's run in this project.</source>
        <translation>Не вдалося зупинити запуск іншого чату в цьому проєкті.</translation>
    </message>
    <message>
        <source>Could not stop the other chat's run: %@</source>
        <translation>Не вдалося зупинити запуск іншого чату: %@</translation>
    </message>
    <message>
        <source>Fix it</source>
        <translation>Виправити</translation>
    </message>
    <message>
        <source>Ignore my previous message — I sent it before I had finished. This replaces it:</source>
        <translation>Не зважай на моє попереднє повідомлення — я надіслав його, не дописавши. Ось що замість нього:</translation>
    </message>
    <message>
        <source>In line — the current answer has to finish first</source>
        <translation>У черзі — спершу має завершитися поточна відповідь</translation>
    </message>
    <message>
        <source>Needs your answer</source>
        <translation>Потрібна ваша відповідь</translation>
    </message>
    <message>
        <source>New conversation</source>
        <translation>Нова розмова</translation>
    </message>
    <message>
        <source>Reaches the agent at its next stop</source>
        <translation>Агент отримає це на наступній зупинці</translation>
    </message>
    <message>
        <source>Ready to resume</source>
        <translation>Можна продовжити</translation>
    </message>
    <message>
        <source>Send again</source>
        <translation>Надіслати ще раз</translation>
    </message>
    <message>
        <source>Stopped. Nothing more was done.</source>
        <translation>Зупинено. Більше нічого не зроблено.</translation>
    </message>
    <message>
        <source>The installed engine is older than this app — reinstall it in Settings</source>
        <translation>Встановлений рушій старіший за застосунок — перевстановіть його в Налаштуваннях</translation>
    </message>
    <message>
        <source>The other chat's run is still registered. Stop it there and send again.</source>
        <translation>Запуск іншого чату ще зареєстрований. Зупиніть його там і надішліть знову.</translation>
    </message>
    <message>
        <source>The other chat's session is still open. Stop it there and send again.</source>
        <translation>Сеанс іншого чату ще відкритий. Зупиніть його там і надішліть знову.</translation>
    </message>
    <message>
        <source>The usage window is back — picking the work up</source>
        <translation>Ліміт використання відновився — роботу підхоплено</translation>
    </message>
    <message>
        <source>This chat is moving to another folder. Send the message again in a moment.</source>
        <translation>Цей чат переїжджає до іншої теки. Надішліть повідомлення ще раз за хвилину.</translation>
    </message>
    <message>
        <source>Waiting for Codex</source>
        <translation>Очікування Codex</translation>
    </message>
    <message>
        <source>Waiting for Codex · back around %@</source>
        <translation>Очікування Codex · повернеться близько %@</translation>
    </message>
    <message>
        <source>Waiting for the review to finish</source>
        <translation>Очікування завершення перевірки</translation>
    </message>
    <message>
        <source>Waiting for the usage window</source>
        <translation>Очікування ліміту використання</translation>
    </message>
    <message>
        <source>Waiting for the usage window · back around %@</source>
        <translation>Очікування ліміту використання · відновиться близько %@</translation>
    </message>
    <message>
        <source>Work stopped — review the result above</source>
        <translation>Роботу зупинено — перегляньте результат вище</translation>
    </message>
    <message>
        <source>This pipeline cannot run as it is. Open it to see why.</source>
        <translation>Цей конвеєр не може працювати в такому вигляді. Відкрийте його, щоб побачити чому.</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>не читається</translation>
    </message>
    <message>
        <source>needs fixing</source>
        <translation>треба виправити</translation>
    </message>
    <message>
        <source>switched off</source>
        <translation>вимкнено</translation>
    </message>
    <message>
        <source>Open the pipeline</source>
        <translation>Відкрити конвеєр</translation>
    </message>
    <message>
        <source>Claude Code stopped in the middle of its answer, so the answer was cut off. Send the message again to go on with the conversation.</source>
        <translation>Claude Code зупинився посеред відповіді, тож відповідь обірвалася. Надішліть повідомлення знову, щоб продовжити розмову.</translation>
    </message>
</context>
</TS>
