<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>cannot be read</source>
        <translation>не читается</translation>
    </message>
    <message>
        <source>needs fixing</source>
        <translation>нужно исправить</translation>
    </message>
    <message>
        <source>switched off</source>
        <translation>выключен</translation>
    </message>
    <message>
        <source>Built in</source>
        <translation>Встроенные</translation>
    </message>
    <message>
        <source>Yours</source>
        <translation>Ваши</translation>
    </message>
    <message>
        <source>This pipeline cannot run as it is. Open it to see why.</source>
        <translation>Этот конвейер не может работать в таком виде. Откройте его, чтобы увидеть почему.</translation>
    </message>
    <message>
        <source>What this chat’s messages go through</source>
        <translation>Через что проходят сообщения этого чата</translation>
    </message>
    <message>
        <source>Open “%@”</source>
        <translation>Открыть «%@»</translation>
    </message>
</context>
</TS>
