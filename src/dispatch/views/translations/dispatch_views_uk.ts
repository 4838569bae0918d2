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
    <message>
        <source>Details</source>
        <translation>Подробиці</translation>
    </message>
    <message>
        <source>Working for</source>
        <translation>Працює вже</translation>
    </message>
    <message>
        <source>Show every step</source>
        <translation>Показати всі кроки</translation>
    </message>
    <message>
        <source>step %lld of %lld</source>
        <translation>крок %lld із %lld</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Зараз</translation>
    </message>
    <message>
        <source>What this covers · %lld steps</source>
        <translation>Що це охоплює · кроків: %lld</translation>
    </message>
    <message>
        <source>%lld</source>
        <translation>%lld</translation>
    </message>
    <message>
        <source>Urgent</source>
        <translation>Терміново</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>Пріоритет</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Звичайно</translation>
    </message>
    <message>
        <source>When there is room</source>
        <translation>Коли буде час</translation>
    </message>
    <message>
        <source>Clear the deadline</source>
        <translation>Прибрати термін</translation>
    </message>
    <message>
        <source>Ask for changes</source>
        <translation>Попросити змін</translation>
    </message>
    <message>
        <source>Work handed over</source>
        <translation>Роботу передано</translation>
    </message>
    <message>
        <source>Understand the work</source>
        <translation>Зрозуміти роботу</translation>
    </message>
    <message>
        <source>Research what is unclear</source>
        <translation>Дослідити незрозуміле</translation>
    </message>
    <message>
        <source>Do the work</source>
        <translation>Виконати роботу</translation>
    </message>
    <message>
        <source>Check it really works</source>
        <translation>Перевірити, що справді працює</translation>
    </message>
    <message>
        <source>Independent review</source>
        <translation>Незалежна перевірка</translation>
    </message>
    <message>
        <source>Write the report</source>
        <translation>Написати звіт</translation>
    </message>
</context>
</TS>
