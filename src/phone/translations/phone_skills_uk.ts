<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Update</source>
        <translation>Оновити</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Видалити</translation>
    </message>
    <message>
        <source>It is deleted from disk. Installing it again goes through the audit like any new skill.</source>
        <translation>Її буде видалено з диска. Повторне встановлення пройде перевірку, як для будь-якої нової навички.</translation>
    </message>
</context>
</TS>
