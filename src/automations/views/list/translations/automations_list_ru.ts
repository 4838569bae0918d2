<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>A report, and a small fix when one is clear</source>
        <translation>Отчёт и небольшое исправление, когда оно очевидно</translation>
    </message>
    <message>
        <source>Automations</source>
        <translation>Автоматизации</translation>
    </message>
    <message>
        <source>Checked %@</source>
        <translation>Проверено %@</translation>
    </message>
    <message>
        <source>Could not check</source>
        <translation>Не удалось проверить</translation>
    </message>
    <message>
        <source>Describe a job once. Orvane runs it on a schedule, when something changes, or when something happens on this Mac — each run in its own copy of the folder, so nothing reaches your branch until you merge it.</source>
        <translation>Опишите задачу один раз. Orvane выполняет её по расписанию, когда что-то меняется или когда что-то происходит на этом компьютере — каждый запуск в своей копии папки, так что ничего не попадёт в вашу ветку, пока вы её не сольёте.</translation>
    </message>
    <message>
        <source>Each run works in its own copy</source>
        <translation>Каждый запуск работает в своей копии</translation>
    </message>
    <message>
        <source>Leaves a report, changes nothing</source>
        <translation>Оставляет отчёт, ничего не меняет</translation>
    </message>
    <message>
        <source>New automation</source>
        <translation>Новая автоматизация</translation>
    </message>
    <message>
        <source>New automation for this product</source>
        <translation>Новая автоматизация для этого продукта</translation>
    </message>
    <message>
        <source>Next run %@</source>
        <translation>Следующий запуск %@</translation>
    </message>
    <message>
        <source>Not run yet</source>
        <translation>Ещё не запускалась</translation>
    </message>
    <message>
        <source>Nothing runs by itself yet</source>
        <translation>Пока ничего не запускается само</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Выключено</translation>
    </message>
    <message>
        <source>On battery: if the Mac sleeps, the run starts when it wakes</source>
        <translation>От батареи: если компьютер уснёт, запуск начнётся, когда он проснётся</translation>
    </message>
    <message>
        <source>Open Orvane when I log in</source>
        <translation>Открывать Orvane при входе в систему</translation>
    </message>
    <message>
        <source>Or start from a template</source>
        <translation>Или начните с шаблона</translation>
    </message>
    <message>
        <source>Proposes changes on its own branch</source>
        <translation>Предлагает изменения в своей ветке</translation>
    </message>
    <message>
        <source>Recent runs, newest first</source>
        <translation>Последние запуски, новые первыми</translation>
    </message>
    <message>
        <source>Run now</source>
        <translation>Запустить сейчас</translation>
    </message>
    <message>
        <source>Runs on this Mac while Orvane is open</source>
        <translation>Работает на этом компьютере, пока Orvane открыт</translation>
    </message>
    <message>
        <source>Switch off — the run going now, if any, finishes</source>
        <translation>Выключить — идущий сейчас запуск завершится</translation>
    </message>
    <message>
        <source>Switch on</source>
        <translation>Включить</translation>
    </message>
    <message>
        <source>Switched itself off</source>
        <translation>Выключилась сама</translation>
    </message>
    <message>
        <source>The Mac stays awake for the next run, lid open</source>
        <translation>Компьютер не уснёт до следующего запуска, если крышка открыта</translation>
    </message>
    <message>
        <source>Waiting for you</source>
        <translation>Вас ждут</translation>
    </message>
</context>
</TS>
