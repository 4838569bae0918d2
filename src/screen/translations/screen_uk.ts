<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>This run's budget of %@ screenshots is used up; nothing was done.</source>
        <translation>Бюджет цього запуску, %@ знімків екрана, вичерпано; нічого не зроблено.</translation>
    </message>
    <message>
        <source>This run's budget of %@ actions on other applications is used up; nothing was done.</source>
        <translation>Бюджет цього запуску, %@ дій в інших застосунках, вичерпано; нічого не зроблено.</translation>
    </message>
</context>
</TS>
