<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Built in · read only</source>
        <translation>Встроенный · только чтение</translation>
    </message>
    <message>
        <source>Changed elsewhere</source>
        <translation>Изменён в другом месте</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Сохраняется…</translation>
    </message>
    <message>
        <source>Checks</source>
        <translation>Проверки</translation>
    </message>
    <message>
        <source>Delete “%@”?</source>
        <translation>Удалить «%@»?</translation>
    </message>
    <message>
        <source>Somebody else changed this pipeline while it was open: the chat or another window. Your last change is not saved.</source>
        <translation>Кто-то другой изменил этот конвейер, пока он был открыт: чат или другое окно. Ваше последнее изменение не сохранено.</translation>
    </message>
    <message>
        <source>Switched off. Read its steps and prompts; messages can go through it once you switch it on.</source>
        <translation>Выключен. Прочитайте его шаги и подсказки; сообщения смогут проходить через него, как только вы его включите.</translation>
    </message>
    <message>
        <source>Not saved: %1</source>
        <translation>Не сохранено: %1</translation>
    </message>
    <message>
        <source>Revision %@</source>
        <translation>Версия %@</translation>
    </message>
    <message>
        <source>Saved · revision %@</source>
        <translation>Сохранено · версия %@</translation>
    </message>
    <message>
        <source>Checks · %@</source>
        <translation>Проверки · %@</translation>
    </message>
    <message>
        <source>Imported from %@ and switched off. Read its steps and prompts; messages can go through it once you switch it on.</source>
        <translation>Импортирован из %@ и выключен. Прочитайте его шаги и подсказки; сообщения смогут проходить через него, как только вы его включите.</translation>
    </message>
</context>
</TS>
