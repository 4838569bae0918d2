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
        <source>Try again</source>
        <translation>Попробовать ещё раз</translation>
    </message>
    <message>
        <source>Open in your browser</source>
        <translation>Открыть в вашем браузере</translation>
    </message>
    <message>
        <source>This page did not load</source>
        <translation>Эта страница не загрузилась</translation>
    </message>
    <message>
        <source>The page did not answer in time</source>
        <translation>Страница не ответила вовремя</translation>
    </message>
    <message>
        <source>Only web addresses open here</source>
        <translation>Здесь открываются только веб-адреса</translation>
    </message>
</context>
</TS>
