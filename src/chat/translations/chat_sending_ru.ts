<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Checking…</source>
        <translation>Проверяю…</translation>
    </message>
    <message>
        <source>Claude and Codex are reading this first</source>
        <translation>Claude и Codex сначала читают это</translation>
    </message>
    <message>
        <source>Claude and Codex are reading this · %@</source>
        <translation>Claude и Codex читают это · %@</translation>
    </message>
    <message>
        <source>Claude froze and restarting did not help — send a message to try again</source>
        <translation>Claude завис, и перезапуск не помог — отправьте сообщение, чтобы попробовать ещё раз</translation>
    </message>
    <message>
        <source>Claude froze — Orvane is restarting it</source>
        <translation>Claude завис — Orvane перезапускает его</translation>
    </message>
    <message>
        <source>Claude is reading this · %@ — Codex is not taking part</source>
        <translation>Claude читает это · %@ — Codex не участвует</translation>
    </message>
    <message>
        <source>Claude is reading this — Codex is not taking part</source>
        <translation>Claude читает это — Codex не участвует</translation>
    </message>
    <message>
        <source>Claude is still reading · %@</source>
        <translation>Claude ещё читает · %@</translation>
    </message>
    <message>
        <source>Codex is back — picking the work up</source>
        <translation>Codex вернулся — работа продолжается</translation>
    </message>
    <message>
        <source>Codex is reviewing the result.</source>
        <translation>Codex проверяет результат.</translation>
    </message>
    <message>
        <source>Codex is still reading · %@</source>
        <translation>Codex ещё читает · %@</translation>
    </message>
    <message>
        <source>Connecting to Corvathane…</source>
        <translation>Подключение к Corvathane…</translation>
    </message>
    <message>
        <source>Corvathane is working</source>
        <translation>Corvathane работает</translation>
    </message>
    <message>
        <source>Corvathane replied</source>
        <translation>Corvathane ответил</translation>
    </message>
    <message>
        <source>Corvathane stopped and could not be brought back — send a message to continue</source>
        <translation>Corvathane остановился, и его не удалось вернуть — отправьте сообщение, чтобы продолжить</translation>
    </message>
    <message>
        <source>Corvathane stopped unexpectedly — Orvane is bringing it back</source>
        <translation>Corvathane неожиданно остановился — Orvane возвращает его</translation>
    </message>
    <message>
        <source>Could not stop the other chat's run in this project.</source>
        <translation>Не удалось остановить запуск другого чата в этом проекте.</translation>
    </message>
    <message>
        <source>Could not stop the other chat's run: %@</source>
        <translation>Не удалось остановить запуск другого чата: %@</translation>
    </message>
    <message>
        <source>Fix it</source>
        <translation>Исправить</translation>
    </message>
    <message>
        <source>Ignore my previous message — I sent it before I had finished. This replaces it:</source>
        <translation>Не обращай внимания на моё предыдущее сообщение — я отправил его, не дописав. Вот что вместо него:</translation>
    </message>
    <message>
        <source>In line — the current answer has to finish first</source>
        <translation>В очереди — сначала должен завершиться текущий ответ</translation>
    </message>
    <message>
        <source>Needs your answer</source>
        <translation>Нужен ваш ответ</translation>
    </message>
    <message>
        <source>New conversation</source>
        <translation>Новый разговор</translation>
    </message>
    <message>
        <source>Reaches the agent at its next stop</source>
        <translation>Агент получит это на следующей остановке</translation>
    </message>
    <message>
        <source>Ready to resume</source>
        <translation>Можно продолжить</translation>
    </message>
    <message>
        <source>Send again</source>
        <translation>Отправить ещё раз</translation>
    </message>
    <message>
        <source>Stopped. Nothing more was done.</source>
        <translation>Остановлено. Больше ничего не сделано.</translation>
    </message>
    <message>
        <source>The installed engine is older than this app — reinstall it in Settings</source>
        <translation>Установленный движок старее приложения — переустановите его в Настройках</translation>
    </message>
    <message>
        <source>The other chat's run is still registered. Stop it there and send again.</source>
        <translation>Запуск другого чата ещё зарегистрирован. Остановите его там и отправьте снова.</translation>
    </message>
    <message>
        <source>The other chat's session is still open. Stop it there and send again.</source>
        <translation>Сеанс другого чата ещё открыт. Остановите его там и отправьте снова.</translation>
    </message>
    <message>
        <source>The usage window is back — picking the work up</source>
        <translation>Лимит использования восстановился — работа продолжается</translation>
    </message>
    <message>
        <source>This chat is moving to another folder. Send the message again in a moment.</source>
        <translation>Этот чат переезжает в другую папку. Отправьте сообщение ещё раз через минуту.</translation>
    </message>
    <message>
        <source>Waiting for Codex</source>
        <translation>Ожидание Codex</translation>
    </message>
    <message>
        <source>Waiting for Codex · back around %@</source>
        <translation>Ожидание Codex · вернётся около %@</translation>
    </message>
    <message>
        <source>Waiting for the review to finish</source>
        <translation>Ожидание завершения проверки</translation>
    </message>
    <message>
        <source>Waiting for the usage window</source>
        <translation>Ожидание лимита использования</translation>
    </message>
    <message>
        <source>Waiting for the usage window · back around %@</source>
        <translation>Ожидание лимита использования · восстановится около %@</translation>
    </message>
    <message>
        <source>Work stopped — review the result above</source>
        <translation>Работа остановлена — просмотрите результат выше</translation>
    </message>
    <message>
        <source>This pipeline cannot run as it is. Open it to see why.</source>
        <translation>Этот конвейер не может работать в таком виде. Откройте его, чтобы увидеть почему.</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>не читается</translation>
    </message>
    <message>
        <source>needs fixing</source>
        <translation>нужно исправить</translation>
    </message>
    <message>
        <source>switched off</source>
        <translation>выключен</translation>
    </message>
    <message>
        <source>Open the pipeline</source>
        <translation>Открыть конвейер</translation>
    </message>
    <message>
        <source>Claude Code stopped in the middle of its answer, so the answer was cut off. Send the message again to go on with the conversation.</source>
        <translation>Claude Code остановился посреди ответа, поэтому ответ оборвался. Отправьте сообщение снова, чтобы продолжить разговор.</translation>
    </message>
</context>
</TS>
