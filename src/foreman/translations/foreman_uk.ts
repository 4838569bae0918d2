<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>The foreman could not be started.</source>
        <translation>Бригадира не вдалося запустити.</translation>
    </message>
    <message>
        <source>it stopped without saying why</source>
        <translation>вона зупинилась, не сказавши чому</translation>
    </message>
    <message>
        <source>The foreman's session ended (%@).</source>
        <translation>Сесія бригадира завершилась (%@).</translation>
    </message>
    <message>
        <source>He went quiet and stopped answering.</source>
        <translation>Він замовк і перестав відповідати.</translation>
    </message>
    <message>
        <source>The session was stopped.</source>
        <translation>Сесію зупинено.</translation>
    </message>
    <message>
        <source>I stopped my own session: it came up with access it was not given (%@). Say it again and I will answer from what I already know.</source>
        <translation>Я зупинив власну сесію: вона піднялась із доступом, якого їй не давали (%@). Скажи ще раз, і я відповім з того, що вже знаю.</translation>
    </message>
</context>
</TS>
