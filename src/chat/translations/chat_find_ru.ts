<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Queued up</source>
        <translation>В очереди</translation>
    </message>
    <message>
        <source>Return this chat to the list and write in it again</source>
        <translation>Вернуть этот чат в список и снова писать в нём</translation>
    </message>
    <message>
        <source>This chat is archived</source>
        <translation>Этот чат в архиве</translation>
    </message>
    <message>
        <source>Unarchive</source>
        <translation>Вернуть из архива</translation>
    </message>
    <message>
        <source>Work stopped: %@</source>
        <translation>Работа остановлена: %@</translation>
    </message>
    <message>
        <source>You can read it. Unarchive it to write here again.</source>
        <translation>Его можно читать. Верните его из архива, чтобы снова писать здесь.</translation>
    </message>
</context>
</TS>
