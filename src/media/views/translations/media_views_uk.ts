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
        <source>Try again</source>
        <translation>Спробувати ще раз</translation>
    </message>
    <message>
        <source>Open in your browser</source>
        <translation>Відкрити у вашому браузері</translation>
    </message>
    <message>
        <source>This page did not load</source>
        <translation>Ця сторінка не завантажилася</translation>
    </message>
    <message>
        <source>The page did not answer in time</source>
        <translation>Сторінка не відповіла вчасно</translation>
    </message>
    <message>
        <source>Only web addresses open here</source>
        <translation>Тут відкриваються лише вебадреси</translation>
    </message>
</context>
</TS>
