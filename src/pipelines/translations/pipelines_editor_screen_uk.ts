<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Built in · read only</source>
        <translation>Вбудований · лише читання</translation>
    </message>
    <message>
        <source>Changed elsewhere</source>
        <translation>Змінено деінде</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Зберігається…</translation>
    </message>
    <message>
        <source>Checks</source>
        <translation>Перевірки</translation>
    </message>
    <message>
        <source>Delete “%@”?</source>
        <translation>Видалити «%@»?</translation>
    </message>
    <message>
        <source>Somebody else changed this pipeline while it was open: the chat or another window. Your last change is not saved.</source>
        <translation>Хтось інший змінив цей конвеєр, поки він був відкритий: чат або інше вікно. Вашу останню зміну не збережено.</translation>
    </message>
    <message>
        <source>Switched off. Read its steps and prompts; messages can go through it once you switch it on.</source>
        <translation>Вимкнено. Прочитайте його кроки й підказки; повідомлення зможуть проходити через нього, щойно ви його ввімкнете.</translation>
    </message>
    <message>
        <source>Not saved: %1</source>
        <translation>Не збережено: %1</translation>
    </message>
    <message>
        <source>Revision %@</source>
        <translation>Версія %@</translation>
    </message>
    <message>
        <source>Saved · revision %@</source>
        <translation>Збережено · версія %@</translation>
    </message>
    <message>
        <source>Checks · %@</source>
        <translation>Перевірки · %@</translation>
    </message>
    <message>
        <source>Imported from %@ and switched off. Read its steps and prompts; messages can go through it once you switch it on.</source>
        <translation>Імпортовано з %@ і вимкнено. Прочитайте його кроки й підказки; повідомлення зможуть проходити через нього, щойно ви його ввімкнете.</translation>
    </message>
</context>
</TS>
