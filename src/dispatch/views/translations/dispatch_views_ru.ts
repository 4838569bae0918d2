<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Diagnostics</source>
        <translation>Диагностика</translation>
    </message>
    <message>
        <source>Open in Terminal</source>
        <translation>Открыть в терминале</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>What was asked</source>
        <translation>Что просили</translation>
    </message>
    <message>
        <source>Scope the Foreman chose</source>
        <translation>Рамки, которые выбрал прораб</translation>
    </message>
    <message>
        <source>Live output</source>
        <translation>Вывод вживую</translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Изменения</translation>
    </message>
    <message>
        <source>This task no longer exists.</source>
        <translation>Этой задачи больше нет.</translation>
    </message>
    <message>
        <source>Attaching…</source>
        <translation>Подключение…</translation>
    </message>
    <message>
        <source>No output — the session may have ended; open it in a terminal.</source>
        <translation>Нет вывода — возможно, сессия завершилась; откройте её в терминале.</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Подробности</translation>
    </message>
    <message>
        <source>Working for</source>
        <translation>Работает уже</translation>
    </message>
    <message>
        <source>Show every step</source>
        <translation>Показать все шаги</translation>
    </message>
    <message>
        <source>step %lld of %lld</source>
        <translation>шаг %lld из %lld</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Сейчас</translation>
    </message>
    <message>
        <source>What this covers · %lld steps</source>
        <translation>Что это охватывает · шагов: %lld</translation>
    </message>
    <message>
        <source>%lld</source>
        <translation>%lld</translation>
    </message>
    <message>
        <source>Urgent</source>
        <translation>Срочно</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>Приоритет</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Обычно</translation>
    </message>
    <message>
        <source>When there is room</source>
        <translation>Когда будет время</translation>
    </message>
    <message>
        <source>Clear the deadline</source>
        <translation>Убрать срок</translation>
    </message>
    <message>
        <source>Ask for changes</source>
        <translation>Попросить изменений</translation>
    </message>
    <message>
        <source>Work handed over</source>
        <translation>Работа передана</translation>
    </message>
    <message>
        <source>Understand the work</source>
        <translation>Понять работу</translation>
    </message>
    <message>
        <source>Research what is unclear</source>
        <translation>Исследовать неясное</translation>
    </message>
    <message>
        <source>Do the work</source>
        <translation>Выполнить работу</translation>
    </message>
    <message>
        <source>Check it really works</source>
        <translation>Проверить, что действительно работает</translation>
    </message>
    <message>
        <source>Independent review</source>
        <translation>Независимая проверка</translation>
    </message>
    <message>
        <source>Write the report</source>
        <translation>Написать отчёт</translation>
    </message>
</context>
</TS>
