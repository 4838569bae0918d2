<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>He is signing in to a site in Orvane's browser right now.</source>
        <translation>Он сейчас входит на сайт в браузере Orvane.</translation>
    </message>
    <message>
        <source>%@ needs you to sign in</source>
        <translation>%@ просит вас войти</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Войти</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Позже</translation>
    </message>
    <message>
        <source>Orvane could not open its browser.</source>
        <translation>Orvane не удалось открыть свой браузер.</translation>
    </message>
    <message>
        <source>Sign in in the window that opens: the same browser of Orvane's, with nobody driving it. The run goes on with your sign-in.</source>
        <translation>Войдите в открывшемся окне: это тот же браузер Orvane, которым никто не управляет. Запуск продолжит работу с вашим входом.</translation>
    </message>
    <message>
        <source>Google does not let anyone sign in to a browser an agent is driving. Sign in in the window that opens: the same browser of Orvane's, with nobody driving it. The run goes on with your sign-in.</source>
        <translation>Google не позволяет входить в браузер, которым управляет агент. Войдите в открывшемся окне: это тот же браузер Orvane, которым никто не управляет. Запуск продолжит работу с вашим входом.</translation>
    </message>
    <message>
        <source>Another Chrome still has Orvane's browser profile open.</source>
        <translation>Профиль браузера Orvane всё ещё открыт в другом Chrome.</translation>
    </message>
    <message>
        <source>Its window closed at once: another Chrome may have the same profile open.</source>
        <translation>Его окно сразу закрылось: возможно, тот же профиль открыт в другом Chrome.</translation>
    </message>
    <message>
        <source>%@: the sign-in has run out</source>
        <translation>%@: вход больше не действует</translation>
    </message>
    <message>
        <source>Runs that need this site will stop at its sign-in page until you sign in again.</source>
        <translation>Запуски, которым нужен этот сайт, будут останавливаться на его странице входа, пока вы не войдёте снова.</translation>
    </message>
    <message>
        <source>No port on this computer's loopback was free for it.</source>
        <translation>На петлевом интерфейсе этого компьютера не нашлось свободного порта.</translation>
    </message>
    <message>
        <source>Another Chrome has Orvane's browser profile open, perhaps another copy of Orvane.</source>
        <translation>Профиль браузера Orvane открыт в другом Chrome — возможно, в другой копии Orvane.</translation>
    </message>
    <message>
        <source>Chrome did not start, or ended as soon as it started.</source>
        <translation>Chrome не запустился или завершился сразу после запуска.</translation>
    </message>
    <message>
        <source>Orvane's browser cannot start: %@</source>
        <translation>Браузер Orvane не может запуститься: %@</translation>
    </message>
    <message>
        <source>The request shows the run's browser token in a file every agent can read, so Orvane refuses it. Ask with the engine's own browser command, which keeps the token out of files.</source>
        <translation>Запрос показывает браузерный токен запуска в файле, который может прочитать любой агент, поэтому Orvane его отклоняет. Спросите собственной командой browser движка, которая не записывает токен в файлы.</translation>
    </message>
    <message>
        <source>While Orvane's browser is on, a run asks it directly, proven by its own token: ask again with the engine's browser command.</source>
        <translation>Пока браузер Orvane включён, запуск обращается к нему напрямую, подтверждая себя собственным токеном: спросите ещё раз командой browser движка.</translation>
    </message>
</context>
</TS>
