<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Corvathane for «%@» stopped unexpectedly and was brought back</source>
        <translation>Corvathane для «%@» несподівано зупинився і його повернуто до роботи</translation>
    </message>
    <message>
        <source>The engine was not updated</source>
        <translation>Рушій не оновлено</translation>
    </message>
    <message>
        <source>The engine cannot be replaced while %@. Try again when the work is done.</source>
        <translation>Рушій не можна замінити, поки %@. Спробуйте знову, коли робота завершиться.</translation>
    </message>
    <message>
        <source>Show what is holding it</source>
        <translation>Показати, що його тримає</translation>
    </message>
    <message>
        <source>The engine is ready — corvathane works in the terminal too.</source>
        <translation>Рушій готовий — corvathane працює і в терміналі.</translation>
    </message>
    <message>
        <source>The engine could not be installed</source>
        <translation>Не вдалося встановити рушій</translation>
    </message>
    <message>
        <source>Install command line tools</source>
        <translation>Встановити інструменти командного рядка</translation>
    </message>
    <message>
        <source>The installer stopped without saying why.</source>
        <translation>Інсталятор зупинився, не пояснивши чому.</translation>
    </message>
    <message>
        <source>Waiting on: %@</source>
        <translation>Чекаємо на: %@</translation>
    </message>
    <message>
        <source>Checking what Orvane needs before starting — one moment.</source>
        <translation>Перевіряю, що потрібно Orvane перед початком, — хвилинку.</translation>
    </message>
    <message>
        <source>Cannot start work yet — %@</source>
        <translation>Поки не можна почати роботу — %@</translation>
    </message>
    <message>
        <source>Orvane is not ready to work — open Check readiness</source>
        <translation>Orvane не готовий до роботи — відкрийте «Перевірити готовність»</translation>
    </message>
    <message>
        <source>Everything “%@” needs is in place — starting it.</source>
        <translation>Усе, що потрібно для «%@», на місці — запускаю.</translation>
    </message>
    <message>
        <source>Everything “%@” needs is in place.</source>
        <translation>Усе, що потрібно для «%@», на місці.</translation>
    </message>
    <message>
        <source>The run stopped and did not say why in a form I can read. What it did is in the report.</source>
        <translation>Запуск зупинився і не сказав чому так, щоб я міг це прочитати. Що він зробив — у звіті.</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Код</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Тека</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Вебсайт</translation>
    </message>
    <message>
        <source>Integration</source>
        <translation>Інтеграція</translation>
    </message>
    <message>
        <source>Can edit</source>
        <translation>Можна редагувати</translation>
    </message>
    <message>
        <source>Ask before editing</source>
        <translation>Питати перед редагуванням</translation>
    </message>
    <message>
        <source>%1$@ is a folder holding %2$@. A run cannot start in it — Orvane does not lay a repository over other people's repositories.</source>
        <translation>%1$@ — тека, у якій %2$@. Запуск у ній неможливий — Orvane не накладає репозиторій поверх чужих репозиторіїв.</translation>
    </message>
    <message numerus="yes">
        <source>and %lld more</source>
        <translation>
            <numerusform>і ще %lld</numerusform>
            <numerusform>і ще %lld</numerusform>
            <numerusform>і ще %lld</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld repositories</source>
        <translation>
            <numerusform>%lld репозиторій</numerusform>
            <numerusform>%lld репозиторії</numerusform>
            <numerusform>%lld репозиторіїв</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Connected %lld repositories</source>
        <translation>
            <numerusform>Під’єднано %lld репозиторій</numerusform>
            <numerusform>Під’єднано %lld репозиторії</numerusform>
            <numerusform>Під’єднано %lld репозиторіїв</numerusform>
        </translation>
    </message>
    <message>
        <source>“%@” still counts as running. Try again in a moment.</source>
        <translation>«%@» досі вважається запущеним. Спробуйте ще раз за мить.</translation>
    </message>
    <message>
        <source>“%@” stopped, but its session is still open.</source>
        <translation>«%@» зупинено, але його сеанс досі відкритий.</translation>
    </message>
    <message>
        <source>Could not stop “%@”: %@</source>
        <translation>Не вдалося зупинити «%@»: %@</translation>
    </message>
    <message>
        <source>Could not stop “%@”.</source>
        <translation>Не вдалося зупинити «%@».</translation>
    </message>
    <message>
        <source>Orvane could not open Terminal. The command is on your clipboard: %@</source>
        <translation>Orvane не вдалося відкрити термінал. Команда у буфері обміну: %@</translation>
    </message>
    <message>
        <source>Nothing was installed: “%@” is not a package name.</source>
        <translation>Нічого не встановлено: «%@» не є назвою пакунка.</translation>
    </message>
</context>
</TS>
