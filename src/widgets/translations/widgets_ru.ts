<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Open Orvane and this fills in within minutes.</source>
        <translation>Откройте Orvane, и через несколько минут здесь появятся данные.</translation>
    </message>
    <message>
        <source>Connect to Orvane on your Mac and this fills in.</source>
        <translation>Подключитесь к Orvane на своём Mac, и здесь появятся данные.</translation>
    </message>
</context>
</TS>
