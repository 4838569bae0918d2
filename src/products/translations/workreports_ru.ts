<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Planned</source>
        <translation>Запланировано</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>Выполняется</translation>
    </message>
    <message>
        <source>Needs your answer</source>
        <translation>Нужен ваш ответ</translation>
    </message>
    <message>
        <source>Report ready</source>
        <translation>Отчёт готов</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Приостановлено</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Partly done</source>
        <translation>Выполнено частично</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Остановлено</translation>
    </message>
    <message>
        <source>Stopped — needs a look</source>
        <translation>Остановлено — стоит взглянуть</translation>
    </message>
    <message>
        <source>Groundwork: it brought the workspace to a known state. Its checks are below.</source>
        <translation>Подготовительная работа: она привела рабочую папку в известное состояние. Её проверки — ниже.</translation>
    </message>
    <message>
        <source>This stream had not started yet.</source>
        <translation>Этот поток ещё не начался.</translation>
    </message>
    <message>
        <source>This stream was still running when the report was built.</source>
        <translation>Этот поток ещё работал, когда составлялся отчёт.</translation>
    </message>
    <message>
        <source>This stream failed before it produced a result. The checks and the reviewer's notes below are what it left behind.</source>
        <translation>Этот поток потерпел неудачу, прежде чем дал результат. После него остались проверки и заметки рецензента ниже.</translation>
    </message>
    <message>
        <source>This stream failed before it produced a result, and left nothing behind to look at.</source>
        <translation>Этот поток потерпел неудачу, прежде чем дал результат, и не оставил ничего, на что можно взглянуть.</translation>
    </message>
    <message>
        <source>This stream produced no before/after — nothing visual was captured.</source>
        <translation>Этот поток не дал «до и после» — ничего видимого не снято.</translation>
    </message>
    <message>
        <source>No report yet for this task</source>
        <translation>Для этой задачи ещё нет отчёта</translation>
    </message>
    <message>
        <source>Nothing has finished in this product yet</source>
        <translation>В этом продукте ещё ничего не завершено</translation>
    </message>
    <message>
        <source>Could not build the report</source>
        <translation>Не удалось составить отчёт</translation>
    </message>
    <message>
        <source>%@ — everything done so far</source>
        <translation>%@ — всё, что сделано до сих пор</translation>
    </message>
    <message>
        <source>Which part do you mean?
%@</source>
        <translation>Какую часть вы имеете в виду?
%@</translation>
    </message>
</context>
</TS>
