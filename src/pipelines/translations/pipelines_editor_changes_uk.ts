<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>New description</source>
        <translation>Новий опис</translation>
    </message>
    <message>
        <source>the kind of step</source>
        <translation>вид кроку</translation>
    </message>
    <message>
        <source>the name</source>
        <translation>назва</translation>
    </message>
    <message>
        <source>the prompt</source>
        <translation>промпт</translation>
    </message>
    <message>
        <source>the settings</source>
        <translation>налаштування</translation>
    </message>
    <message>
        <source>Other changes</source>
        <translation>Інші зміни</translation>
    </message>
    <message>
        <source>no limit</source>
        <translation>без обмежень</translation>
    </message>
</context>
</TS>
