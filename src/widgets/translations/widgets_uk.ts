<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Open Orvane and this fills in within minutes.</source>
        <translation>Відкрийте Orvane, і за кілька хвилин тут з’являться дані.</translation>
    </message>
    <message>
        <source>Connect to Orvane on your Mac and this fills in.</source>
        <translation>Під’єднайтеся до Orvane на своєму Mac, і тут з’являться дані.</translation>
    </message>
</context>
</TS>
