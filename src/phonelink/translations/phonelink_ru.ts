<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Orvane could not make its own certificate for the phone link.</source>
        <translation>Orvane не удалось создать собственный сертификат для связи с телефоном.</translation>
    </message>
    <message>
        <source>The phone link could not open a port: %@</source>
        <translation>Связь с телефоном не смогла открыть порт: %@</translation>
    </message>
    <message>
        <source>Expected hello.</source>
        <translation>Ожидалось приветствие.</translation>
    </message>
    <message>
        <source>This phone was removed on the Mac. Pair it again to use it.</source>
        <translation>Этот телефон удалён на компьютере. Чтобы пользоваться им, добавьте его снова.</translation>
    </message>
    <message>
        <source>This version of the app is too old for Orvane on your Mac. Update the app.</source>
        <translation>Эта версия приложения слишком старая для Orvane на вашем компьютере. Обновите приложение.</translation>
    </message>
    <message>
        <source>Orvane on your Mac is older than this app. Update Orvane on the Mac.</source>
        <translation>Orvane на вашем компьютере старше этого приложения. Обновите Orvane на компьютере.</translation>
    </message>
    <message>
        <source>This code has expired. Open the phone panel on your Mac for a new one.</source>
        <translation>Срок действия этого кода истёк. Откройте панель телефона на компьютере, чтобы получить новый.</translation>
    </message>
    <message>
        <source>This code was already used. Open the phone panel on your Mac for a new one.</source>
        <translation>Этот код уже использован. Откройте панель телефона на компьютере, чтобы получить новый.</translation>
    </message>
    <message>
        <source>This Mac does not recognise the phone. Pair it again.</source>
        <translation>Этот компьютер не узнаёт телефон. Добавьте его снова.</translation>
    </message>
    <message>
        <source>Pair the phone first.</source>
        <translation>Сначала добавьте телефон.</translation>
    </message>
    <message>
        <source>Orvane is starting.</source>
        <translation>Orvane запускается.</translation>
    </message>
    <message>
        <source>This is too large to send to the phone.</source>
        <translation>Это слишком велико, чтобы отправить на телефон.</translation>
    </message>
</context>
</TS>
