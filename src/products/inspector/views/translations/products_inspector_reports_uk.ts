<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Verification</source>
        <translation>Перевірка</translation>
    </message>
    <message>
        <source>All checks passed</source>
        <translation>Усі перевірки пройдено</translation>
    </message>
    <message>
        <source>Checks need attention</source>
        <translation>Перевірки потребують уваги</translation>
    </message>
    <message>
        <source>Checks are inconclusive</source>
        <translation>Перевірки не дали певного результату</translation>
    </message>
    <message>
        <source>Checks were skipped</source>
        <translation>Перевірки пропущено</translation>
    </message>
    <message>
        <source>Verification result</source>
        <translation>Результат перевірки</translation>
    </message>
    <message>
        <source>Reports</source>
        <translation>Звіти</translation>
    </message>
    <message>
        <source>The chat has finished work that no report covers yet.</source>
        <translation>Чат завершив роботу, якої ще не охоплює жоден звіт.</translation>
    </message>
    <message>
        <source>Create report</source>
        <translation>Створити звіт</translation>
    </message>
    <message>
        <source>Preparing…</source>
        <translation>Готуємо…</translation>
    </message>
    <message>
        <source>It will be saved in the project’s artifacts folder and ignored by Git.</source>
        <translation>Його буде збережено в теці артефактів проєкту, і Git його не відстежуватиме.</translation>
    </message>
    <message>
        <source>Questions for you</source>
        <translation>Питання до вас</translation>
    </message>
    <message>
        <source>Latest report</source>
        <translation>Останній звіт</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Звіт</translation>
    </message>
    <message>
        <source>Instructions</source>
        <translation>Інструкції</translation>
    </message>
    <message>
        <source>Open the report</source>
        <translation>Відкрити звіт</translation>
    </message>
</context>
</TS>
