<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>A run is still going. Stop it first.</source>
        <translation>Запуск ще триває. Спершу зупини його.</translation>
    </message>
    <message>
        <source>A run's changes are still waiting. Merge or discard them first.</source>
        <translation>Зміни запуску ще чекають. Спершу злий або відкинь їх.</translation>
    </message>
</context>
</TS>
