<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Add step</source>
        <translation>Додати крок</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Зменшити</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Збільшити</translation>
    </message>
    <message>
        <source>Show the whole pipeline</source>
        <translation>Показати весь конвеєр</translation>
    </message>
    <message>
        <source>Drag to an input to connect</source>
        <translation>Перетягніть на вхід, щоб з’єднати</translation>
    </message>
</context>
</TS>
