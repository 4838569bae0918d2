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
    <message>
        <source>Open the report</source>
        <translation>Відкрити звіт</translation>
    </message>
    <message>
        <source>Everything done so far</source>
        <translation>Усе, що зроблено досі</translation>
    </message>
    <message>
        <source>Questions for you</source>
        <translation>Питання до вас</translation>
    </message>
    <message>
        <source>Latest report</source>
        <translation>Останній звіт</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Звіт</translation>
    </message>
    <message>
        <source>Open the questions</source>
        <translation>Відкрити питання</translation>
    </message>
    <message>
        <source>Create report</source>
        <translation>Створити звіт</translation>
    </message>
    <message>
        <source>It will be saved in the project’s artifacts folder and ignored by Git.</source>
        <translation>Його буде збережено в теці артефактів проєкту, і Git його не відстежуватиме.</translation>
    </message>
</context>
</TS>
