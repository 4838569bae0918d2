<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Describe what you want, and Orvane changes the pipeline.</source>
        <translation>Опишіть, чого хочете, і Orvane змінить конвеєр.</translation>
    </message>
    <message>
        <source>This one is built in, so a change you accept becomes a new pipeline of yours.</source>
        <translation>Цей конвеєр вбудований, тож прийнята зміна стане вашим новим конвеєром.</translation>
    </message>
    <message>
        <source>You see every change before it is made, and Undo takes it back.</source>
        <translation>Ви бачите кожну зміну до того, як її внесено, а «Скасувати дію» повертає все назад.</translation>
    </message>
    <message>
        <source>Make Codex review the research report, two rounds at most</source>
        <translation>Нехай Codex перевіряє звіт дослідження, щонайбільше два кола</translation>
    </message>
    <message>
        <source>Require the minimalist-ui skill before the work is accepted</source>
        <translation>Вимагай навичку minimalist-ui, перш ніж роботу буде прийнято</translation>
    </message>
    <message>
        <source>Skip the independent positions; I want it fast</source>
        <translation>Пропусти незалежні позиції; мені треба швидко</translation>
    </message>
    <message>
        <source>Working out the change…</source>
        <translation>Готую зміну…</translation>
    </message>
    <message>
        <source>Apply as a new pipeline</source>
        <translation>Застосувати як новий конвеєр</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Застосувати</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Відкинути</translation>
    </message>
    <message>
        <source>Applied</source>
        <translation>Застосовано</translation>
    </message>
    <message>
        <source>Discarded</source>
        <translation>Відкинуто</translation>
    </message>
    <message>
        <source>Replaced by the proposal below</source>
        <translation>Замінено пропозицією нижче</translation>
    </message>
    <message>
        <source>What should change?</source>
        <translation>Що змінити?</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Надіслати</translation>
    </message>
</context>
</TS>
