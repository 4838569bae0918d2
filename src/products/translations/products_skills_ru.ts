<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>a Mac app — the native patterns are a different set from iOS</source>
        <translation>приложение для Mac — его родные шаблоны другие, чем на iOS</translation>
    </message>
    <message>
        <source>web UI in the repository</source>
        <translation>в репозитории есть веб-интерфейс</translation>
    </message>
    <message>
        <source>there is an interface to audit and polish</source>
        <translation>есть интерфейс, который стоит проверить и отшлифовать</translation>
    </message>
    <message>
        <source>there is prose a person reads</source>
        <translation>есть текст, который читает человек</translation>
    </message>
    <message>
        <source>the look this product already wears</source>
        <translation>вид, который у этого продукта уже есть</translation>
    </message>
    <message>
        <source>two looks have been applied here — only one can be right</source>
        <translation>здесь применены два вида — правильным может быть только один</translation>
    </message>
    <message>
        <source>one of these, and only one — a brand decision, so yours</source>
        <translation>один из них, и только один — это решение о бренде, так что за вами</translation>
    </message>
</context>
</TS>
