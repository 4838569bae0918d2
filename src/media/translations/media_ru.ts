<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Preparing the dictation model</source>
        <translation>Готовлю модель диктовки</translation>
    </message>
    <message>
        <source>Fetching the dictation model — once only</source>
        <translation>Загружаю модель диктовки — только один раз</translation>
    </message>
    <message>
        <source>file</source>
        <translation>файл</translation>
    </message>
</context>
</TS>
