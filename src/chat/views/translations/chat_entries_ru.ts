<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Decision</source>
        <translation>Решение</translation>
    </message>
    <message>
        <source>Queued up</source>
        <translation>В очереди</translation>
    </message>
    <message>
        <source>Not delivered</source>
        <translation>Не доставлено</translation>
    </message>
    <message>
        <source>Replaced — it had already been read</source>
        <translation>Заменено — его уже прочитали</translation>
    </message>
    <message>
        <source>Not delivered to the worker yet</source>
        <translation>Ещё не доставлено исполнителю</translation>
    </message>
    <message>
        <source>Send again</source>
        <translation>Отправить ещё раз</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Скопировано</translation>
    </message>
    <message>
        <source>Copy the text</source>
        <translation>Скопировать текст</translation>
    </message>
    <message>
        <source>Stop and edit</source>
        <translation>Остановить и изменить</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>Stop the answer and put this message back to edit</source>
        <translation>Остановить ответ и вернуть это сообщение для правки</translation>
    </message>
    <message>
        <source>Put this message back to edit</source>
        <translation>Вернуть это сообщение для правки</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Вы</translation>
    </message>
    <message>
        <source>Worked for %@</source>
        <translation>Работал %@</translation>
    </message>
    <message>
        <source>%@ answered</source>
        <translation>%@ ответил</translation>
    </message>
    <message>
        <source>Asking %@…</source>
        <translation>Спрашиваем %@…</translation>
    </message>
    <message>
        <source>Waiting for the answer</source>
        <translation>Ждём ответа</translation>
    </message>
    <message>
        <source>outcome unknown</source>
        <translation>результат неизвестен</translation>
    </message>
    <message>
        <source>Show what it said, word for word</source>
        <translation>Показать ответ дословно</translation>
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
        <source>· %lld failed</source>
        <translation>
            <numerusform>· %lld с ошибкой</numerusform>
            <numerusform>· %lld с ошибкой</numerusform>
            <numerusform>· %lld с ошибкой</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld lines</source>
        <translation>
            <numerusform>%lld строка</numerusform>
            <numerusform>%lld строки</numerusform>
            <numerusform>%lld строк</numerusform>
        </translation>
    </message>
    <message>
        <source>Not saved yet</source>
        <translation>Ещё не сохранено</translation>
    </message>
    <message>
        <source>Orvane cannot save it now and keeps it only while it runs</source>
        <translation>Orvane сейчас не может его сохранить и хранит, только пока работает</translation>
    </message>
</context>
</TS>
