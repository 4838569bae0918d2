<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Finished with changes. They wait in their copy for you.</source>
        <translation>Завершено зі змінами. Вони чекають на вас у своїй копії.</translation>
    </message>
    <message>
        <source>Finished with a report.</source>
        <translation>Завершено зі звітом.</translation>
    </message>
    <message>
        <source>Finished, but the review could not be completed.</source>
        <translation>Завершено, але перевірку не вдалося довести до кінця.</translation>
    </message>
    <message>
        <source>Needs your answer.</source>
        <translation>Потрібна ваша відповідь.</translation>
    </message>
    <message>
        <source>The run failed.</source>
        <translation>Запуск не вдався.</translation>
    </message>
    <message>
        <source>Scheduled run · %@</source>
        <translation>Запуск за розкладом · %@</translation>
    </message>
    <message>
        <source>Catching up the run due %@ — the Mac was asleep or Orvane was closed</source>
        <translation>Наздоганяємо запуск, що мав відбутися %@, — комп’ютер спав або Orvane був закритий</translation>
    </message>
    <message>
        <source>Started by hand · %@</source>
        <translation>Запущено вручну · %@</translation>
    </message>
    <message>
        <source>%lld new since the last run:</source>
        <translation>Нового з минулого запуску: %lld</translation>
    </message>
    <message>
        <source>%lld events since the last run:</source>
        <translation>Подій з минулого запуску: %lld</translation>
    </message>
    <message>
        <source>and %lld more</source>
        <translation>і ще %lld</translation>
    </message>
</context>
</TS>
