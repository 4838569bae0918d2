<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Built in</source>
        <translation>Встроенные</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Chats and automations that used it go back to the default. A run already under way finishes on its own copy.</source>
        <translation>Чаты и автоматизации, которые его использовали, вернутся к конвейеру по умолчанию. Уже идущий запуск завершится на своей копии.</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Создать</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Delete “%@”?</source>
        <translation>Удалить «%@»?</translation>
    </message>
    <message>
        <source>Describe it in your own words and Orvane builds the steps. Leave it empty to start from the chat message alone.</source>
        <translation>Опишите своими словами, и Orvane построит шаги. Оставьте пустым, чтобы начать только с сообщения в чате.</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Дублировать</translation>
    </message>
    <message>
        <source>Duplicate a built-in pipeline and change it, describe the one you need to the chat in its editor, or import one somebody shared on GitHub.</source>
        <translation>Продублируйте встроенный конвейер и измените его, опишите нужный чату в его редакторе или импортируйте тот, которым кто-то поделился на GitHub.</translation>
    </message>
    <message>
        <source>Duplicate pipeline</source>
        <translation>Дублировать конвейер</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Импортировать</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Оставить</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Ещё</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>New pipeline</source>
        <translation>Новый конвейер</translation>
    </message>
    <message>
        <source>Could not read the library.</source>
        <translation>Не удалось прочитать библиотеку.</translation>
    </message>
    <message>
        <source>Nothing of your own yet.</source>
        <translation>Своих пока нет.</translation>
    </message>
    <message>
        <source>Pipelines</source>
        <translation>Конвейеры</translation>
    </message>
    <message>
        <source>What a message goes through before and after the worker has it. The built-in ones cannot be changed: duplicate one to make it yours.</source>
        <translation>Через что проходит сообщение до и после исполнителя. Встроенные изменить нельзя: продублируйте один, чтобы сделать его своим.</translation>
    </message>
    <message>
        <source>What should it do? (optional)</source>
        <translation>Что он должен делать? (необязательно)</translation>
    </message>
    <message>
        <source>Yours</source>
        <translation>Ваши</translation>
    </message>
</context>
</TS>
