<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Read usage again</source>
        <translation>Перечитать использование</translation>
    </message>
    <message>
        <source>Product</source>
        <translation>Продукт</translation>
    </message>
    <message>
        <source>Filter by name</source>
        <translation>Фильтр по названию</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Every project</source>
        <translation>Все проекты</translation>
    </message>
    <message>
        <source>Reading what is installed…</source>
        <translation>Читаю, что установлено…</translation>
    </message>
    <message>
        <source>No skills installed.</source>
        <translation>Навыки не установлены.</translation>
    </message>
    <message>
        <source>Orvane installs what a project turns out to need, after an audit.</source>
        <translation>Orvane устанавливает то, что окажется нужным проекту, после проверки.</translation>
    </message>
</context>
</TS>
