<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Today</source>
        <translation>Сегодня</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Вчера</translation>
    </message>
    <message>
        <source>now</source>
        <translation>сейчас</translation>
    </message>
    <message>
        <source>resetting…</source>
        <translation>обновляется…</translation>
    </message>
    <message>
        <source>resets in %@</source>
        <translation>обновится через %@</translation>
    </message>
    <message>
        <source>never reached the worker</source>
        <translation>так и не дошло до исполнителя</translation>
    </message>
    <message>
        <source>This message never reached the worker — the run it was queued in is gone. Send it again: “%@”</source>
        <translation>Это сообщение так и не дошло до исполнителя — запуска, в очереди которого оно ждало, больше нет. Отправьте его снова: “%@”</translation>
    </message>
</context>
</TS>
