<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Checks</source>
        <translation>Перевірки</translation>
    </message>
    <message>
        <source>Flow</source>
        <translation>Хід роботи</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Пізніше</translation>
    </message>
    <message>
        <source>Not in the engine yet</source>
        <translation>Рушій ще цього не вміє</translation>
    </message>
    <message>
        <source>Preparation</source>
        <translation>Підготовка</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Результати</translation>
    </message>
    <message>
        <source>Skills and tools</source>
        <translation>Навички й інструменти</translation>
    </message>
    <message>
        <source>Triggers</source>
        <translation>Тригери</translation>
    </message>
    <message>
        <source>Who does the work</source>
        <translation>Хто виконує роботу</translation>
    </message>
    <message>
        <source>Cannot be read: </source>
        <translation>Не вдається прочитати: </translation>
    </message>
</context>
</TS>
