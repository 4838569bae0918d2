<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source> — copy</source>
        <translation> — копия</translation>
    </message>
    <message>
        <source>Cannot be read: </source>
        <translation>Не удаётся прочитать: </translation>
    </message>
    <message>
        <source>Could not delete it.</source>
        <translation>Не удалось удалить.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>Delete pipeline…</source>
        <translation>Удалить конвейер…</translation>
    </message>
    <message>
        <source>Imported</source>
        <translation>Импортирован</translation>
    </message>
    <message>
        <source>Make a copy…</source>
        <translation>Сделать копию…</translation>
    </message>
    <message>
        <source>Off until you check it</source>
        <translation>Выключен, пока не проверите</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Share…</source>
        <translation>Поделиться…</translation>
    </message>
    <message>
        <source>Someone changed this pipeline in the meantime.</source>
        <translation>Тем временем кто-то изменил этот конвейер.</translation>
    </message>
    <message>
        <source>Use for new chats</source>
        <translation>Использовать для новых чатов</translation>
    </message>
    <message numerus="yes">
        <source>%lld steps</source>
        <translation>
            <numerusform>%lld шаг</numerusform>
            <numerusform>%lld шага</numerusform>
            <numerusform>%lld шагов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld problems to fix before it can run</source>
        <translation>
            <numerusform>%lld проблема, которую нужно исправить перед запуском</numerusform>
            <numerusform>%lld проблемы, которые нужно исправить перед запуском</numerusform>
            <numerusform>%lld проблем, которые нужно исправить перед запуском</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>used in %lld places</source>
        <translation>
            <numerusform>используется в %lld месте</numerusform>
            <numerusform>используется в %lld местах</numerusform>
            <numerusform>используется в %lld местах</numerusform>
        </translation>
    </message>
</context>
</TS>
