<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Add step</source>
        <translation>Добавить шаг</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Уменьшить</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Увеличить</translation>
    </message>
    <message>
        <source>Show the whole pipeline</source>
        <translation>Показать весь конвейер</translation>
    </message>
    <message>
        <source>Drag to an input to connect</source>
        <translation>Перетащите на вход, чтобы соединить</translation>
    </message>
</context>
</TS>
