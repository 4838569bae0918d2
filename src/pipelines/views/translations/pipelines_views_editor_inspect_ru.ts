<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>What it guarantees</source>
        <translation>Что он гарантирует</translation>
    </message>
    <message>
        <source>To fix before it can run</source>
        <translation>Исправить, прежде чем он сможет работать</translation>
    </message>
    <message>
        <source>Worth a look</source>
        <translation>Стоит взглянуть</translation>
    </message>
    <message>
        <source>Nothing to fix. It can run.</source>
        <translation>Исправлять нечего. Он может работать.</translation>
    </message>
    <message>
        <source>Nothing blocks it.</source>
        <translation>Ничто его не блокирует.</translation>
    </message>
    <message>
        <source>Needs</source>
        <translation>Требует</translation>
    </message>
    <message>
        <source>About this pipeline</source>
        <translation>Об этом конвейере</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Remove this step</source>
        <translation>Удалить этот шаг</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Промпт</translation>
    </message>
    <message>
        <source>Uses the built-in prompt.</source>
        <translation>Использует встроенный промпт.</translation>
    </message>
    <message>
        <source>Connections</source>
        <translation>Соединения</translation>
    </message>
    <message>
        <source>Not connected yet.</source>
        <translation>Пока не соединён.</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Соединение</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Отключить</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Без ограничений</translation>
    </message>
</context>
</TS>
