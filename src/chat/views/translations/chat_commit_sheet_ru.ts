<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>The first commit</source>
        <translation>Первый коммит</translation>
    </message>
    <message>
        <source>A commit in your name</source>
        <translation>Коммит от вашего имени</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Author: %@</source>
        <translation>Автор: %@</translation>
    </message>
    <message>
        <source>Git does not know who you are here: user.name and user.email are not set. Set them, or start without committing.</source>
        <translation>Git здесь не знает, кто вы: user.name и user.email не заданы. Задайте их или начните без коммита.</translation>
    </message>
    <message>
        <source>Commit message</source>
        <translation>Сообщение коммита</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Commit and start</source>
        <translation>Закоммитить и начать</translation>
    </message>
    <message>
        <source>Commit and send</source>
        <translation>Закоммитить и отправить</translation>
    </message>
    <message>
        <source>Worth a look before it goes in:</source>
        <translation>Стоит взглянуть, прежде чем это попадёт в коммит:</translation>
    </message>
    <message>
        <source>I have checked. Commit it as it is</source>
        <translation>Я проверил. Закоммитить как есть</translation>
    </message>
</context>
</TS>
