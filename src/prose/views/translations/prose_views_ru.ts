<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Show all rows (%lld)</source>
        <translation>Показать все строки (%lld)</translation>
    </message>
    <message>
        <source>Show the rest</source>
        <translation>Показать остальное</translation>
    </message>
</context>
</TS>
