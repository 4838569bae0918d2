<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source> — copy</source>
        <translation> — копія</translation>
    </message>
    <message>
        <source>Cannot be read: </source>
        <translation>Не вдається прочитати: </translation>
    </message>
    <message>
        <source>Could not delete it.</source>
        <translation>Не вдалося видалити.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Типовий</translation>
    </message>
    <message>
        <source>Delete pipeline…</source>
        <translation>Видалити конвеєр…</translation>
    </message>
    <message>
        <source>Imported</source>
        <translation>Імпортований</translation>
    </message>
    <message>
        <source>Make a copy…</source>
        <translation>Зробити копію…</translation>
    </message>
    <message>
        <source>Off until you check it</source>
        <translation>Вимкнено, доки не перевірите</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Відкрити</translation>
    </message>
    <message>
        <source>Share…</source>
        <translation>Поділитися…</translation>
    </message>
    <message>
        <source>Someone changed this pipeline in the meantime.</source>
        <translation>Тим часом хтось змінив цей конвеєр.</translation>
    </message>
    <message>
        <source>Use for new chats</source>
        <translation>Використовувати для нових чатів</translation>
    </message>
    <message numerus="yes">
        <source>%lld steps</source>
        <translation>
            <numerusform>%lld крок</numerusform>
            <numerusform>%lld кроки</numerusform>
            <numerusform>%lld кроків</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld problems to fix before it can run</source>
        <translation>
            <numerusform>%lld проблема, яку треба виправити перед запуском</numerusform>
            <numerusform>%lld проблеми, які треба виправити перед запуском</numerusform>
            <numerusform>%lld проблем, які треба виправити перед запуском</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>used in %lld places</source>
        <translation>
            <numerusform>використовується у %lld місці</numerusform>
            <numerusform>використовується у %lld місцях</numerusform>
            <numerusform>використовується у %lld місцях</numerusform>
        </translation>
    </message>
</context>
</TS>
