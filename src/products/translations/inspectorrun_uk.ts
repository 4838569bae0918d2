<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Not yet</source>
        <translation>Ще ні</translation>
    </message>
    <message>
        <source>Working</source>
        <translation>Працює</translation>
    </message>
    <message>
        <source>Received</source>
        <translation>Отримано</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Approved</source>
        <translation>Схвалено</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не вдалося</translation>
    </message>
    <message>
        <source>Sent back</source>
        <translation>Повернуто</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Чекає</translation>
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
        <translation>Скасовано</translation>
    </message>
    <message>
        <source>Not delivered</source>
        <translation>Не доставлено</translation>
    </message>
    <message>
        <source>Sent back for another round</source>
        <translation>Повернуто на ще одне коло</translation>
    </message>
    <message>
        <source>Waiting for you</source>
        <translation>На вас чекають</translation>
    </message>
    <message>
        <source>Accepted with notes</source>
        <translation>Прийнято із зауваженнями</translation>
    </message>
    <message>
        <source>Work accepted</source>
        <translation>Роботу прийнято</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Зупинено</translation>
    </message>
    <message>
        <source>Preparing the task</source>
        <translation>Готує задачу</translation>
    </message>
    <message>
        <source>The worker is on it</source>
        <translation>Виконавець працює</translation>
    </message>
    <message>
        <source>Checking the result</source>
        <translation>Перевіряє результат</translation>
    </message>
    <message>
        <source>Waiting for Codex</source>
        <translation>Очікування Codex</translation>
    </message>
    <message>
        <source>Waiting for the usage limit</source>
        <translation>Чекає на ліміт використання</translation>
    </message>
    <message>
        <source>Not started</source>
        <translation>Не почато</translation>
    </message>
    <message>
        <source>Not running now</source>
        <translation>Зараз не виконується</translation>
    </message>
    <message>
        <source>It stopped at the step below. Send a message to carry on.</source>
        <translation>Зупинилося на кроці нижче. Надішліть повідомлення, щоб продовжити.</translation>
    </message>
    <message>
        <source>Preparation</source>
        <translation>Підготовка</translation>
    </message>
    <message>
        <source>Checks</source>
        <translation>Перевірки</translation>
    </message>
    <message>
        <source>Result declared</source>
        <translation>Результат оголошено</translation>
    </message>
    <message>
        <source>Worker</source>
        <translation>Виконавець</translation>
    </message>
    <message>
        <source>Verdict</source>
        <translation>Вердикт</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Виконання</translation>
    </message>
    <message>
        <source>Open this pipeline</source>
        <translation>Відкрити цей конвеєр</translation>
    </message>
    <message>
        <source>Hide the steps</source>
        <translation>Сховати кроки</translation>
    </message>
    <message>
        <source>Show the steps</source>
        <translation>Показати кроки</translation>
    </message>
    <message>
        <source>The steps of this run cannot be shown: its pipeline file is missing or damaged.</source>
        <translation>Кроки цього виконання не показати: файл його конвеєра відсутній або пошкоджений.</translation>
    </message>
    <message>
        <source>Event log</source>
        <translation>Журнал подій</translation>
    </message>
    <message>
        <source>What the engine wrote down for this run, in order.</source>
        <translation>Що рушій записав про це виконання, по порядку.</translation>
    </message>
    <message>
        <source>Sent back with %@ findings</source>
        <translation>Повернуто із зауваженнями: %@</translation>
    </message>
    <message>
        <source>Started %1$@ · %2$@</source>
        <translation>Почато %1$@ · %2$@</translation>
    </message>
    <message>
        <source>round %1$@ of %2$@</source>
        <translation>раунд %1$@ з %2$@</translation>
    </message>
    <message>
        <source>Send again</source>
        <translation>Надіслати ще раз</translation>
    </message>
</context>
</TS>
