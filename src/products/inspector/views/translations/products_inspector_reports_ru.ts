<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Verification</source>
        <translation>Проверка</translation>
    </message>
    <message>
        <source>All checks passed</source>
        <translation>Все проверки пройдены</translation>
    </message>
    <message>
        <source>Checks need attention</source>
        <translation>Проверки требуют внимания</translation>
    </message>
    <message>
        <source>Checks are inconclusive</source>
        <translation>Проверки не дали определённого результата</translation>
    </message>
    <message>
        <source>Checks were skipped</source>
        <translation>Проверки пропущены</translation>
    </message>
    <message>
        <source>Verification result</source>
        <translation>Результат проверки</translation>
    </message>
    <message>
        <source>Reports</source>
        <translation>Отчёты</translation>
    </message>
    <message>
        <source>The chat has finished work that no report covers yet.</source>
        <translation>Чат завершил работу, которую ещё не охватывает ни один отчёт.</translation>
    </message>
    <message>
        <source>Create report</source>
        <translation>Создать отчёт</translation>
    </message>
    <message>
        <source>Preparing…</source>
        <translation>Готовим…</translation>
    </message>
    <message>
        <source>It will be saved in the project’s artifacts folder and ignored by Git.</source>
        <translation>Он будет сохранён в папке артефактов проекта, и Git не будет его отслеживать.</translation>
    </message>
    <message>
        <source>Questions for you</source>
        <translation>Вопросы к вам</translation>
    </message>
    <message>
        <source>Latest report</source>
        <translation>Последний отчёт</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Отчёт</translation>
    </message>
    <message>
        <source>Instructions</source>
        <translation>Инструкции</translation>
    </message>
    <message>
        <source>Open the report</source>
        <translation>Открыть отчёт</translation>
    </message>
</context>
</TS>
