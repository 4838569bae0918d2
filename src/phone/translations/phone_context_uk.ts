<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Code</source>
        <translation>Код</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Тека</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Вебсайт</translation>
    </message>
    <message>
        <source>Integration</source>
        <translation>Інтеграція</translation>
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
        <source>This was already handled on your computer.</source>
        <translation>Це вже зроблено на вашому комп’ютері.</translation>
    </message>
    <message>
        <source>Let agents edit “%@” without asking first?</source>
        <translation>Дозволити агентам редагувати «%@», не питаючи спершу?</translation>
    </message>
</context>
</TS>
