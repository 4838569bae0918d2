<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Diagnostics</source>
        <translation>Диагностика</translation>
    </message>
    <message>
        <source>Open in Terminal</source>
        <translation>Открыть в терминале</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>What was asked</source>
        <translation>Что просили</translation>
    </message>
    <message>
        <source>Scope the Foreman chose</source>
        <translation>Рамки, которые выбрал прораб</translation>
    </message>
    <message>
        <source>Live output</source>
        <translation>Вывод вживую</translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Изменения</translation>
    </message>
    <message>
        <source>This task no longer exists.</source>
        <translation>Этой задачи больше нет.</translation>
    </message>
    <message>
        <source>Attaching…</source>
        <translation>Подключение…</translation>
    </message>
    <message>
        <source>No output — the session may have ended; open it in a terminal.</source>
        <translation>Нет вывода — возможно, сессия завершилась; откройте её в терминале.</translation>
    </message>
</context>
</TS>
