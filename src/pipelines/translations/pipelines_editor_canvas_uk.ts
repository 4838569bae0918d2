<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Not in the engine yet</source>
        <translation>Рушій ще цього не вміє</translation>
    </message>
    <message>
        <source>back · no limit</source>
        <translation>назад · без обмежень</translation>
    </message>
    <message>
        <source>back · at most %lld</source>
        <translation>назад · не більше %lld</translation>
    </message>
    <message>
        <source>if passed</source>
        <translation>якщо пройдено</translation>
    </message>
    <message>
        <source>if sent back</source>
        <translation>якщо повернуто</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>так</translation>
    </message>
    <message>
        <source>no</source>
        <translation>ні</translation>
    </message>
</context>
</TS>
