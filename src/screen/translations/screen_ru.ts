<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>This run's budget of %@ screenshots is used up; nothing was done.</source>
        <translation>Бюджет этого запуска, %@ снимков экрана, исчерпан; ничего не сделано.</translation>
    </message>
    <message>
        <source>This run's budget of %@ actions on other applications is used up; nothing was done.</source>
        <translation>Бюджет этого запуска, %@ действий в других приложениях, исчерпан; ничего не сделано.</translation>
    </message>
</context>
</TS>
