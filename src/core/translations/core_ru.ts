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
        <source>No report for this task yet</source>
        <translation>Отчёта для этой задачи ещё нет</translation>
    </message>
    <message>
        <source>The separate copy this task was working in is gone, so it cannot be continued there. Start the task again — it starts from what the folder holds now.</source>
        <translation>Отдельной копии, в которой работала эта задача, больше нет, поэтому продолжить в ней не получится. Запустите задачу снова — она начнётся с того, что сейчас есть в папке.</translation>
    </message>
    <message>
        <source>The separate copy this task was working in could not be checked just now, so the task was not started. Its copy is kept — try again in a moment.</source>
        <translation>Отдельную копию, в которой работала эта задача, сейчас не удалось проверить, поэтому задача не запущена. Копия сохранена — попробуйте ещё раз через минуту.</translation>
    </message>
    <message>
        <source>Could not sign that decision — unlock the keyring and try again.</source>
        <translation>Не удалось подписать это решение — разблокируйте хранилище ключей и попробуйте ещё раз.</translation>
    </message>
    <message>
        <source>Answer sent — %@ carries on</source>
        <translation>Ответ отправлен — %@ продолжает</translation>
    </message>
    <message>
        <source>Could not answer Claude.</source>
        <translation>Не удалось ответить Claude.</translation>
    </message>
    <message>
        <source>Could not hand the answer to the worker — it could not be written. Try again.</source>
        <translation>Не удалось передать ответ воркеру — его не удалось записать. Попробуйте ещё раз.</translation>
    </message>
    <message>
        <source>That question had already expired, and its run has no chat to take the answer.</source>
        <translation>Этот вопрос уже истёк, а у его запуска нет чата, куда можно передать ответ.</translation>
    </message>
    <message>
        <source>A late answer to your question %@ (you had already gone on without it):</source>
        <translation>Запоздалый ответ на ваш вопрос %@ (вы уже продолжили без него):</translation>
    </message>
    <message>
        <source>The question had expired. The answer went to its chat.</source>
        <translation>Вопрос уже истёк. Ответ отправлен в его чат.</translation>
    </message>
    <message>
        <source>An automation's own run does not make automations. Ask him in one of his chats.</source>
        <translation>Запуск автоматизации не создаёт автоматизаций. Попросите об этом в одном из чатов продукта.</translation>
    </message>
    <message>
        <source>“%@” already has an automation called “%@”.</source>
        <translation>У «%@» уже есть автоматизация «%@».</translation>
    </message>
    <message>
        <source>The product has no folder for an automation to work in.</source>
        <translation>У продукта нет папки, в которой могла бы работать автоматизация.</translation>
    </message>
    <message>
        <source>“%@” has no git, so an automation cannot work on its code. If the job is not about code, make it with --job.</source>
        <translation>В «%@» нет git, поэтому автоматизация не может работать с его кодом. Если задача не о коде, создайте её с --job.</translation>
    </message>
    <message>
        <source>--reads: “%@” is not a folder on this Mac.</source>
        <translation>--reads: «%@» — не папка на этом компьютере.</translation>
    </message>
    <message>
        <source>Automation “%@” made: %@.</source>
        <translation>Автоматизация «%@» создана: %@.</translation>
    </message>
    <message>
        <source>Made at your request in this chat. Its first run waits for you to read its brief and start it; then each run is a new chat in a folder of its own, and your folders are only read.</source>
        <translation>Создано по вашей просьбе в этом чате. Первый запуск ждёт, пока вы прочитаете её описание и запустите его; дальше каждый запуск — новый чат в отдельной папке, а ваши папки только читаются.</translation>
    </message>
    <message>
        <source>Made at your request in this chat. Its first run waits for you to read its brief and start it; then each run is a new chat in a copy of the folder.</source>
        <translation>Создано по вашей просьбе в этом чате. Первый запуск ждёт, пока вы прочитаете её описание и запустите его; дальше каждый запуск — новый чат в копии папки.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Turn off</source>
        <translation>Выключить</translation>
    </message>
    <message>
        <source>The request is not readable.</source>
        <translation>Запрос не удаётся прочитать.</translation>
    </message>
    <message>
        <source>This chat's turn is over. Ask again in the chat.</source>
        <translation>Ход этого чата уже завершён. Попросите ещё раз в чате.</translation>
    </message>
    <message>
        <source>No chat is working in that project now.</source>
        <translation>Сейчас в этом проекте не работает ни один чат.</translation>
    </message>
    <message>
        <source>An automation's own run does not change automations. Ask him in one of his chats.</source>
        <translation>Запуск автоматизации не меняет автоматизаций. Попросите об этом в одном из чатов продукта.</translation>
    </message>
    <message>
        <source>“%@” has no automation called “%@”.</source>
        <translation>У «%@» нет автоматизации «%@».</translation>
    </message>
    <message>
        <source>“%@” has more than one automation called “%@”; rename one in Orvane first.</source>
        <translation>У «%@» несколько автоматизаций «%@»; сначала переименуйте одну в Orvane.</translation>
    </message>
    <message>
        <source>The new brief could not be saved. Nothing was changed.</source>
        <translation>Новое описание не удалось сохранить. Ничего не изменено.</translation>
    </message>
    <message>
        <source>Automation “%@”: its brief was changed in this chat (version %@). The next run follows it; a run already under way keeps the old one.</source>
        <translation>Автоматизация «%@»: её описание изменено в этом чате (версия %@). Следующий запуск следует ему; уже идущий запуск остаётся со старым.</translation>
    </message>
    <message>
        <source>The request does not say which chat asks. Ask again in the chat.</source>
        <translation>В запросе не сказано, какой чат просит. Попросите ещё раз в чате.</translation>
    </message>
    <message>
        <source>Made or changed by an agent: it reads folders outside the product or uses tools without asking. Turn it on to allow that.</source>
        <translation>Создано или изменено агентом: она читает папки вне продукта или без запроса пользуется инструментами. Включите её, чтобы разрешить это.</translation>
    </message>
    <message>
        <source>Made at your request in this chat. It reads folders outside the product or uses tools without asking, so it stays off until you turn it on.</source>
        <translation>Создано по вашей просьбе в этом чате. Она читает папки вне продукта или без запроса пользуется инструментами, поэтому остаётся выключенной, пока вы её не включите.</translation>
    </message>
    <message>
        <source>It reads folders outside the product or uses tools without asking, so it is off until you turn it on again.</source>
        <translation>Она читает папки вне продукта или без запроса пользуется инструментами, поэтому выключена, пока вы снова её не включите.</translation>
    </message>
    <message>
        <source>Turn on</source>
        <translation>Включить</translation>
    </message>
    <message>
        <source>There is nothing at that path to share.</source>
        <translation>По этому пути ничего нет.</translation>
    </message>
    <message>
        <source>Only what is inside a project folder Orvane knows can be shared.</source>
        <translation>Делиться можно только тем, что лежит в папке проекта, известного Orvane.</translation>
    </message>
    <message>
        <source>Hidden files and folders are never shared.</source>
        <translation>Скрытые файлы и папки никогда не передаются.</translation>
    </message>
    <message>
        <source>A whole project folder is never shared. Put the result in a folder of its own, such as artifacts/.</source>
        <translation>Целой папкой проекта не делятся никогда. Положите результат в отдельную папку, например artifacts/.</translation>
    </message>
    <message>
        <source>That folder has no index.html to open.</source>
        <translation>В этой папке нет index.html, который можно открыть.</translation>
    </message>
    <message>
        <source>Only ordinary files can be shared.</source>
        <translation>Делиться можно только обычными файлами.</translation>
    </message>
    <message>
        <source>Orvane could not write its settings file, so this change is not saved: it holds until Orvane quits, and the file keeps the settings it had.</source>
        <translation>Orvane не удалось записать файл настроек, поэтому это изменение не сохранено: оно действует, пока Orvane не закроется, а в файле остаются прежние настройки.</translation>
    </message>
    <message>
        <source>Links to the phone are switched off in Orvane&apos;s settings.</source>
        <translation>Ссылки на телефон выключены в настройках Orvane.</translation>
    </message>
    <message>
        <source>That project folder is not one Orvane knows.</source>
        <translation>Orvane не знает такой папки проекта.</translation>
    </message>
    <message>
        <source>Orvane could not open a port for links to the phone.</source>
        <translation>Orvane не удалось открыть порт для ссылок на телефон.</translation>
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
        <source>Another copy of Orvane works with the engine in %@, so this one leaves that engine alone: it starts no work there and answers no agents. Once the other copy quits, this one takes the engine over; to work meanwhile, choose another engine state folder in Settings.</source>
        <translation>Другая копия Orvane работает с движком в %@, поэтому эта его не трогает: не запускает там работу и не отвечает агентам. Как только другая копия закроется, эта перехватит движок; чтобы работать тем временем, выберите другую папку состояния движка в Настройках.</translation>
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
</context>
</TS>
