<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Today</source>
        <translation>Сьогодні</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Учора</translation>
    </message>
    <message>
        <source>now</source>
        <translation>зараз</translation>
    </message>
    <message>
        <source>resetting…</source>
        <translation>оновлюється…</translation>
    </message>
    <message>
        <source>resets in %@</source>
        <translation>оновиться через %@</translation>
    </message>
    <message>
        <source>never reached the worker</source>
        <translation>так і не дійшло до виконавця</translation>
    </message>
    <message>
        <source>This message never reached the worker — the run it was queued in is gone. Send it again: “%@”</source>
        <translation>Це повідомлення так і не дійшло до виконавця — запуску, у черзі якого воно чекало, вже немає. Надішліть його знову: “%@”</translation>
    </message>
</context>
</TS>
