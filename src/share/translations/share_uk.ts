<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Orvane could not open a port for links to the phone.</source>
        <translation>Orvane не вдалося відкрити порт для посилань на телефон.</translation>
    </message>
    <message>
        <source>That address is not a valid one.</source>
        <translation>Ця адреса недійсна.</translation>
    </message>
    <message>
        <source>Nothing is shared at this address. A link from Orvane opens what it was made for.</source>
        <translation>За цією адресою нічого не поширено. Посилання з Orvane відкриває те, для чого його створено.</translation>
    </message>
    <message>
        <source>This link was removed in Orvane, or never existed.</source>
        <translation>Це посилання вилучено в Orvane або його ніколи не було.</translation>
    </message>
    <message>
        <source>Nothing is shared at this address.</source>
        <translation>За цією адресою нічого не поширено.</translation>
    </message>
    <message>
        <source>This link opens one file only.</source>
        <translation>Це посилання відкриває лише один файл.</translation>
    </message>
    <message>
        <source>That file is not there any more. It may have been moved or deleted on this computer.</source>
        <translation>Цього файлу там уже немає. Можливо, його перемістили або видалили на комп’ютері.</translation>
    </message>
    <message>
        <source>Only reading is allowed here.</source>
        <translation>Тут дозволено лише читання.</translation>
    </message>
    <message>
        <source>This address is not one Orvane answers to.</source>
        <translation>Orvane не відповідає на цю адресу.</translation>
    </message>
</context>
</TS>
