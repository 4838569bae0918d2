<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Diagnostics</source>
        <translation>Діагностика</translation>
    </message>
    <message>
        <source>Open in Terminal</source>
        <translation>Відкрити в терміналі</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрити</translation>
    </message>
    <message>
        <source>What was asked</source>
        <translation>Що просили</translation>
    </message>
    <message>
        <source>Scope the Foreman chose</source>
        <translation>Межі, які обрав виконроб</translation>
    </message>
    <message>
        <source>Live output</source>
        <translation>Вивід наживо</translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Зміни</translation>
    </message>
    <message>
        <source>This task no longer exists.</source>
        <translation>Цього завдання вже немає.</translation>
    </message>
    <message>
        <source>Attaching…</source>
        <translation>Підключення…</translation>
    </message>
    <message>
        <source>No output — the session may have ended; open it in a terminal.</source>
        <translation>Нічого не виведено — можливо, сесія завершилася; відкрийте її в терміналі.</translation>
    </message>
</context>
</TS>
