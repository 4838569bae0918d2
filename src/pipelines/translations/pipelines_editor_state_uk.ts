<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Change Pipeline</source>
        <translation>Змінити конвеєр</translation>
    </message>
</context>
</TS>
