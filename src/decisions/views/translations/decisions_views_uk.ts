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
</context>
</TS>
