<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Mode</source>
        <translation>Режим</translation>
    </message>
    <message>
        <source>Verification</source>
        <translation>Перевірка</translation>
    </message>
    <message>
        <source>May change</source>
        <translation>Може змінювати</translation>
    </message>
    <message>
        <source>Must be true when done</source>
        <translation>Має справджуватися наприкінці</translation>
    </message>
    <message>
        <source>• %@</source>
        <translation>• %@</translation>
    </message>
    <message>
        <source>Branch</source>
        <translation>Гілка</translation>
    </message>
    <message>
        <source>%lld files · +%lld −%lld</source>
        <translation>Файлів: %lld · +%lld −%lld</translation>
    </message>
</context>
</TS>
