<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>No report for this task yet</source>
        <translation>Отчёта для этой задачи ещё нет</translation>
    </message>
</context>
</TS>
