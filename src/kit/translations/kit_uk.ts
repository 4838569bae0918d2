<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Close</source>
        <translation>Закрити</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Подробиці</translation>
    </message>
    <message>
        <source>Hide details</source>
        <translation>Сховати подробиці</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копіювати</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Скопійовано</translation>
    </message>
    <message>
        <source>Copy the whole message, details included</source>
        <translation>Скопіювати все повідомлення разом із подробицями</translation>
    </message>
    <message>
        <source>%lld times</source>
        <translation>Разів: %lld</translation>
    </message>
    <message>
        <source>any moment now</source>
        <translation>ось-ось</translation>
    </message>
    <message>
        <source>Access</source>
        <translation>Доступ</translation>
    </message>
    <message>
        <source>Can edit</source>
        <translation>Можна редагувати</translation>
    </message>
    <message>
        <source>Ask before editing</source>
        <translation>Питати перед редагуванням</translation>
    </message>
    <message>
        <source>Ask before editing — click to change</source>
        <translation>Питати перед редагуванням — натисніть, щоб змінити</translation>
    </message>
    <message>
        <source>Can edit — click to change</source>
        <translation>Можна редагувати — натисніть, щоб змінити</translation>
    </message>
    <message>
        <source>Newest of each</source>
        <translation>Найновіша з кожної</translation>
    </message>
    <message>
        <source>A fixed version</source>
        <translation>Певна версія</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Автоматично</translation>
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
        <translation>Показати виконання</translation>
    </message>
    <message>
        <source>Every step of this run, in the right panel</source>
        <translation>Усі кроки цього виконання — на правій панелі</translation>
    </message>
</context>
</TS>
