<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Mode</source>
        <translation>Режим</translation>
    </message>
    <message>
        <source>Verification</source>
        <translation>Проверка</translation>
    </message>
    <message>
        <source>May change</source>
        <translation>Может менять</translation>
    </message>
    <message>
        <source>Must be true when done</source>
        <translation>Должно выполняться в конце</translation>
    </message>
    <message>
        <source>• %@</source>
        <translation>• %@</translation>
    </message>
    <message>
        <source>Branch</source>
        <translation>Ветка</translation>
    </message>
    <message>
        <source>%lld files · +%lld −%lld</source>
        <translation>Файлов: %lld · +%lld −%lld</translation>
    </message>
</context>
</TS>
