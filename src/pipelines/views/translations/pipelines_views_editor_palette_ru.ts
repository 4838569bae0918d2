<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Find a step</source>
        <translation>Найти шаг</translation>
    </message>
</context>
</TS>
