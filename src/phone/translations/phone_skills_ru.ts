<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Update</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>It is deleted from disk. Installing it again goes through the audit like any new skill.</source>
        <translation>Он будет удалён с диска. Повторная установка пройдёт проверку, как для любого нового навыка.</translation>
    </message>
</context>
</TS>
