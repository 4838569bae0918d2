<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>The pipeline is written into a new folder named after it.</source>
        <translation>Конвеєр записується в нову теку з його назвою.</translation>
    </message>
    <message>
        <source>Export here</source>
        <translation>Експортувати сюди</translation>
    </message>
</context>
</TS>
