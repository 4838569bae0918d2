<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Orvane could not make its own certificate for the phone link.</source>
        <translation>Orvane не вдалося створити власний сертифікат для зв’язку з телефоном.</translation>
    </message>
    <message>
        <source>The phone link could not open a port: %@</source>
        <translation>Зв’язок із телефоном не зміг відкрити порт: %@</translation>
    </message>
    <message>
        <source>Expected hello.</source>
        <translation>Очікувалося привітання.</translation>
    </message>
    <message>
        <source>This phone was removed on the Mac. Pair it again to use it.</source>
        <translation>Цей телефон вилучено на комп’ютері. Щоб користуватися ним, додайте його знову.</translation>
    </message>
    <message>
        <source>This version of the app is too old for Orvane on your Mac. Update the app.</source>
        <translation>Ця версія застосунку застара для Orvane на вашому комп’ютері. Оновіть застосунок.</translation>
    </message>
    <message>
        <source>Orvane on your Mac is older than this app. Update Orvane on the Mac.</source>
        <translation>Orvane на вашому комп’ютері старіший за цей застосунок. Оновіть Orvane на комп’ютері.</translation>
    </message>
    <message>
        <source>This code has expired. Open the phone panel on your Mac for a new one.</source>
        <translation>Строк дії цього коду минув. Відкрийте панель телефону на комп’ютері, щоб отримати новий.</translation>
    </message>
    <message>
        <source>This code was already used. Open the phone panel on your Mac for a new one.</source>
        <translation>Цей код уже використано. Відкрийте панель телефону на комп’ютері, щоб отримати новий.</translation>
    </message>
    <message>
        <source>This Mac does not recognise the phone. Pair it again.</source>
        <translation>Цей комп’ютер не впізнає телефон. Додайте його знову.</translation>
    </message>
    <message>
        <source>Pair the phone first.</source>
        <translation>Спершу додайте телефон.</translation>
    </message>
    <message>
        <source>Orvane is starting.</source>
        <translation>Orvane запускається.</translation>
    </message>
    <message>
        <source>This is too large to send to the phone.</source>
        <translation>Це завелике, щоб надіслати на телефон.</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Автоматично</translation>
    </message>
    <message>
        <source>Automatic · %@</source>
        <translation>Автоматично · %@</translation>
    </message>
    <message>
        <source>Newest of each</source>
        <translation>Найновіша з кожної</translation>
    </message>
    <message>
        <source>A fixed version</source>
        <translation>Певна версія</translation>
    </message>
    <message>
        <source>Fable</source>
        <translation>Fable</translation>
    </message>
    <message>
        <source>Opus</source>
        <translation>Opus</translation>
    </message>
    <message>
        <source>Sonnet</source>
        <translation>Sonnet</translation>
    </message>
    <message>
        <source>Haiku</source>
        <translation>Haiku</translation>
    </message>
    <message>
        <source>Orvane picks per task — deepest for a multi-step night job, lighter for research.</source>
        <translation>Orvane обирає для кожного завдання — найглибше для багатокрокової нічної роботи, легше для дослідження.</translation>
    </message>
    <message>
        <source>Fastest and cheapest. For small, well-defined changes.</source>
        <translation>Найшвидше й найдешевше. Для невеликих, чітко окреслених змін.</translation>
    </message>
    <message>
        <source>A middle setting. Reading and reviewing work.</source>
        <translation>Середнє значення. Читання й перевірка роботи.</translation>
    </message>
    <message>
        <source>Solid thinking on real changes.</source>
        <translation>Ґрунтовне обмірковування справжніх змін.</translation>
    </message>
    <message>
        <source>More thinking, more time and quota.</source>
        <translation>Більше роздумів, більше часу й квоти.</translation>
    </message>
    <message>
        <source>As deep as the CLI goes on a single call.</source>
        <translation>Так глибоко, як CLI сягає за один виклик.</translation>
    </message>
    <message>
        <source>The deepest setting, and the slowest. What an overnight job wants.</source>
        <translation>Найглибше значення й найповільніше. Те, що потрібно нічній роботі.</translation>
    </message>
    <message>
        <source>Claude thinks</source>
        <translation>Claude думає</translation>
    </message>
    <message>
        <source>Codex thinks</source>
        <translation>Codex думає</translation>
    </message>
    <message>
        <source>Whatever your subscription answers with by default.</source>
        <translation>Те, чим ваша підписка відповідає за замовчуванням.</translation>
    </message>
    <message>
        <source>The newest Fable. Long, careful work.</source>
        <translation>Найновіша Fable. Довга, ретельна робота.</translation>
    </message>
    <message>
        <source>The newest Opus. The strongest for real changes.</source>
        <translation>Найновіша Opus. Найсильніша для справжніх змін.</translation>
    </message>
    <message>
        <source>The newest Sonnet. Quick and even-handed.</source>
        <translation>Найновіша Sonnet. Швидка й урівноважена.</translation>
    </message>
    <message>
        <source>The newest Haiku. Fastest and cheapest.</source>
        <translation>Найновіша Haiku. Найшвидша й найдешевша.</translation>
    </message>
    <message>
        <source>Limits</source>
        <translation>Ліміти</translation>
    </message>
    <message>
        <source>Session</source>
        <translation>Сесія</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Тиждень</translation>
    </message>
    <message>
        <source>%lld%% used</source>
        <translation>використано %lld%%</translation>
    </message>
    <message>
        <source>Not known yet — it fills in when something runs</source>
        <translation>Поки невідомо — з’явиться, коли щось запуститься</translation>
    </message>
    <message>
        <source>Report ready</source>
        <translation>Звіт готовий</translation>
    </message>
    <message>
        <source>Planned</source>
        <translation>Заплановано</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>Виконується</translation>
    </message>
    <message>
        <source>Needs your answer</source>
        <translation>Потрібна ваша відповідь</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Призупинено</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Partly done</source>
        <translation>Виконано частково</translation>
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
        <source>Open the report</source>
        <translation>Відкрити звіт</translation>
    </message>
    <message>
        <source>Sign in at the Mac</source>
        <translation>Увійти на комп’ютері</translation>
    </message>
    <message>
        <source>%@ needs you to sign in</source>
        <translation>%@ просить вас увійти</translation>
    </message>
    <message>
        <source>“%@” waits for your decisions</source>
        <translation>«%@» чекає на ваші рішення</translation>
    </message>
    <message>
        <source>Open the questions</source>
        <translation>Відкрити питання</translation>
    </message>
    <message>
        <source>and %lld more</source>
        <translation>і ще %lld</translation>
    </message>
    <message>
        <source>Automation</source>
        <translation>Автоматизація</translation>
    </message>
    <message>
        <source>Commit message</source>
        <translation>Повідомлення коміту</translation>
    </message>
    <message>
        <source>The first commit</source>
        <translation>Перший коміт</translation>
    </message>
    <message>
        <source>A commit in your name</source>
        <translation>Коміт від вашого імені</translation>
    </message>
    <message>
        <source>Author: %@</source>
        <translation>Автор: %@</translation>
    </message>
    <message>
        <source>Some of it is staged and some is not. The commit takes all of it.</source>
        <translation>Частину змін проіндексовано, а частину ні. Коміт візьме все.</translation>
    </message>
    <message>
        <source>Git does not know who you are here: user.name and user.email are not set. Set them, or start without committing.</source>
        <translation>Git тут не знає, хто ви: user.name і user.email не задано. Задайте їх або почніть без коміту.</translation>
    </message>
    <message>
        <source>Everything below goes into one commit on “%@”.</source>
        <translation>Усе нижче піде в один коміт у «%@».</translation>
    </message>
    <message>
        <source>Everything below goes into one commit.</source>
        <translation>Усе нижче піде в один коміт.</translation>
    </message>
    <message>
        <source>This was already handled on your Mac.</source>
        <translation>Це вже зроблено на вашому комп’ютері.</translation>
    </message>
    <message>
        <source>Folders are added on the Mac.</source>
        <translation>Теки додаються на комп’ютері.</translation>
    </message>
</context>
</TS>
