<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Подробности</translation>
    </message>
    <message>
        <source>Hide details</source>
        <translation>Скрыть подробности</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Скопировано</translation>
    </message>
    <message>
        <source>Copy the whole message, details included</source>
        <translation>Скопировать всё сообщение вместе с подробностями</translation>
    </message>
    <message>
        <source>%lld times</source>
        <translation>Раз: %lld</translation>
    </message>
    <message>
        <source>any moment now</source>
        <translation>вот-вот</translation>
    </message>
    <message>
        <source>Access</source>
        <translation>Доступ</translation>
    </message>
    <message>
        <source>Can edit</source>
        <translation>Можно редактировать</translation>
    </message>
    <message>
        <source>Ask before editing</source>
        <translation>Спрашивать перед редактированием</translation>
    </message>
    <message>
        <source>Ask before editing — click to change</source>
        <translation>Спрашивать перед редактированием — нажмите, чтобы изменить</translation>
    </message>
    <message>
        <source>Can edit — click to change</source>
        <translation>Можно редактировать — нажмите, чтобы изменить</translation>
    </message>
    <message>
        <source>Newest of each</source>
        <translation>Новейшая из каждой</translation>
    </message>
    <message>
        <source>A fixed version</source>
        <translation>Определённая версия</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Автоматически</translation>
    </message>
    <message>
        <source>Fable</source>
        <translation>Fable</translation>
    </message>
    <message>
        <source>Opus</source>
        <translation>Opus</translation>
    </message>
    <message>
        <source>Sonnet</source>
        <translation>Sonnet</translation>
    </message>
    <message>
        <source>Haiku</source>
        <translation>Haiku</translation>
    </message>
    <message>
        <source>Show the run</source>
        <translation>Показать выполнение</translation>
    </message>
    <message>
        <source>Every step of this run, in the right panel</source>
        <translation>Все шаги этого выполнения — на правой панели</translation>
    </message>
</context>
</TS>
