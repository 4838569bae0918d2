<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Pipeline</source>
        <translation>Конвеєр</translation>
    </message>
    <message>
        <source>All pipelines</source>
        <translation>Усі конвеєри</translation>
    </message>
    <message>
        <source>Built in</source>
        <translation>Вбудовані</translation>
    </message>
    <message>
        <source>Yours</source>
        <translation>Ваші</translation>
    </message>
</context>
</TS>
