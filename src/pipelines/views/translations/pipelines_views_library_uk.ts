<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Built in</source>
        <translation>Вбудовані</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>Chats and automations that used it go back to the default. A run already under way finishes on its own copy.</source>
        <translation>Чати й автоматизації, що його використовували, повернуться до типового. Запуск, що вже триває, завершиться на власній копії.</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Створити</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Видалити</translation>
    </message>
    <message>
        <source>Delete “%@”?</source>
        <translation>Видалити «%@»?</translation>
    </message>
    <message>
        <source>Describe it in your own words and Orvane builds the steps. Leave it empty to start from the chat message alone.</source>
        <translation>Опишіть своїми словами, і Orvane збудує кроки. Залиште порожнім, щоб почати лише з повідомлення в чаті.</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Дублювати</translation>
    </message>
    <message>
        <source>Duplicate a built-in pipeline and change it, describe the one you need to the chat in its editor, or import one somebody shared on GitHub.</source>
        <translation>Продублюйте вбудований конвеєр і змініть його, опишіть потрібний чату в його редакторі або імпортуйте той, яким хтось поділився на GitHub.</translation>
    </message>
    <message>
        <source>Duplicate pipeline</source>
        <translation>Дублювати конвеєр</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Імпортувати</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Залишити</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Ще</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Назва</translation>
    </message>
    <message>
        <source>New pipeline</source>
        <translation>Новий конвеєр</translation>
    </message>
    <message>
        <source>Could not read the library.</source>
        <translation>Не вдалося прочитати бібліотеку.</translation>
    </message>
    <message>
        <source>Nothing of your own yet.</source>
        <translation>Власних поки немає.</translation>
    </message>
    <message>
        <source>Pipelines</source>
        <translation>Конвеєри</translation>
    </message>
    <message>
        <source>What a message goes through before and after the worker has it. The built-in ones cannot be changed: duplicate one to make it yours.</source>
        <translation>Через що проходить повідомлення до і після виконавця. Вбудовані змінити не можна: продублюйте один, щоб зробити його своїм.</translation>
    </message>
    <message>
        <source>What should it do? (optional)</source>
        <translation>Що він має робити? (необов’язково)</translation>
    </message>
    <message>
        <source>Yours</source>
        <translation>Ваші</translation>
    </message>
</context>
</TS>
