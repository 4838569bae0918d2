<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>“%@” was not listed completely, so its repositories were not connected. Try again later.</source>
        <translation>Папка «%@» просмотрена не полностью, поэтому её репозитории не подключены. Попробуйте позже.</translation>
    </message>
    <message>
        <source>No repositories were found in “%@”, so it stays connected as it is.</source>
        <translation>В «%@» не найдено ни одного репозитория, поэтому она остаётся подключённой как есть.</translation>
    </message>
    <message>
        <source>A chat is still working in “%@”. Connect its repositories once that work has finished.</source>
        <translation>В «%@» ещё работает чат. Подключите её репозитории, когда эта работа закончится.</translation>
    </message>
</context>
</TS>
