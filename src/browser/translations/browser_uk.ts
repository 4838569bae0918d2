<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>He is signing in to a site in Orvane's browser right now.</source>
        <translation>Він зараз входить на сайт у браузері Orvane.</translation>
    </message>
    <message>
        <source>%@ needs you to sign in</source>
        <translation>%@ просить вас увійти</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Увійти</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Пізніше</translation>
    </message>
    <message>
        <source>Orvane could not open its browser.</source>
        <translation>Orvane не вдалося відкрити свій браузер.</translation>
    </message>
    <message>
        <source>Sign in in the window that opens: the same browser of Orvane's, with nobody driving it. The run goes on with your sign-in.</source>
        <translation>Увійдіть у вікні, що відкриється: це той самий браузер Orvane, яким ніхто не керує. Запуск продовжить роботу з вашим входом.</translation>
    </message>
    <message>
        <source>Google does not let anyone sign in to a browser an agent is driving. Sign in in the window that opens: the same browser of Orvane's, with nobody driving it. The run goes on with your sign-in.</source>
        <translation>Google не дозволяє входити в браузер, яким керує агент. Увійдіть у вікні, що відкриється: це той самий браузер Orvane, яким ніхто не керує. Запуск продовжить роботу з вашим входом.</translation>
    </message>
    <message>
        <source>Another Chrome still has Orvane's browser profile open.</source>
        <translation>Профіль браузера Orvane досі відкритий в іншому Chrome.</translation>
    </message>
    <message>
        <source>Its window closed at once: another Chrome may have the same profile open.</source>
        <translation>Його вікно одразу закрилося: можливо, той самий профіль відкритий в іншому Chrome.</translation>
    </message>
    <message>
        <source>%@: the sign-in has run out</source>
        <translation>%@: вхід більше не діє</translation>
    </message>
    <message>
        <source>Runs that need this site will stop at its sign-in page until you sign in again.</source>
        <translation>Запуски, яким потрібен цей сайт, зупинятимуться на його сторінці входу, доки ви не ввійдете знову.</translation>
    </message>
    <message>
        <source>No port on this computer's loopback was free for it.</source>
        <translation>На петлевому інтерфейсі цього комп’ютера не знайшлося вільного порту.</translation>
    </message>
    <message>
        <source>Another Chrome has Orvane's browser profile open, perhaps another copy of Orvane.</source>
        <translation>Профіль браузера Orvane відкритий в іншому Chrome — можливо, в іншій копії Orvane.</translation>
    </message>
    <message>
        <source>Chrome did not start, or ended as soon as it started.</source>
        <translation>Chrome не запустився або завершився одразу після запуску.</translation>
    </message>
    <message>
        <source>Orvane's browser cannot start: %@</source>
        <translation>Браузер Orvane не може запуститися: %@</translation>
    </message>
    <message>
        <source>The request shows the run's browser token in a file every agent can read, so Orvane refuses it. Ask with the engine's own browser command, which keeps the token out of files.</source>
        <translation>Запит показує браузерний токен запуску у файлі, який може прочитати будь-який агент, тож Orvane його відхиляє. Запитайте власною командою browser рушія, яка не записує токен у файли.</translation>
    </message>
    <message>
        <source>While Orvane's browser is on, a run asks it directly, proven by its own token: ask again with the engine's browser command.</source>
        <translation>Поки браузер Orvane увімкнено, запуск звертається до нього напряму, підтверджуючи себе власним токеном: запитайте ще раз командою browser рушія.</translation>
    </message>
</context>
</TS>
