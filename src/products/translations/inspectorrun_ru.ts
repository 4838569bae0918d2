<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Not yet</source>
        <translation>Ещё нет</translation>
    </message>
    <message>
        <source>Working</source>
        <translation>Работает</translation>
    </message>
    <message>
        <source>Received</source>
        <translation>Получено</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Approved</source>
        <translation>Одобрено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не удалось</translation>
    </message>
    <message>
        <source>Sent back</source>
        <translation>Возвращено</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Ждёт</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>Пропущено</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>Недоступно</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Отменено</translation>
    </message>
    <message>
        <source>Not delivered</source>
        <translation>Не доставлено</translation>
    </message>
    <message>
        <source>Sent back for another round</source>
        <translation>Возвращено на ещё один круг</translation>
    </message>
    <message>
        <source>Waiting for you</source>
        <translation>Вас ждут</translation>
    </message>
    <message>
        <source>Accepted with notes</source>
        <translation>Принято с замечаниями</translation>
    </message>
    <message>
        <source>Work accepted</source>
        <translation>Работа принята</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Остановлено</translation>
    </message>
    <message>
        <source>Preparing the task</source>
        <translation>Готовит задачу</translation>
    </message>
    <message>
        <source>The worker is on it</source>
        <translation>Исполнитель работает</translation>
    </message>
    <message>
        <source>Checking the result</source>
        <translation>Проверяет результат</translation>
    </message>
    <message>
        <source>Waiting for Codex</source>
        <translation>Ожидание Codex</translation>
    </message>
    <message>
        <source>Waiting for the usage limit</source>
        <translation>Ждёт лимита использования</translation>
    </message>
    <message>
        <source>Not started</source>
        <translation>Не начато</translation>
    </message>
    <message>
        <source>Not running now</source>
        <translation>Сейчас не выполняется</translation>
    </message>
    <message>
        <source>It stopped at the step below. Send a message to carry on.</source>
        <translation>Остановилось на шаге ниже. Отправьте сообщение, чтобы продолжить.</translation>
    </message>
    <message>
        <source>Preparation</source>
        <translation>Подготовка</translation>
    </message>
    <message>
        <source>Checks</source>
        <translation>Проверки</translation>
    </message>
    <message>
        <source>Result declared</source>
        <translation>Результат объявлен</translation>
    </message>
    <message>
        <source>Worker</source>
        <translation>Исполнитель</translation>
    </message>
    <message>
        <source>Verdict</source>
        <translation>Вердикт</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Выполнение</translation>
    </message>
    <message>
        <source>Open this pipeline</source>
        <translation>Открыть этот конвейер</translation>
    </message>
    <message>
        <source>Hide the steps</source>
        <translation>Скрыть шаги</translation>
    </message>
    <message>
        <source>Show the steps</source>
        <translation>Показать шаги</translation>
    </message>
    <message>
        <source>The steps of this run cannot be shown: its pipeline file is missing or damaged.</source>
        <translation>Шаги этого выполнения не показать: файл его конвейера отсутствует или повреждён.</translation>
    </message>
    <message>
        <source>Event log</source>
        <translation>Журнал событий</translation>
    </message>
    <message>
        <source>What the engine wrote down for this run, in order.</source>
        <translation>Что движок записал об этом выполнении, по порядку.</translation>
    </message>
    <message>
        <source>Sent back with %@ findings</source>
        <translation>Возвращено с замечаниями: %@</translation>
    </message>
    <message>
        <source>Started %1$@ · %2$@</source>
        <translation>Начато %1$@ · %2$@</translation>
    </message>
    <message>
        <source>round %1$@ of %2$@</source>
        <translation>раунд %1$@ из %2$@</translation>
    </message>
    <message>
        <source>Send again</source>
        <translation>Отправить ещё раз</translation>
    </message>
</context>
</TS>
