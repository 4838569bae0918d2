<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Queued up</source>
        <translation>У черзі</translation>
    </message>
    <message>
        <source>Return this chat to the list and write in it again</source>
        <translation>Повернути цей чат до списку й знову писати в ньому</translation>
    </message>
    <message>
        <source>This chat is archived</source>
        <translation>Цей чат в архіві</translation>
    </message>
    <message>
        <source>Unarchive</source>
        <translation>Повернути з архіву</translation>
    </message>
    <message>
        <source>Work stopped: %@</source>
        <translation>Роботу зупинено: %@</translation>
    </message>
    <message>
        <source>You can read it. Unarchive it to write here again.</source>
        <translation>Його можна читати. Поверніть його з архіву, щоб знову писати тут.</translation>
    </message>
</context>
</TS>
