<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message numerus="yes">
        <source>%lld more files</source>
        <translation>
            <numerusform>ще %lld файл</numerusform>
            <numerusform>ще %lld файли</numerusform>
            <numerusform>ще %lld файлів</numerusform>
        </translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Зміни</translation>
    </message>
    <message>
        <source>Added</source>
        <translation>Додано</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Змінено</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>Видалено</translation>
    </message>
    <message>
        <source>Renamed</source>
        <translation>Перейменовано</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Скопійовано</translation>
    </message>
    <message>
        <source>Untracked</source>
        <translation>Не відстежується</translation>
    </message>
    <message>
        <source>Conflict</source>
        <translation>Конфлікт</translation>
    </message>
    <message>
        <source>Type changed</source>
        <translation>Змінено тип</translation>
    </message>
    <message>
        <source>Changed</source>
        <translation>Змінено</translation>
    </message>
    <message>
        <source>Project root</source>
        <translation>Корінь проєкту</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Loading diff…</source>
        <translation>Завантаження змін…</translation>
    </message>
    <message>
        <source>No textual diff is available for this file.</source>
        <translation>Для цього файлу немає текстових змін.</translation>
    </message>
    <message>
        <source>The diff is cut short: this is only its beginning. Open the file to see all of it.</source>
        <translation>Зміни обрізано: це лише їхній початок. Відкрийте файл, щоб побачити все.</translation>
    </message>
</context>
</TS>
