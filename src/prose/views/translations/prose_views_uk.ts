<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Show all rows (%lld)</source>
        <translation>Показати всі рядки (%lld)</translation>
    </message>
    <message>
        <source>Show the rest</source>
        <translation>Показати решту</translation>
    </message>
</context>
</TS>
