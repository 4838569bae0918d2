<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Nothing is waiting to start</source>
        <translation>Нічого не чекає на запуск</translation>
    </message>
    <message>
        <source>This note is no longer in the backlog, so nothing was started</source>
        <translation>Цієї нотатки вже нема в беклозі, тож нічого не запущено</translation>
    </message>
</context>
</TS>
