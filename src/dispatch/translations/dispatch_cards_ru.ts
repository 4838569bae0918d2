<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Orvane noticed</source>
        <translation>Orvane заметил</translation>
    </message>
    <message>
        <source>Planned</source>
        <translation>Запланировано</translation>
    </message>
    <message>
        <source>Working on it</source>
        <translation>Работаю над этим</translation>
    </message>
    <message>
        <source>Waiting on you</source>
        <translation>Ждёт вас</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Завершено</translation>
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
        <source>It stopped</source>
        <translation>Остановилось</translation>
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
        <source>Stopped — needs a look</source>
        <translation>Остановлено — стоит взглянуть</translation>
    </message>
    <message>
        <source>Open all %lld variants</source>
        <translation>Открыть все варианты: %lld</translation>
    </message>
    <message>
        <source>Open %lld variants — %lld of the %lld asked for</source>
        <translation>Открыть варианты: %lld — %lld из %lld заказанных</translation>
    </message>
    <message>
        <source>Open the report</source>
        <translation>Открыть отчёт</translation>
    </message>
    <message>
        <source>Report on what is in (%lld of %lld)</source>
        <translation>Отчёт о готовом (%lld из %lld)</translation>
    </message>
    <message>
        <source>past its deadline</source>
        <translation>срок прошёл</translation>
    </message>
    <message>
        <source>due %@</source>
        <translation>до %@</translation>
    </message>
    <message>
        <source>paused for urgent work — goes back automatically</source>
        <translation>приостановлено ради срочной работы — вернётся само</translation>
    </message>
    <message>
        <source>waits for %@</source>
        <translation>ждёт: %@</translation>
    </message>
    <message>
        <source>next in this task</source>
        <translation>следующее в этой задаче</translation>
    </message>
    <message>
        <source>Variants</source>
        <translation>Варианты</translation>
    </message>
    <message>
        <source>One task, several streams</source>
        <translation>Одна задача, несколько потоков</translation>
    </message>
    <message>
        <source>%lld of %lld done</source>
        <translation>готово %lld из %lld</translation>
    </message>
    <message>
        <source>%lld failed</source>
        <translation>не удалось: %lld</translation>
    </message>
    <message>
        <source>%lld never started</source>
        <translation>не начато: %lld</translation>
    </message>
</context>
</TS>
