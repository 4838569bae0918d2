<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>No report for this task yet</source>
        <translation>Звіту для цього завдання ще немає</translation>
    </message>
</context>
</TS>
