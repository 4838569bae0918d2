<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>More waiting for you: %lld.</source>
        <translation>Ещё кое-что ждёт вас: %lld.</translation>
    </message>
    <message>
        <source>Orvane needs your answer</source>
        <translation>Orvane ждёт вашего ответа</translation>
    </message>
</context>
</TS>
