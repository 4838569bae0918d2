<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>The first commit</source>
        <translation>Перший коміт</translation>
    </message>
    <message>
        <source>A commit in your name</source>
        <translation>Коміт від вашого імені</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрити</translation>
    </message>
    <message>
        <source>Author: %@</source>
        <translation>Автор: %@</translation>
    </message>
    <message>
        <source>Git does not know who you are here: user.name and user.email are not set. Set them, or start without committing.</source>
        <translation>Git тут не знає, хто ви: user.name і user.email не задано. Задайте їх або почніть без коміту.</translation>
    </message>
    <message>
        <source>Commit message</source>
        <translation>Повідомлення коміту</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>Commit and start</source>
        <translation>Закомітити й почати</translation>
    </message>
    <message>
        <source>Commit and send</source>
        <translation>Закомітити й надіслати</translation>
    </message>
    <message>
        <source>Worth a look before it goes in:</source>
        <translation>Варто глянути, перш ніж це потрапить у коміт:</translation>
    </message>
    <message>
        <source>I have checked. Commit it as it is</source>
        <translation>Я перевірив. Закомітити як є</translation>
    </message>
</context>
</TS>
