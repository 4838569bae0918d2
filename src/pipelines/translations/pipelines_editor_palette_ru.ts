<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Checks</source>
        <translation>Проверки</translation>
    </message>
    <message>
        <source>Flow</source>
        <translation>Ход работы</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Позже</translation>
    </message>
    <message>
        <source>Not in the engine yet</source>
        <translation>Движок пока этого не умеет</translation>
    </message>
    <message>
        <source>Preparation</source>
        <translation>Подготовка</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Результаты</translation>
    </message>
    <message>
        <source>Skills and tools</source>
        <translation>Навыки и инструменты</translation>
    </message>
    <message>
        <source>Triggers</source>
        <translation>Триггеры</translation>
    </message>
    <message>
        <source>Who does the work</source>
        <translation>Кто выполняет работу</translation>
    </message>
    <message>
        <source>Cannot be read: </source>
        <translation>Не удаётся прочитать: </translation>
    </message>
</context>
</TS>
