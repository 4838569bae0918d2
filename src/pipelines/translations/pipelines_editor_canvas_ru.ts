<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Not in the engine yet</source>
        <translation>Движок пока этого не умеет</translation>
    </message>
    <message>
        <source>back · no limit</source>
        <translation>назад · без ограничений</translation>
    </message>
    <message>
        <source>back · at most %lld</source>
        <translation>назад · не более %lld</translation>
    </message>
    <message>
        <source>if passed</source>
        <translation>если пройдено</translation>
    </message>
    <message>
        <source>if sent back</source>
        <translation>если возвращено</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>да</translation>
    </message>
    <message>
        <source>no</source>
        <translation>нет</translation>
    </message>
</context>
</TS>
