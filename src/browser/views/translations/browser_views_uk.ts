<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Orvane's browser</source>
        <translation>Браузер Orvane</translation>
    </message>
    <message>
        <source>Turn Orvane's own browser on or off</source>
        <translation>Увімкнути чи вимкнути власний браузер Orvane</translation>
    </message>
    <message>
        <source>Runs work in a Chrome of Orvane's own: you sign in to sites there once, and runs use them without asking you — several at once, each in its own tabs. Runs that need no sign-in get a throwaway browser. Off, runs use the browser your own Claude setup gives them.</source>
        <translation>Запуски працюють у власному Chrome Orvane: ви один раз входите там на сайти, і запуски користуються ними, не питаючи вас, — кілька водночас, кожен у своїх вкладках. Запуски, яким вхід не потрібен, отримують одноразовий браузер. Коли вимкнено, запуски користуються браузером, який дає ваше власне налаштування Claude.</translation>
    </message>
    <message>
        <source>Google Chrome is not installed. Runs keep the browser they had until it is.</source>
        <translation>Google Chrome не встановлено. Доки його немає, запуски користуються тим браузером, що й раніше.</translation>
    </message>
    <message>
        <source>Off: runs use whatever browser your own Claude setup gives them.</source>
        <translation>Вимкнено: запуски користуються браузером, який дає ваше власне налаштування Claude.</translation>
    </message>
    <message>
        <source>Ready. It opens when a run first needs a signed-in site; runs that need no sign-in get a throwaway browser of their own.</source>
        <translation>Готово. Він відкриється, коли запуску вперше знадобиться сайт із входом; запуски, яким вхід не потрібен, отримують власний одноразовий браузер.</translation>
    </message>
    <message>
        <source>In use now: %@. Each run works in its own tabs, at the same time.</source>
        <translation>Зараз ним користуються: %@. Кожен запуск працює у своїх вкладках, водночас.</translation>
    </message>
    <message>
        <source>Open, and nobody is using it. It closes by itself after a few minutes.</source>
        <translation>Відкритий, і ніхто ним не користується. За кілька хвилин він закриється сам.</translation>
    </message>
    <message>
        <source>Signing in. Sign in to the site in the window that opened, then press “Done signing in” or quit that Chrome.</source>
        <translation>Вхід. Увійдіть на сайт у вікні, що відкрилося, потім натисніть «Вхід завершено» або закрийте той Chrome.</translation>
    </message>
    <message>
        <source>Done signing in</source>
        <translation>Вхід завершено</translation>
    </message>
    <message>
        <source>Take it back</source>
        <translation>Забрати</translation>
    </message>
    <message>
        <source>A site to sign in to, e.g. </source>
        <translation>Сайт для входу, наприклад </translation>
    </message>
    <message>
        <source>That is not a site's address.</source>
        <translation>Це не адреса сайту.</translation>
    </message>
    <message>
        <source>A site you add is closed to runs without you until you turn on “Without me”. Your own Chrome is never touched: runs in Orvane no longer reach it.</source>
        <translation>Доданий сайт закритий для запусків без вас, доки ви не ввімкнете «Без мене». Вашого власного Chrome ніщо не торкається: запуски в Orvane більше до нього не дістаються.</translation>
    </message>
    <message>
        <source>Every few hours Orvane opens these sites in the background, without a window: that keeps a sign-in alive, and shows here when one has run out.</source>
        <translation>Раз на кілька годин Orvane відкриває ці сайти у фоні, без вікна: так вхід не спливає, а тут видно, коли якийсь уже не діє.</translation>
    </message>
    <message>
        <source>Check now</source>
        <translation>Перевірити зараз</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Перевіряю…</translation>
    </message>
    <message>
        <source>The sign-in has run out. Sign in again.</source>
        <translation>Вхід більше не діє. Увійдіть знову.</translation>
    </message>
    <message>
        <source>Not signed in yet</source>
        <translation>Вхід ще не виконано</translation>
    </message>
    <message>
        <source>Signed in %@</source>
        <translation>Вхід виконано %@</translation>
    </message>
    <message>
        <source>Without me</source>
        <translation>Без мене</translation>
    </message>
    <message>
        <source>On: runs and automations may use this site while you are away. Off: only a chat you are in may.</source>
        <translation>Увімкнено: запуски й автоматизації можуть користуватися цим сайтом, поки вас немає. Вимкнено: лише чат, у якому ви є.</translation>
    </message>
    <message>
        <source>Remove from the list. What you signed in to stays in the browser until you sign out there.</source>
        <translation>Прибрати зі списку. Вхід лишається в браузері, доки ви там не вийдете.</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Не зараз</translation>
    </message>
    <message>
        <source>Take the browser back?</source>
        <translation>Забрати браузер?</translation>
    </message>
    <message>
        <source>Using it right now: %@. Signing in stops their work in the browser; they can ask again afterwards.</source>
        <translation>Зараз ним користуються: %@. Вхід зупинить їхню роботу в браузері; потім вони можуть попросити знову.</translation>
    </message>
    <message>
        <source>Sign in anyway</source>
        <translation>Усе одно увійти</translation>
    </message>
    <message>
        <source>Wait</source>
        <translation>Зачекати</translation>
    </message>
    <message>
        <source>Orvane's browser cannot start: %@</source>
        <translation>Браузер Orvane не може запуститися: %@</translation>
    </message>
    <message>
        <source>Chrome runs here without its sandbox: Orvane runs as the root user, and Chromium starts as root only without it.</source>
        <translation>Chrome працює тут без своєї пісочниці: Orvane запущено від імені root, а від root Chromium запускається лише без неї.</translation>
    </message>
    <message>
        <source>A site to sign in to</source>
        <translation>Сайт для входу</translation>
    </message>
</context>
</TS>
