<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Change Pipeline</source>
        <translation>Изменить конвейер</translation>
    </message>
    <message>
        <source>the field %1 holds a control character (an invisible key such as Escape); remove it</source>
        <translation>поле %1 содержит управляющий символ (невидимую клавишу, например Escape); уберите его</translation>
    </message>
    <message>
        <source>the field %1 holds an invisible character (%2) that changes what a reader sees; remove it</source>
        <translation>поле %1 содержит невидимый символ (%2), который меняет то, что видит читатель; уберите его</translation>
    </message>
</context>
</TS>
