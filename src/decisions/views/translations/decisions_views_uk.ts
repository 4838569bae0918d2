<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>The agent's advice</source>
        <translation>Порада агента</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Коментар</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Надіслати</translation>
    </message>
    <message>
        <source>Your decisions</source>
        <translation>Ваші рішення</translation>
    </message>
    <message>
        <source>An answer came from another device at %@</source>
        <translation>О %@ надійшла відповідь з іншого пристрою</translation>
    </message>
    <message>
        <source>not decided</source>
        <translation>не вирішено</translation>
    </message>
    <message>
        <source>%lld. %@ — %@</source>
        <translation>%lld. %@ — %@</translation>
    </message>
    <message>
        <source>What you send now replaces it.</source>
        <translation>Те, що ви надішлете зараз, замінить цю відповідь.</translation>
    </message>
    <message>
        <source>Got it</source>
        <translation>Зрозуміло</translation>
    </message>
    <message>
        <source>Overall comment</source>
        <translation>Загальний коментар</translation>
    </message>
    <message>
        <source>What else to keep in mind, where to start</source>
        <translation>Що ще врахувати, з чого почати</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрити</translation>
    </message>
    <message>
        <source>Save as PDF</source>
        <translation>Зберегти як PDF</translation>
    </message>
    <message>
        <source>Reveal the report folder</source>
        <translation>Показати теку звіту</translation>
    </message>
    <message>
        <source>Open in a browser</source>
        <translation>Відкрити в браузері</translation>
    </message>
    <message>
        <source>Questions for you</source>
        <translation>Питання до вас</translation>
    </message>
    <message>
        <source>One task · one report</source>
        <translation>Одна задача · один звіт</translation>
    </message>
    <message>
        <source>Recorded result</source>
        <translation>Записаний результат</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Exporting…</source>
        <translation>Експортую…</translation>
    </message>
    <message>
        <source>Saved the PDF</source>
        <translation>PDF збережено</translation>
    </message>
    <message>
        <source>Could not save the PDF</source>
        <translation>Не вдалося зберегти PDF</translation>
    </message>
    <message>
        <source>Not ready to accept</source>
        <translation>Ще не можна прийняти</translation>
    </message>
    <message>
        <source>Run the checks</source>
        <translation>Запустити перевірки</translation>
    </message>
    <message>
        <source>Pick a part</source>
        <translation>Виберіть частину</translation>
    </message>
    <message>
        <source>Part: %@</source>
        <translation>Частина: %@</translation>
    </message>
    <message>
        <source>accepted</source>
        <translation>прийнято</translation>
    </message>
    <message>
        <source>%lld failed</source>
        <translation>не вдалося: %lld</translation>
    </message>
    <message>
        <source>%lld of %lld finished</source>
        <translation>завершено %lld з %lld</translation>
    </message>
    <message>
        <source>Could not render the PDF</source>
        <translation>Не вдалося створити PDF</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Подробиці</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Needs your answer</source>
        <translation>Потрібна ваша відповідь</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Відкрити</translation>
    </message>
    <message>
        <source>Partly done</source>
        <translation>Виконано частково</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Призупинено</translation>
    </message>
    <message>
        <source>Planned</source>
        <translation>Заплановано</translation>
    </message>
    <message>
        <source>Report ready</source>
        <translation>Звіт готовий</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>Виконується</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Зупинено</translation>
    </message>
    <message>
        <source>Stopped — needs a look</source>
        <translation>Зупинено — варто поглянути</translation>
    </message>
    <message>
        <source>Variants</source>
        <translation>Варіанти</translation>
    </message>
    <message>
        <source>You asked for %lld — %lld were shaped and are shown here. The rest were never started.</source>
        <translation>Ви просили %lld — сформовано %lld, їх показано тут. Решту так і не почали.</translation>
    </message>
    <message>
        <source>nothing captured yet</source>
        <translation>ще нічого не знято</translation>
    </message>
    <message>
        <source>still being built</source>
        <translation>ще створюється</translation>
    </message>
    <message>
        <source>this direction did not work</source>
        <translation>цей напрям не спрацював</translation>
    </message>
    <message>
        <source>Loading the report…</source>
        <translation>Завантажуємо звіт…</translation>
    </message>
</context>
</TS>
