<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>The call to Codex failed.</source>
        <translation>Звернення до Codex не вдалося.</translation>
    </message>
    <message>
        <source>Codex printed its usage instead of an answer.</source>
        <translation>Codex показав довідку про запуск замість відповіді.</translation>
    </message>
    <message>
        <source>It answered with nothing.</source>
        <translation>Відповідь порожня.</translation>
    </message>
    <message>
        <source>Started in the background — its answer does not come back here.</source>
        <translation>Запущено у фоні — його відповідь сюди не повернеться.</translation>
    </message>
    <message>
        <source>A permission was refused.</source>
        <translation>У дозволі відмовлено.</translation>
    </message>
    <message>
        <source>He hit the limit on steps for one answer and stopped there.</source>
        <translation>Він досяг межі кроків для однієї відповіді й на цьому зупинився.</translation>
    </message>
    <message>
        <source>The session failed part-way through.</source>
        <translation>Сесія зірвалася на півдорозі.</translation>
    </message>
    <message>
        <source>The session ended without an answer.</source>
        <translation>Сесія завершилася без відповіді.</translation>
    </message>
    <message>
        <source>Claude Code has not been trusted with “%@” yet.</source>
        <translation>Claude Code ще не довіряє «%@».</translation>
    </message>
</context>
</TS>
