<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>All pipelines</source>
        <translation>Усі конвеєри</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Назва</translation>
    </message>
    <message>
        <source>Undo (Ctrl+Z)</source>
        <translation>Скасувати (Ctrl+Z)</translation>
    </message>
    <message>
        <source>Redo (Shift+Ctrl+Z)</source>
        <translation>Повторити (Shift+Ctrl+Z)</translation>
    </message>
    <message>
        <source>Duplicate to change it</source>
        <translation>Дублювати, щоб змінити</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Ще</translation>
    </message>
    <message>
        <source>Take theirs</source>
        <translation>Взяти їхню</translation>
    </message>
    <message>
        <source>Keep mine</source>
        <translation>Залишити моє</translation>
    </message>
    <message>
        <source>Switch it on</source>
        <translation>Увімкнути</translation>
    </message>
    <message>
        <source>This pipeline could not be read.</source>
        <translation>Не вдалося прочитати цей конвеєр.</translation>
    </message>
    <message>
        <source>Back to pipelines</source>
        <translation>Назад до конвеєрів</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Крок</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>Чат</translation>
    </message>
    <message>
        <source>Use for new chats</source>
        <translation>Використовувати для нових чатів</translation>
    </message>
    <message>
        <source>Make a copy…</source>
        <translation>Зробити копію…</translation>
    </message>
    <message>
        <source>Share…</source>
        <translation>Поділитися…</translation>
    </message>
    <message>
        <source>Delete pipeline…</source>
        <translation>Видалити конвеєр…</translation>
    </message>
    <message>
        <source>Chats and automations that used it go back to the default. A run already under way finishes on its own copy.</source>
        <translation>Чати й автоматизації, що його використовували, повернуться до типового. Запуск, що вже триває, завершиться на власній копії.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Видалити</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Залишити</translation>
    </message>
</context>
</TS>
