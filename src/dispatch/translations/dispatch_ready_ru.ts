<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Nothing is waiting to start</source>
        <translation>Ничего не ждёт запуска</translation>
    </message>
    <message>
        <source>This note is no longer in the backlog, so nothing was started</source>
        <translation>Этой заметки уже нет в бэклоге, поэтому ничего не запущено</translation>
    </message>
</context>
</TS>
