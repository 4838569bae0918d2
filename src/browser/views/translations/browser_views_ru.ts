<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Orvane's browser</source>
        <translation>Браузер Orvane</translation>
    </message>
    <message>
        <source>Turn Orvane's own browser on or off</source>
        <translation>Включить или выключить собственный браузер Orvane</translation>
    </message>
    <message>
        <source>Runs work in a Chrome of Orvane's own: you sign in to sites there once, and runs use them without asking you — several at once, each in its own tabs. Runs that need no sign-in get a throwaway browser. Off, runs use the browser your own Claude setup gives them.</source>
        <translation>Запуски работают в собственном Chrome Orvane: вы один раз входите там на сайты, и запуски пользуются ими, не спрашивая вас, — несколько одновременно, каждый в своих вкладках. Запуски, которым вход не нужен, получают одноразовый браузер. Когда выключено, запуски пользуются браузером, который даёт ваша собственная настройка Claude.</translation>
    </message>
    <message>
        <source>Google Chrome is not installed. Runs keep the browser they had until it is.</source>
        <translation>Google Chrome не установлен. Пока его нет, запуски пользуются тем же браузером, что и раньше.</translation>
    </message>
    <message>
        <source>Off: runs use whatever browser your own Claude setup gives them.</source>
        <translation>Выключено: запуски пользуются браузером, который даёт ваша собственная настройка Claude.</translation>
    </message>
    <message>
        <source>Ready. It opens when a run first needs a signed-in site; runs that need no sign-in get a throwaway browser of their own.</source>
        <translation>Готово. Он откроется, когда запуску впервые понадобится сайт со входом; запуски, которым вход не нужен, получают собственный одноразовый браузер.</translation>
    </message>
    <message>
        <source>In use now: %@. Each run works in its own tabs, at the same time.</source>
        <translation>Сейчас им пользуются: %@. Каждый запуск работает в своих вкладках, одновременно.</translation>
    </message>
    <message>
        <source>Open, and nobody is using it. It closes by itself after a few minutes.</source>
        <translation>Открыт, и никто им не пользуется. Через несколько минут он закроется сам.</translation>
    </message>
    <message>
        <source>Signing in. Sign in to the site in the window that opened, then press “Done signing in” or quit that Chrome.</source>
        <translation>Вход. Войдите на сайт в открывшемся окне, затем нажмите «Вход завершён» или закройте тот Chrome.</translation>
    </message>
    <message>
        <source>Done signing in</source>
        <translation>Вход завершён</translation>
    </message>
    <message>
        <source>Take it back</source>
        <translation>Забрать</translation>
    </message>
    <message>
        <source>A site to sign in to, e.g. </source>
        <translation>Сайт для входа, например </translation>
    </message>
    <message>
        <source>That is not a site's address.</source>
        <translation>Это не адрес сайта.</translation>
    </message>
    <message>
        <source>A site you add is closed to runs without you until you turn on “Without me”. Your own Chrome is never touched: runs in Orvane no longer reach it.</source>
        <translation>Добавленный сайт закрыт для запусков без вас, пока вы не включите «Без меня». Ваш собственный Chrome ничто не трогает: запуски в Orvane больше до него не добираются.</translation>
    </message>
    <message>
        <source>Every few hours Orvane opens these sites in the background, without a window: that keeps a sign-in alive, and shows here when one has run out.</source>
        <translation>Раз в несколько часов Orvane открывает эти сайты в фоне, без окна: так вход не истекает, а здесь видно, когда какой-то уже не действует.</translation>
    </message>
    <message>
        <source>Check now</source>
        <translation>Проверить сейчас</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Проверяю…</translation>
    </message>
    <message>
        <source>The sign-in has run out. Sign in again.</source>
        <translation>Вход больше не действует. Войдите снова.</translation>
    </message>
    <message>
        <source>Not signed in yet</source>
        <translation>Вход ещё не выполнен</translation>
    </message>
    <message>
        <source>Signed in %@</source>
        <translation>Вход выполнен %@</translation>
    </message>
    <message>
        <source>Without me</source>
        <translation>Без меня</translation>
    </message>
    <message>
        <source>On: runs and automations may use this site while you are away. Off: only a chat you are in may.</source>
        <translation>Включено: запуски и автоматизации могут пользоваться этим сайтом, пока вас нет. Выключено: только чат, в котором вы есть.</translation>
    </message>
    <message>
        <source>Remove from the list. What you signed in to stays in the browser until you sign out there.</source>
        <translation>Убрать из списка. Вход остаётся в браузере, пока вы там не выйдете.</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Не сейчас</translation>
    </message>
    <message>
        <source>Take the browser back?</source>
        <translation>Забрать браузер?</translation>
    </message>
    <message>
        <source>Using it right now: %@. Signing in stops their work in the browser; they can ask again afterwards.</source>
        <translation>Сейчас им пользуются: %@. Вход остановит их работу в браузере; потом они могут попросить снова.</translation>
    </message>
    <message>
        <source>Sign in anyway</source>
        <translation>Всё равно войти</translation>
    </message>
    <message>
        <source>Wait</source>
        <translation>Подождать</translation>
    </message>
    <message>
        <source>Orvane's browser cannot start: %@</source>
        <translation>Браузер Orvane не может запуститься: %@</translation>
    </message>
    <message>
        <source>Chrome runs here without its sandbox: Orvane runs as the root user, and Chromium starts as root only without it.</source>
        <translation>Chrome работает здесь без своей песочницы: Orvane запущен от имени root, а от root Chromium запускается только без неё.</translation>
    </message>
    <message>
        <source>A site to sign in to</source>
        <translation>Сайт для входа</translation>
    </message>
</context>
</TS>
