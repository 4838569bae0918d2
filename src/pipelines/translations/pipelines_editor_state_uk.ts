<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Change Pipeline</source>
        <translation>Змінити конвеєр</translation>
    </message>
    <message>
        <source>the field %1 holds a control character (an invisible key such as Escape); remove it</source>
        <translation>поле %1 містить керівний символ (невидиму клавішу, як-от Escape); приберіть його</translation>
    </message>
    <message>
        <source>the field %1 holds an invisible character (%2) that changes what a reader sees; remove it</source>
        <translation>поле %1 містить невидимий символ (%2), що змінює те, що бачить читач; приберіть його</translation>
    </message>
</context>
</TS>
