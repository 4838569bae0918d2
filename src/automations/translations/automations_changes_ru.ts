<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>A run is still going. Stop it first.</source>
        <translation>Запуск ещё идёт. Сначала останови его.</translation>
    </message>
    <message>
        <source>A run's changes are still waiting. Merge or discard them first.</source>
        <translation>Изменения запуска ещё ждут. Сначала слей или отбрось их.</translation>
    </message>
</context>
</TS>
