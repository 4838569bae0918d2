<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>The call to Codex failed.</source>
        <translation>Обращение к Codex не удалось.</translation>
    </message>
    <message>
        <source>Codex printed its usage instead of an answer.</source>
        <translation>Codex показал справку о запуске вместо ответа.</translation>
    </message>
    <message>
        <source>It answered with nothing.</source>
        <translation>Ответ пустой.</translation>
    </message>
    <message>
        <source>Started in the background — its answer does not come back here.</source>
        <translation>Запущено в фоне — его ответ сюда не вернётся.</translation>
    </message>
    <message>
        <source>A permission was refused.</source>
        <translation>В разрешении отказано.</translation>
    </message>
    <message>
        <source>He hit the limit on steps for one answer and stopped there.</source>
        <translation>Он достиг предела шагов для одного ответа и на этом остановился.</translation>
    </message>
    <message>
        <source>The session failed part-way through.</source>
        <translation>Сессия сорвалась на полпути.</translation>
    </message>
    <message>
        <source>The session ended without an answer.</source>
        <translation>Сессия завершилась без ответа.</translation>
    </message>
    <message>
        <source>Claude Code has not been trusted with “%@” yet.</source>
        <translation>Claude Code ещё не доверяет «%@».</translation>
    </message>
</context>
</TS>
