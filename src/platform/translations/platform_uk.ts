<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>More waiting for you: %lld.</source>
        <translation>Ще дещо чекає на вас: %lld.</translation>
    </message>
    <message>
        <source>Orvane needs your answer</source>
        <translation>Orvane чекає на вашу відповідь</translation>
    </message>
</context>
</TS>
