<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Find a step</source>
        <translation>Знайти крок</translation>
    </message>
</context>
</TS>
