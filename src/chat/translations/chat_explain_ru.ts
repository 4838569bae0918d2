<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Claude asked to be signed in again, so there is nothing to explain yet. A login happens in a terminal: claude auth login</source>
        <translation>Claude попросил войти снова, так что объяснять пока нечего. Вход выполняется в терминале: claude auth login</translation>
    </message>
    <message>
        <source>Claude did not answer. It is either signed out or out of quota — Settings → Diagnostics says which.</source>
        <translation>Claude не ответил. Либо вход истёк, либо исчерпана квота — Вид ▸ Проверить готовность… покажет, что именно.</translation>
    </message>
    <message>
        <source>A short read-only explanation of this result, in plain words. It changes nothing and does not interrupt the work.</source>
        <translation>Короткое объяснение этого результата простыми словами, только для чтения. Оно ничего не меняет и не прерывает работу.</translation>
    </message>
    <message>
        <source>A short read-only explanation of this result, written through the background you set in Settings. It changes nothing and does not interrupt the work.</source>
        <translation>Короткое объяснение этого результата, только для чтения, написанное через опыт, который вы указали в Настройках. Оно ничего не меняет и не прерывает работу.</translation>
    </message>
    <message>
        <source>In plain words.</source>
        <translation>Простыми словами.</translation>
    </message>
    <message>
        <source>Through what you already know: %@</source>
        <translation>Через то, что вы уже знаете: %@</translation>
    </message>
    <message>
        <source>There is nothing readable in this result yet.</source>
        <translation>В этом результате пока нет ничего, что можно прочитать.</translation>
    </message>
</context>
</TS>
