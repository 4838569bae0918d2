<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Today</source>
        <translation>Сьогодні</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Учора</translation>
    </message>
    <message>
        <source>now</source>
        <translation>зараз</translation>
    </message>
    <message>
        <source>resetting…</source>
        <translation>оновлюється…</translation>
    </message>
    <message>
        <source>resets in %@</source>
        <translation>оновиться через %@</translation>
    </message>
</context>
</TS>
