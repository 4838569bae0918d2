<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>The agent's advice</source>
        <translation>Совет агента</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Комментарий</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Отправить</translation>
    </message>
    <message>
        <source>Your decisions</source>
        <translation>Ваши решения</translation>
    </message>
    <message>
        <source>An answer came from another device at %@</source>
        <translation>В %@ пришёл ответ с другого устройства</translation>
    </message>
    <message>
        <source>not decided</source>
        <translation>не решено</translation>
    </message>
    <message>
        <source>%lld. %@ — %@</source>
        <translation>%lld. %@ — %@</translation>
    </message>
    <message>
        <source>What you send now replaces it.</source>
        <translation>То, что вы отправите сейчас, заменит этот ответ.</translation>
    </message>
    <message>
        <source>Got it</source>
        <translation>Понятно</translation>
    </message>
    <message>
        <source>Overall comment</source>
        <translation>Общий комментарий</translation>
    </message>
    <message>
        <source>What else to keep in mind, where to start</source>
        <translation>Что ещё учесть, с чего начать</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Save as PDF</source>
        <translation>Сохранить как PDF</translation>
    </message>
    <message>
        <source>Reveal the report folder</source>
        <translation>Показать папку отчёта</translation>
    </message>
    <message>
        <source>Open in a browser</source>
        <translation>Открыть в браузере</translation>
    </message>
    <message>
        <source>Questions for you</source>
        <translation>Вопросы к вам</translation>
    </message>
    <message>
        <source>One task · one report</source>
        <translation>Одна задача · один отчёт</translation>
    </message>
    <message>
        <source>Recorded result</source>
        <translation>Записанный результат</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Exporting…</source>
        <translation>Экспортирую…</translation>
    </message>
    <message>
        <source>Saved the PDF</source>
        <translation>PDF сохранён</translation>
    </message>
    <message>
        <source>Could not save the PDF</source>
        <translation>Не удалось сохранить PDF</translation>
    </message>
    <message>
        <source>Not ready to accept</source>
        <translation>Пока нельзя принять</translation>
    </message>
    <message>
        <source>Run the checks</source>
        <translation>Запустить проверки</translation>
    </message>
    <message>
        <source>Pick a part</source>
        <translation>Выберите часть</translation>
    </message>
    <message>
        <source>Part: %@</source>
        <translation>Часть: %@</translation>
    </message>
    <message>
        <source>accepted</source>
        <translation>принято</translation>
    </message>
    <message>
        <source>%lld failed</source>
        <translation>не удалось: %lld</translation>
    </message>
    <message>
        <source>%lld of %lld finished</source>
        <translation>завершено %lld из %lld</translation>
    </message>
    <message>
        <source>Could not render the PDF</source>
        <translation>Не удалось создать PDF</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Подробности</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Needs your answer</source>
        <translation>Нужен ваш ответ</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Partly done</source>
        <translation>Выполнено частично</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Приостановлено</translation>
    </message>
    <message>
        <source>Planned</source>
        <translation>Запланировано</translation>
    </message>
    <message>
        <source>Report ready</source>
        <translation>Отчёт готов</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>Выполняется</translation>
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
        <source>Variants</source>
        <translation>Варианты</translation>
    </message>
    <message>
        <source>You asked for %lld — %lld were shaped and are shown here. The rest were never started.</source>
        <translation>Вы просили %lld — сформировано %lld, они показаны здесь. Остальные так и не начали.</translation>
    </message>
    <message>
        <source>nothing captured yet</source>
        <translation>пока ничего не снято</translation>
    </message>
    <message>
        <source>still being built</source>
        <translation>ещё создаётся</translation>
    </message>
    <message>
        <source>this direction did not work</source>
        <translation>это направление не сработало</translation>
    </message>
    <message>
        <source>Loading the report…</source>
        <translation>Загружаем отчёт…</translation>
    </message>
</context>
</TS>
