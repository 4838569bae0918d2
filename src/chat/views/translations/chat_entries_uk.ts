<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Decision</source>
        <translation>Рішення</translation>
    </message>
    <message>
        <source>Queued up</source>
        <translation>У черзі</translation>
    </message>
    <message>
        <source>Not delivered</source>
        <translation>Не доставлено</translation>
    </message>
    <message>
        <source>Replaced — it had already been read</source>
        <translation>Замінено — його вже прочитали</translation>
    </message>
    <message>
        <source>Not delivered to the worker yet</source>
        <translation>Ще не доставлено виконавцю</translation>
    </message>
    <message>
        <source>Send again</source>
        <translation>Надіслати ще раз</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копіювати</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Скопійовано</translation>
    </message>
    <message>
        <source>Copy the text</source>
        <translation>Скопіювати текст</translation>
    </message>
    <message>
        <source>Stop and edit</source>
        <translation>Зупинити й змінити</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Змінити</translation>
    </message>
    <message>
        <source>Stop the answer and put this message back to edit</source>
        <translation>Зупинити відповідь і повернути це повідомлення для змін</translation>
    </message>
    <message>
        <source>Put this message back to edit</source>
        <translation>Повернути це повідомлення для змін</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Ви</translation>
    </message>
    <message>
        <source>Worked for %@</source>
        <translation>Працював %@</translation>
    </message>
    <message>
        <source>%@ answered</source>
        <translation>%@ відповів</translation>
    </message>
    <message>
        <source>Asking %@…</source>
        <translation>Питаємо %@…</translation>
    </message>
    <message>
        <source>Waiting for the answer</source>
        <translation>Чекаємо на відповідь</translation>
    </message>
    <message>
        <source>outcome unknown</source>
        <translation>результат невідомий</translation>
    </message>
    <message>
        <source>Show what it said, word for word</source>
        <translation>Показати відповідь дослівно</translation>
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
        <source>· %lld failed</source>
        <translation>
            <numerusform>· %lld з помилкою</numerusform>
            <numerusform>· %lld з помилкою</numerusform>
            <numerusform>· %lld з помилкою</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld lines</source>
        <translation>
            <numerusform>%lld рядок</numerusform>
            <numerusform>%lld рядки</numerusform>
            <numerusform>%lld рядків</numerusform>
        </translation>
    </message>
    <message>
        <source>Not saved yet</source>
        <translation>Ще не збережено</translation>
    </message>
    <message>
        <source>Orvane cannot save it now and keeps it only while it runs</source>
        <translation>Orvane зараз не може його зберегти й тримає лише, поки працює</translation>
    </message>
</context>
</TS>
