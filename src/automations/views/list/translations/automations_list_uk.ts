<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>A report, and a small fix when one is clear</source>
        <translation>Звіт і невелике виправлення, коли воно очевидне</translation>
    </message>
    <message>
        <source>Automations</source>
        <translation>Автоматизації</translation>
    </message>
    <message>
        <source>Checked %@</source>
        <translation>Перевірено %@</translation>
    </message>
    <message>
        <source>Could not check</source>
        <translation>Не вдалося перевірити</translation>
    </message>
    <message>
        <source>Describe a job once. Orvane runs it on a schedule, when something changes, or when something happens on this Mac — each run in its own copy of the folder, so nothing reaches your branch until you merge it.</source>
        <translation>Опишіть завдання один раз. Orvane виконуватиме його за розкладом, коли щось змінюється або коли щось стається на цьому комп’ютері — кожен запуск у власній копії папки, тож ніщо не потрапить у вашу гілку, доки ви її не об’єднаєте.</translation>
    </message>
    <message>
        <source>Each run works in its own copy</source>
        <translation>Кожен запуск працює у власній копії</translation>
    </message>
    <message>
        <source>Leaves a report, changes nothing</source>
        <translation>Залишає звіт, нічого не змінює</translation>
    </message>
    <message>
        <source>New automation</source>
        <translation>Нова автоматизація</translation>
    </message>
    <message>
        <source>New automation for this product</source>
        <translation>Нова автоматизація для цього продукту</translation>
    </message>
    <message>
        <source>Next run %@</source>
        <translation>Наступний запуск %@</translation>
    </message>
    <message>
        <source>Not run yet</source>
        <translation>Ще не запускалася</translation>
    </message>
    <message>
        <source>Nothing runs by itself yet</source>
        <translation>Поки ніщо не запускається саме</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Вимкнено</translation>
    </message>
    <message>
        <source>On battery: if the Mac sleeps, the run starts when it wakes</source>
        <translation>Від батареї: якщо комп’ютер засне, запуск почнеться, коли він прокинеться</translation>
    </message>
    <message>
        <source>Open Orvane when I log in</source>
        <translation>Відкривати Orvane, коли я входжу в систему</translation>
    </message>
    <message>
        <source>Or start from a template</source>
        <translation>Або почніть із шаблону</translation>
    </message>
    <message>
        <source>Proposes changes on its own branch</source>
        <translation>Пропонує зміни у власній гілці</translation>
    </message>
    <message>
        <source>Recent runs, newest first</source>
        <translation>Останні запуски, новіші першими</translation>
    </message>
    <message>
        <source>Run now</source>
        <translation>Запустити зараз</translation>
    </message>
    <message>
        <source>Runs on this Mac while Orvane is open</source>
        <translation>Працює на цьому комп’ютері, поки Orvane відкрито</translation>
    </message>
    <message>
        <source>Switch off — the run going now, if any, finishes</source>
        <translation>Вимкнути — запуск, що йде зараз, завершиться</translation>
    </message>
    <message>
        <source>Switch on</source>
        <translation>Увімкнути</translation>
    </message>
    <message>
        <source>Switched itself off</source>
        <translation>Вимкнулася сама</translation>
    </message>
    <message>
        <source>The Mac stays awake for the next run, lid open</source>
        <translation>Комп’ютер не засне до наступного запуску, якщо кришку відкрито</translation>
    </message>
    <message>
        <source>Waiting for you</source>
        <translation>На вас чекають</translation>
    </message>
</context>
</TS>
