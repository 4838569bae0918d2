<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>The foreman could not be started.</source>
        <translation>Бригадира не удалось запустить.</translation>
    </message>
    <message>
        <source>it stopped without saying why</source>
        <translation>она остановилась, не сказав почему</translation>
    </message>
    <message>
        <source>The foreman's session ended (%@).</source>
        <translation>Сессия бригадира завершилась (%@).</translation>
    </message>
    <message>
        <source>He went quiet and stopped answering.</source>
        <translation>Он замолчал и перестал отвечать.</translation>
    </message>
    <message>
        <source>The session was stopped.</source>
        <translation>Сессия остановлена.</translation>
    </message>
    <message>
        <source>I stopped my own session: it came up with access it was not given (%@). Say it again and I will answer from what I already know.</source>
        <translation>Я остановил собственную сессию: она поднялась с доступом, которого ей не давали (%@). Скажи ещё раз, и я отвечу из того, что уже знаю.</translation>
    </message>
</context>
</TS>
