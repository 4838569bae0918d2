<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Claude Code is not signed in on this Mac, so this was not sent. Sign in and send it again.</source>
        <translation>Claude Code не выполнил вход на этом компьютере, поэтому это не отправлено. Войдите и отправьте снова.</translation>
    </message>
    <message>
        <source>Claude Code closed after its question at start was answered, so this was not sent. Send it again and the question will come back.</source>
        <translation>Claude Code закрылся после ответа на его вопрос при запуске, поэтому это не отправлено. Отправьте снова — и вопрос вернётся.</translation>
    </message>
    <message>
        <source>%@ is not installed on this Mac, so this was not sent. Orvane needs it to run a chat.</source>
        <translation>%@ не установлен на этом компьютере, поэтому это не отправлено. Orvane нужен он, чтобы вести чат.</translation>
    </message>
    <message>
        <source>Corvathane did not start.</source>
        <translation>Corvathane не запустился.</translation>
    </message>
    <message>
        <source>Run now</source>
        <translation>Запустить сейчас</translation>
    </message>
    <message>
        <source>Could not stop the current answer.</source>
        <translation>Не удалось остановить текущий ответ.</translation>
    </message>
    <message>
        <source>The report file is missing.</source>
        <translation>Файла отчёта нет.</translation>
    </message>
    <message>
        <source>Claude Code was told not to use the API key in its environment, so this was not sent. Let it use the key and send it again.</source>
        <translation>Claude Code сказали не использовать API-ключ из его окружения, поэтому это не отправлено. Разрешите ему использовать ключ и отправьте снова.</translation>
    </message>
</context>
</TS>
