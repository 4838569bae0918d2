<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>The message is in line and goes as soon as the session is free.</source>
        <translation>Повідомлення в черзі й піде, щойно сесія звільниться.</translation>
    </message>
    <message>
        <source>The message is still on its way; its answer will appear in the chat.</source>
        <translation>Повідомлення ще в дорозі; відповідь на нього з’явиться в чаті.</translation>
    </message>
    <message>
        <source>The message may already have reached the agent, so Orvane did not send it again. If no answer comes, send it yourself.</source>
        <translation>Повідомлення могло вже дійти до агента, тож Orvane не надсилав його знову. Якщо відповіді не буде, надішліть його самі.</translation>
    </message>
    <message>
        <source>Orvane can find what broke, fix it in this folder and send the message again.</source>
        <translation>Orvane може знайти, що зламалося, виправити це в цій папці й надіслати повідомлення знову.</translation>
    </message>
    <message>
        <source>Orvane can find what broke and fix it in this folder. The message may already have reached the agent, so it will not be sent again by itself.</source>
        <translation>Orvane може знайти, що зламалося, і виправити це в цій папці. Повідомлення могло вже дійти до агента, тож саме воно знову не піде.</translation>
    </message>
    <message>
        <source>Claude is looking for the cause in this folder…</source>
        <translation>Claude шукає причину в цій папці…</translation>
    </message>
    <message>
        <source>Codex is looking for the cause in this folder…</source>
        <translation>Codex шукає причину в цій папці…</translation>
    </message>
    <message>
        <source>Fixed something. Sending the message again…</source>
        <translation>Дещо виправлено. Повідомлення надсилається знову…</translation>
    </message>
    <message>
        <source>Got it</source>
        <translation>Зрозуміло</translation>
    </message>
    <message>
        <source>Fix it</source>
        <translation>Виправити</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Не зараз</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Зупинити</translation>
    </message>
    <message>
        <source>Send again</source>
        <translation>Надіслати ще раз</translation>
    </message>
    <message>
        <source>An anonymous report is queued for Orvane's makers, so this can get fixed in an update.</source>
        <translation>Анонімний звіт чекає в черзі до творців Orvane, щоб це виправили в оновленні.</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Спробувати ще раз</translation>
    </message>
    <message>
        <source>Check readiness</source>
        <translation>Перевірити готовність</translation>
    </message>
    <message>
        <source>Hide details</source>
        <translation>Сховати подробиці</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Подробиці</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Скопійовано</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копіювати</translation>
    </message>
    <message>
        <source>Copy the error and what the repair found</source>
        <translation>Скопіювати помилку й те, що знайшов ремонт</translation>
    </message>
    <message>
        <source>Orvane is fixing what stopped the message</source>
        <translation>Orvane виправляє те, що зупинило повідомлення</translation>
    </message>
    <message>
        <source>Codex is looking for the cause in “%@”. Once it is fixed, the message goes again.</source>
        <translation>Codex шукає причину в «%@». Щойно це буде виправлено, повідомлення піде знову.</translation>
    </message>
    <message>
        <source>Codex is looking for the cause in “%@”. The message may already have arrived, so it will not be sent again by itself.</source>
        <translation>Codex шукає причину в «%@». Повідомлення могло вже дійти, тож саме воно знову не піде.</translation>
    </message>
    <message>
        <source>The repair found nothing to change.</source>
        <translation>Ремонт не знайшов, що змінити.</translation>
    </message>
    <message>
        <source>Neither Codex nor Claude answered. The readiness screen shows whether they are signed in.</source>
        <translation>Ні Codex, ні Claude не відповіли. Екран готовності покаже, чи вони увійшли.</translation>
    </message>
    <message>
        <source>The repair did not finish, so nothing was sent again.</source>
        <translation>Ремонт не завершився, тож нічого не надіслано знову.</translation>
    </message>
    <message>
        <source>Fixed. The message now waits for your answer under it.</source>
        <translation>Виправлено. Тепер повідомлення чекає на вашу відповідь під ним.</translation>
    </message>
    <message>
        <source>The message still did not go through.</source>
        <translation>Повідомлення все одно не пройшло.</translation>
    </message>
    <message>
        <source>Fixed, and the message went</source>
        <translation>Виправлено, і повідомлення пішло</translation>
    </message>
    <message>
        <source>Fixed, and the message is in line</source>
        <translation>Виправлено, і повідомлення в черзі</translation>
    </message>
    <message>
        <source>Fixed, and the message is on its way</source>
        <translation>Виправлено, і повідомлення в дорозі</translation>
    </message>
    <message>
        <source>Fixed, not sent again</source>
        <translation>Виправлено, але не надіслано знову</translation>
    </message>
    <message>
        <source>Orvane could not fix it</source>
        <translation>Orvane не вдалося це виправити</translation>
    </message>
    <message>
        <source>Open the chat</source>
        <translation>Відкрити чат</translation>
    </message>
    <message>
        <source>This one is yours to do</source>
        <translation>Це треба зробити вам</translation>
    </message>
    <message>
        <source>Claude is looking for the cause in “%@”. Once it is fixed, the message goes again.</source>
        <translation>Claude шукає причину в «%@». Щойно її виправлять, повідомлення піде знову.</translation>
    </message>
    <message>
        <source>Claude is looking for the cause in “%@”. The message may already have arrived, so it will not be sent again by itself.</source>
        <translation>Claude шукає причину в «%@». Повідомлення, можливо, вже дійшло, тому саме знову не піде.</translation>
    </message>
    <message>
        <source>The message was not delivered.</source>
        <translation>Повідомлення не доставлено.</translation>
    </message>
</context>
</TS>
