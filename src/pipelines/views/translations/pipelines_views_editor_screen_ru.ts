<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>All pipelines</source>
        <translation>Все конвейеры</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Undo (Ctrl+Z)</source>
        <translation>Отменить (Ctrl+Z)</translation>
    </message>
    <message>
        <source>Redo (Shift+Ctrl+Z)</source>
        <translation>Повторить (Shift+Ctrl+Z)</translation>
    </message>
    <message>
        <source>Duplicate to change it</source>
        <translation>Дублировать, чтобы изменить</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Ещё</translation>
    </message>
    <message>
        <source>Take theirs</source>
        <translation>Взять их версию</translation>
    </message>
    <message>
        <source>Keep mine</source>
        <translation>Оставить моё</translation>
    </message>
    <message>
        <source>Switch it on</source>
        <translation>Включить</translation>
    </message>
    <message>
        <source>This pipeline could not be read.</source>
        <translation>Не удалось прочитать этот конвейер.</translation>
    </message>
    <message>
        <source>Back to pipelines</source>
        <translation>Назад к конвейерам</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Шаг</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>Чат</translation>
    </message>
    <message>
        <source>Use for new chats</source>
        <translation>Использовать для новых чатов</translation>
    </message>
    <message>
        <source>Make a copy…</source>
        <translation>Сделать копию…</translation>
    </message>
    <message>
        <source>Share…</source>
        <translation>Поделиться…</translation>
    </message>
    <message>
        <source>Delete pipeline…</source>
        <translation>Удалить конвейер…</translation>
    </message>
    <message>
        <source>Chats and automations that used it go back to the default. A run already under way finishes on its own copy.</source>
        <translation>Чаты и автоматизации, которые его использовали, вернутся к конвейеру по умолчанию. Уже идущий запуск завершится на своей копии.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Оставить</translation>
    </message>
</context>
</TS>
