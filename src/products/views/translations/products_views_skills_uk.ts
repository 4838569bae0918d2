<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Read usage again</source>
        <translation>Перечитати використання</translation>
    </message>
    <message>
        <source>Product</source>
        <translation>Продукт</translation>
    </message>
    <message>
        <source>Filter by name</source>
        <translation>Фільтр за назвою</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистити</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрити</translation>
    </message>
    <message>
        <source>Every project</source>
        <translation>Усі проєкти</translation>
    </message>
    <message>
        <source>Reading what is installed…</source>
        <translation>Читаю, що встановлено…</translation>
    </message>
    <message>
        <source>No skills installed.</source>
        <translation>Навичок не встановлено.</translation>
    </message>
    <message>
        <source>Orvane installs what a project turns out to need, after an audit.</source>
        <translation>Orvane встановлює те, що виявиться потрібним проєкту, після перевірки.</translation>
    </message>
</context>
</TS>
