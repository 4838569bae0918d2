<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>It said it made changes, but its copy holds none. Look at what it wrote before you rely on it.</source>
        <translation>Він сказав, що вніс зміни, але в його копії їх немає. Перегляньте, що він написав, перш ніж на це покладатися.</translation>
    </message>
    <message>
        <source>Its copy is gone, so what it did cannot be read. Nothing reached your folder.</source>
        <translation>Його копії більше немає, тож прочитати, що він зробив, не можна. До вашої папки нічого не потрапило.</translation>
    </message>
    <message>
        <source>git could not read its copy, so what it did is not known. The copy is kept as it is.</source>
        <translation>git не зміг прочитати його копію, тож невідомо, що він зробив. Копію залишено як є.</translation>
    </message>
    <message>
        <source>It is still working. Wait for it to finish.</source>
        <translation>Він ще працює. Зачекайте, поки він закінчить.</translation>
    </message>
    <message>
        <source>You stopped this run.</source>
        <translation>Ви зупинили цей запуск.</translation>
    </message>
    <message>
        <source>Its conversation is gone.</source>
        <translation>Його розмови більше немає.</translation>
    </message>
    <message>
        <source>It stopped responding, and the engine gave up on it.</source>
        <translation>Він перестав відповідати, і рушій від нього відмовився.</translation>
    </message>
    <message>
        <source>The run stopped without saying how it ended.</source>
        <translation>Запуск зупинився, не сказавши, чим закінчився.</translation>
    </message>
    <message>
        <source>Automation</source>
        <translation>Автоматизація</translation>
    </message>
    <message>
        <source>It left its branch %@: HEAD is at %@, with %lld commits the branch does not have and %lld files not committed. Nothing was handed over or thrown away — look at the copy in %@.</source>
        <translation>Він залишив свою гілку %@: HEAD на %@, з %lld комітами, яких у гілці немає, і %lld незакоміченими файлами. Нічого не передано й не викинуто — перегляньте копію в %@.</translation>
    </message>
    <message>
        <source>A newer run of «%@» needed the folder, so this run's session was let go. Your question here still waits: answer it once that run has finished, and the conversation goes on where it stopped.</source>
        <translation>Новішому запуску «%@» знадобилася папка, тож сеанс цього запуску відпущено. Ваше питання тут і далі чекає: дайте відповідь, коли той запуск завершиться, і розмова продовжиться з того місця, де зупинилася.</translation>
    </message>
</context>
</TS>
