<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>The pipeline is written into a new folder named after it.</source>
        <translation>Конвейер записывается в новую папку с его названием.</translation>
    </message>
    <message>
        <source>Export here</source>
        <translation>Экспортировать сюда</translation>
    </message>
</context>
</TS>
