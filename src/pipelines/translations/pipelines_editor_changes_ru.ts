<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>New description</source>
        <translation>Новое описание</translation>
    </message>
    <message>
        <source>the kind of step</source>
        <translation>тип шага</translation>
    </message>
    <message>
        <source>the name</source>
        <translation>название</translation>
    </message>
    <message>
        <source>the prompt</source>
        <translation>промпт</translation>
    </message>
    <message>
        <source>the settings</source>
        <translation>настройки</translation>
    </message>
    <message>
        <source>Other changes</source>
        <translation>Другие изменения</translation>
    </message>
    <message>
        <source>no limit</source>
        <translation>без ограничений</translation>
    </message>
</context>
</TS>
