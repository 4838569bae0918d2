<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>a Mac app — the native patterns are a different set from iOS</source>
        <translation>застосунок для Mac — його рідні шаблони інші, ніж на iOS</translation>
    </message>
    <message>
        <source>web UI in the repository</source>
        <translation>у репозиторії є вебінтерфейс</translation>
    </message>
    <message>
        <source>there is an interface to audit and polish</source>
        <translation>є інтерфейс, який варто перевірити й відшліфувати</translation>
    </message>
    <message>
        <source>there is prose a person reads</source>
        <translation>є текст, який читає людина</translation>
    </message>
    <message>
        <source>the look this product already wears</source>
        <translation>вигляд, який цей продукт уже має</translation>
    </message>
    <message>
        <source>two looks have been applied here — only one can be right</source>
        <translation>тут застосовано два вигляди — правильним може бути лише один</translation>
    </message>
    <message>
        <source>one of these, and only one — a brand decision, so yours</source>
        <translation>один із них, і лише один — це рішення про бренд, тож за вами</translation>
    </message>
</context>
</TS>
