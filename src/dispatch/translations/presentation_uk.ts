<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Spinning up</source>
        <translation>Розганяється</translation>
    </message>
    <message>
        <source>Doing the work</source>
        <translation>Робить роботу</translation>
    </message>
    <message>
        <source>Waiting for a decision</source>
        <translation>Чекає на рішення</translation>
    </message>
    <message>
        <source>Paused on a limit</source>
        <translation>Пауза через ліміт</translation>
    </message>
    <message>
        <source>Being reviewed</source>
        <translation>На перевірці</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Завершено</translation>
    </message>
    <message>
        <source>Blocked</source>
        <translation>Заблоковано</translation>
    </message>
    <message>
        <source>Gone quiet</source>
        <translation>Затих</translation>
    </message>
    <message>
        <source>Waiting for the network</source>
        <translation>Чекає на мережу</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Без роботи</translation>
    </message>
    <message>
        <source>Waiting its turn</source>
        <translation>Чекає своєї черги</translation>
    </message>
    <message>
        <source>Part of this is in — the report says what is missing</source>
        <translation>Частину зроблено — у звіті сказано, чого бракує</translation>
    </message>
    <message>
        <source>It stopped without asking anything — open the trail to see where</source>
        <translation>Зупинилося, нічого не спитавши — відкрий слід, щоб побачити де</translation>
    </message>
    <message>
        <source>The worker was stopped before it finished, so there is no result. You can run it again or drop it.</source>
        <translation>Виконавця зупинили до завершення, тож результату нема. Можна запустити знову або відкинути.</translation>
    </message>
    <message>
        <source>The run disappeared before finishing and left no result. You can run it again or drop it.</source>
        <translation>Запуск зник до завершення й не лишив результату. Можна запустити знову або відкинути.</translation>
    </message>
    <message>
        <source>This run did not finish. You can run it again or drop it.</source>
        <translation>Цей запуск не завершився. Можна запустити знову або відкинути.</translation>
    </message>
    <message>
        <source>Orvane could not read this run's changes, so it will not offer to merge them. Open the project to look, or ask for changes.</source>
        <translation>Orvane не зміг прочитати зміни цього запуску, тож не пропонуватиме їх злити. Відкрий проєкт, щоб подивитися, або попроси змін.</translation>
    </message>
    <message>
        <source>Take this on</source>
        <translation>Взятися за це</translation>
    </message>
    <message>
        <source>Not needed</source>
        <translation>Не потрібно</translation>
    </message>
    <message>
        <source>Start now</source>
        <translation>Почати зараз</translation>
    </message>
    <message>
        <source>Drop it</source>
        <translation>Відкинути</translation>
    </message>
    <message>
        <source>Give an instruction</source>
        <translation>Дати вказівку</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>What needs deciding?</source>
        <translation>Що треба вирішити?</translation>
    </message>
    <message>
        <source>Open the report</source>
        <translation>Відкрити звіт</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Продовжити</translation>
    </message>
    <message>
        <source>Run it again</source>
        <translation>Запустити знову</translation>
    </message>
    <message>
        <source>What happened?</source>
        <translation>Що сталося?</translation>
    </message>
    <message>
        <source>Open the answer</source>
        <translation>Відкрити відповідь</translation>
    </message>
    <message>
        <source>That answers it</source>
        <translation>Це відповідь</translation>
    </message>
    <message>
        <source>Ask for changes</source>
        <translation>Попросити змін</translation>
    </message>
    <message>
        <source>Turn this into work</source>
        <translation>Перетворити на роботу</translation>
    </message>
    <message>
        <source>Open the project</source>
        <translation>Відкрити проєкт</translation>
    </message>
    <message>
        <source>Cannot read the changes</source>
        <translation>Не вдається прочитати зміни</translation>
    </message>
    <message>
        <source>Merge it</source>
        <translation>Злити</translation>
    </message>
    <message>
        <source>Open a pull request into %@</source>
        <translation>Відкрити pull request у %@</translation>
    </message>
    <message>
        <source>Merge into %@</source>
        <translation>Злити в %@</translation>
    </message>
    <message>
        <source>Nothing needed changing</source>
        <translation>Нічого не треба було змінювати</translation>
    </message>
    <message>
        <source>Answered</source>
        <translation>Відповідь дано</translation>
    </message>
    <message>
        <source>Changes made</source>
        <translation>Зміни внесено</translation>
    </message>
    <message>
        <source>This task has no project folder, so there is nothing to accept it into.</source>
        <translation>У цієї задачі немає теки проєкту, тож її нікуди прийняти.</translation>
    </message>
    <message>
        <source>This work is being accepted already — wait for it to finish.</source>
        <translation>Цю роботу вже приймають — зачекайте, доки це завершиться.</translation>
    </message>
</context>
</TS>
