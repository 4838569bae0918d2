<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Your message from %@ reached the agent at %@.</source>
        <translation>Ваше сообщение от %@ дошло до агента в %@.</translation>
    </message>
    <message>
        <source>Claude's login has run out, so this was never answered. Sign in and send it again.</source>
        <translation>Вход в Claude истёк, поэтому на это так и не ответили. Войдите и отправьте снова.</translation>
    </message>
    <message>
        <source>This chat does not have a resumable Corvathane session yet.</source>
        <translation>У этого чата ещё нет сеанса Corvathane, который можно продолжить.</translation>
    </message>
    <message>
        <source>Could not generate the report.</source>
        <translation>Не удалось создать отчёт.</translation>
    </message>
    <message>
        <source>Claude Code was told not to use the API key in its environment, so this was never answered. Let it use the key and send it again.</source>
        <translation>Claude Code сказали не использовать API-ключ из его окружения, поэтому на это так и не ответили. Разрешите ему использовать ключ и отправьте снова.</translation>
    </message>
    <message>
        <source>This message never reached the worker — it was typed into its session, but Claude Code did not take it. Send it again: “%@”</source>
        <translation>Это сообщение так и не дошло до исполнителя — его набрали в сеансе, но Claude Code его не взял. Отправьте его снова: “%@”</translation>
    </message>
</context>
</TS>
