<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>What it guarantees</source>
        <translation>Що він гарантує</translation>
    </message>
    <message>
        <source>To fix before it can run</source>
        <translation>Виправити, перш ніж він зможе працювати</translation>
    </message>
    <message>
        <source>Worth a look</source>
        <translation>Варто глянути</translation>
    </message>
    <message>
        <source>Nothing to fix. It can run.</source>
        <translation>Нічого виправляти. Він може працювати.</translation>
    </message>
    <message>
        <source>Nothing blocks it.</source>
        <translation>Ніщо його не блокує.</translation>
    </message>
    <message>
        <source>Needs</source>
        <translation>Потребує</translation>
    </message>
    <message>
        <source>About this pipeline</source>
        <translation>Про цей конвеєр</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Опис</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Назва</translation>
    </message>
    <message>
        <source>Remove this step</source>
        <translation>Вилучити цей крок</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Промпт</translation>
    </message>
    <message>
        <source>Uses the built-in prompt.</source>
        <translation>Використовує вбудований промпт.</translation>
    </message>
    <message>
        <source>Connections</source>
        <translation>З’єднання</translation>
    </message>
    <message>
        <source>Not connected yet.</source>
        <translation>Ще не з’єднано.</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>З’єднання</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Від’єднати</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Без обмежень</translation>
    </message>
</context>
</TS>
