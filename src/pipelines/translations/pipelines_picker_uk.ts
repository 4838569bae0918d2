<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>cannot be read</source>
        <translation>не читається</translation>
    </message>
    <message>
        <source>needs fixing</source>
        <translation>треба виправити</translation>
    </message>
    <message>
        <source>switched off</source>
        <translation>вимкнено</translation>
    </message>
    <message>
        <source>Built in</source>
        <translation>Вбудовані</translation>
    </message>
    <message>
        <source>Yours</source>
        <translation>Ваші</translation>
    </message>
    <message>
        <source>This pipeline cannot run as it is. Open it to see why.</source>
        <translation>Цей конвеєр не може працювати в такому вигляді. Відкрийте його, щоб побачити чому.</translation>
    </message>
    <message>
        <source>What this chat’s messages go through</source>
        <translation>Через що проходять повідомлення цього чату</translation>
    </message>
    <message>
        <source>Open “%@”</source>
        <translation>Відкрити «%@»</translation>
    </message>
</context>
</TS>
