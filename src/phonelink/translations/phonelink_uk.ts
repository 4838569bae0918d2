<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Orvane could not make its own certificate for the phone link.</source>
        <translation>Orvane не вдалося створити власний сертифікат для зв’язку з телефоном.</translation>
    </message>
    <message>
        <source>The phone link could not open a port: %@</source>
        <translation>Зв’язок із телефоном не зміг відкрити порт: %@</translation>
    </message>
    <message>
        <source>Expected hello.</source>
        <translation>Очікувалося привітання.</translation>
    </message>
    <message>
        <source>This phone was removed on the Mac. Pair it again to use it.</source>
        <translation>Цей телефон вилучено на комп’ютері. Щоб користуватися ним, додайте його знову.</translation>
    </message>
    <message>
        <source>This version of the app is too old for Orvane on your Mac. Update the app.</source>
        <translation>Ця версія застосунку застара для Orvane на вашому комп’ютері. Оновіть застосунок.</translation>
    </message>
    <message>
        <source>Orvane on your Mac is older than this app. Update Orvane on the Mac.</source>
        <translation>Orvane на вашому комп’ютері старіший за цей застосунок. Оновіть Orvane на комп’ютері.</translation>
    </message>
    <message>
        <source>This code has expired. Open the phone panel on your Mac for a new one.</source>
        <translation>Строк дії цього коду минув. Відкрийте панель телефону на комп’ютері, щоб отримати новий.</translation>
    </message>
    <message>
        <source>This code was already used. Open the phone panel on your Mac for a new one.</source>
        <translation>Цей код уже використано. Відкрийте панель телефону на комп’ютері, щоб отримати новий.</translation>
    </message>
    <message>
        <source>This Mac does not recognise the phone. Pair it again.</source>
        <translation>Цей комп’ютер не впізнає телефон. Додайте його знову.</translation>
    </message>
    <message>
        <source>Pair the phone first.</source>
        <translation>Спершу додайте телефон.</translation>
    </message>
    <message>
        <source>Orvane is starting.</source>
        <translation>Orvane запускається.</translation>
    </message>
    <message>
        <source>This is too large to send to the phone.</source>
        <translation>Це завелике, щоб надіслати на телефон.</translation>
    </message>
</context>
</TS>
