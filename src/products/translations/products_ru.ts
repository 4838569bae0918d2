<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Corvathane for «%@» stopped unexpectedly and was brought back</source>
        <translation>Corvathane для «%@» неожиданно остановился, и его вернули к работе</translation>
    </message>
    <message>
        <source>The engine was not updated</source>
        <translation>Движок не обновлён</translation>
    </message>
    <message>
        <source>The engine cannot be replaced while %@. Try again when the work is done.</source>
        <translation>Движок нельзя заменить, пока %@. Попробуйте снова, когда работа закончится.</translation>
    </message>
    <message>
        <source>Show what is holding it</source>
        <translation>Показать, что его держит</translation>
    </message>
    <message>
        <source>The engine is ready — corvathane works in the terminal too.</source>
        <translation>Движок готов — corvathane работает и в терминале.</translation>
    </message>
    <message>
        <source>The engine could not be installed</source>
        <translation>Не удалось установить движок</translation>
    </message>
    <message>
        <source>Install command line tools</source>
        <translation>Установить инструменты командной строки</translation>
    </message>
    <message>
        <source>The installer stopped without saying why.</source>
        <translation>Установщик остановился, не объяснив почему.</translation>
    </message>
    <message>
        <source>Waiting on: %@</source>
        <translation>Ждём: %@</translation>
    </message>
    <message>
        <source>Checking what Orvane needs before starting — one moment.</source>
        <translation>Проверяю, что нужно Orvane перед началом, — минутку.</translation>
    </message>
    <message>
        <source>Cannot start work yet — %@</source>
        <translation>Пока нельзя начать работу — %@</translation>
    </message>
    <message>
        <source>Orvane is not ready to work — open Check readiness</source>
        <translation>Orvane не готов к работе — откройте «Проверить готовность»</translation>
    </message>
    <message>
        <source>Everything “%@” needs is in place — starting it.</source>
        <translation>Всё, что нужно для «%@», на месте — запускаю.</translation>
    </message>
    <message>
        <source>Everything “%@” needs is in place.</source>
        <translation>Всё, что нужно для «%@», на месте.</translation>
    </message>
    <message>
        <source>The run stopped and did not say why in a form I can read. What it did is in the report.</source>
        <translation>Запуск остановился и не сказал почему так, чтобы я мог это прочитать. Что он сделал — в отчёте.</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Код</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Папка</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Веб-сайт</translation>
    </message>
    <message>
        <source>Integration</source>
        <translation>Интеграция</translation>
    </message>
    <message>
        <source>Can edit</source>
        <translation>Можно редактировать</translation>
    </message>
    <message>
        <source>Ask before editing</source>
        <translation>Спрашивать перед редактированием</translation>
    </message>
    <message>
        <source>%1$@ is a folder holding %2$@. A run cannot start in it — Orvane does not lay a repository over other people's repositories.</source>
        <translation>%1$@ — папка, в которой %2$@. Запуск в ней невозможен — Orvane не накладывает репозиторий поверх чужих репозиториев.</translation>
    </message>
    <message numerus="yes">
        <source>and %lld more</source>
        <translation>
            <numerusform>и ещё %lld</numerusform>
            <numerusform>и ещё %lld</numerusform>
            <numerusform>и ещё %lld</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld repositories</source>
        <translation>
            <numerusform>%lld репозиторий</numerusform>
            <numerusform>%lld репозитория</numerusform>
            <numerusform>%lld репозиториев</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Connected %lld repositories</source>
        <translation>
            <numerusform>Подключён %lld репозиторий</numerusform>
            <numerusform>Подключено %lld репозитория</numerusform>
            <numerusform>Подключено %lld репозиториев</numerusform>
        </translation>
    </message>
    <message>
        <source>“%@” still counts as running. Try again in a moment.</source>
        <translation>«%@» всё ещё считается запущенным. Попробуйте ещё раз через мгновение.</translation>
    </message>
    <message>
        <source>“%@” stopped, but its session is still open.</source>
        <translation>«%@» остановлен, но его сеанс всё ещё открыт.</translation>
    </message>
    <message>
        <source>Could not stop “%@”: %@</source>
        <translation>Не удалось остановить «%@»: %@</translation>
    </message>
    <message>
        <source>Could not stop “%@”.</source>
        <translation>Не удалось остановить «%@».</translation>
    </message>
    <message>
        <source>Orvane could not open Terminal. The command is on your clipboard: %@</source>
        <translation>Orvane не удалось открыть терминал. Команда в буфере обмена: %@</translation>
    </message>
    <message>
        <source>Nothing was installed: “%@” is not a package name.</source>
        <translation>Ничего не установлено: «%@» не является именем пакета.</translation>
    </message>
</context>
</TS>
