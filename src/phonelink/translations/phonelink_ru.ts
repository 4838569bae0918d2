<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Orvane could not make its own certificate for the phone link.</source>
        <translation>Orvane не удалось создать собственный сертификат для связи с телефоном.</translation>
    </message>
    <message>
        <source>The phone link could not open a port: %@</source>
        <translation>Связь с телефоном не смогла открыть порт: %@</translation>
    </message>
    <message>
        <source>Expected hello.</source>
        <translation>Ожидалось приветствие.</translation>
    </message>
    <message>
        <source>This phone was removed on the Mac. Pair it again to use it.</source>
        <translation>Этот телефон удалён на компьютере. Чтобы пользоваться им, добавьте его снова.</translation>
    </message>
    <message>
        <source>This version of the app is too old for Orvane on your Mac. Update the app.</source>
        <translation>Эта версия приложения слишком старая для Orvane на вашем компьютере. Обновите приложение.</translation>
    </message>
    <message>
        <source>Orvane on your Mac is older than this app. Update Orvane on the Mac.</source>
        <translation>Orvane на вашем компьютере старше этого приложения. Обновите Orvane на компьютере.</translation>
    </message>
    <message>
        <source>This code has expired. Open the phone panel on your Mac for a new one.</source>
        <translation>Срок действия этого кода истёк. Откройте панель телефона на компьютере, чтобы получить новый.</translation>
    </message>
    <message>
        <source>This code was already used. Open the phone panel on your Mac for a new one.</source>
        <translation>Этот код уже использован. Откройте панель телефона на компьютере, чтобы получить новый.</translation>
    </message>
    <message>
        <source>This Mac does not recognise the phone. Pair it again.</source>
        <translation>Этот компьютер не узнаёт телефон. Добавьте его снова.</translation>
    </message>
    <message>
        <source>Pair the phone first.</source>
        <translation>Сначала добавьте телефон.</translation>
    </message>
    <message>
        <source>Orvane is starting.</source>
        <translation>Orvane запускается.</translation>
    </message>
    <message>
        <source>This is too large to send to the phone.</source>
        <translation>Это слишком велико, чтобы отправить на телефон.</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Автоматически</translation>
    </message>
    <message>
        <source>Automatic · %@</source>
        <translation>Автоматически · %@</translation>
    </message>
    <message>
        <source>Newest of each</source>
        <translation>Новейшая из каждой</translation>
    </message>
    <message>
        <source>A fixed version</source>
        <translation>Определённая версия</translation>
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
        <translation>Orvane выбирает для каждой задачи — глубже всего для многошаговой ночной работы, легче для исследования.</translation>
    </message>
    <message>
        <source>Fastest and cheapest. For small, well-defined changes.</source>
        <translation>Быстрее и дешевле всего. Для небольших, чётко очерченных изменений.</translation>
    </message>
    <message>
        <source>A middle setting. Reading and reviewing work.</source>
        <translation>Среднее значение. Чтение и проверка работы.</translation>
    </message>
    <message>
        <source>Solid thinking on real changes.</source>
        <translation>Основательное обдумывание настоящих изменений.</translation>
    </message>
    <message>
        <source>More thinking, more time and quota.</source>
        <translation>Больше размышлений, больше времени и квоты.</translation>
    </message>
    <message>
        <source>As deep as the CLI goes on a single call.</source>
        <translation>Так глубоко, как CLI заходит за один вызов.</translation>
    </message>
    <message>
        <source>The deepest setting, and the slowest. What an overnight job wants.</source>
        <translation>Самое глубокое значение и самое медленное. То, что нужно ночной работе.</translation>
    </message>
    <message>
        <source>Claude thinks</source>
        <translation>Claude думает</translation>
    </message>
    <message>
        <source>Codex thinks</source>
        <translation>Codex думает</translation>
    </message>
    <message>
        <source>Whatever your subscription answers with by default.</source>
        <translation>То, чем ваша подписка отвечает по умолчанию.</translation>
    </message>
    <message>
        <source>The newest Fable. Long, careful work.</source>
        <translation>Новейшая Fable. Долгая, тщательная работа.</translation>
    </message>
    <message>
        <source>The newest Opus. The strongest for real changes.</source>
        <translation>Новейшая Opus. Сильнейшая для настоящих изменений.</translation>
    </message>
    <message>
        <source>The newest Sonnet. Quick and even-handed.</source>
        <translation>Новейшая Sonnet. Быстрая и уравновешенная.</translation>
    </message>
    <message>
        <source>The newest Haiku. Fastest and cheapest.</source>
        <translation>Новейшая Haiku. Самая быстрая и дешёвая.</translation>
    </message>
    <message>
        <source>Limits</source>
        <translation>Лимиты</translation>
    </message>
    <message>
        <source>Session</source>
        <translation>Сессия</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Неделя</translation>
    </message>
    <message>
        <source>≈ %lld%% used</source>
        <translation>≈ использовано %lld%%</translation>
    </message>
    <message>
        <source>%lld%% used</source>
        <translation>использовано %lld%%</translation>
    </message>
    <message>
        <source>Not known yet — it fills in when something runs</source>
        <translation>Пока неизвестно — появится, когда что-то запустится</translation>
    </message>
    <message>
        <source>Report ready</source>
        <translation>Отчёт готов</translation>
    </message>
    <message>
        <source>Planned</source>
        <translation>Запланировано</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>Выполняется</translation>
    </message>
    <message>
        <source>Needs your answer</source>
        <translation>Нужен ваш ответ</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Приостановлено</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Partly done</source>
        <translation>Выполнено частично</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Остановлено</translation>
    </message>
    <message>
        <source>Stopped — needs a look</source>
        <translation>Остановлено — стоит взглянуть</translation>
    </message>
    <message>
        <source>Open the report</source>
        <translation>Открыть отчёт</translation>
    </message>
    <message>
        <source>Sign in at the Mac</source>
        <translation>Войти на компьютере</translation>
    </message>
    <message>
        <source>%@ needs you to sign in</source>
        <translation>%@ просит вас войти</translation>
    </message>
    <message>
        <source>“%@” waits for your decisions</source>
        <translation>«%@» ждёт ваших решений</translation>
    </message>
    <message>
        <source>Open the questions</source>
        <translation>Открыть вопросы</translation>
    </message>
    <message>
        <source>and %lld more</source>
        <translation>и ещё %lld</translation>
    </message>
    <message>
        <source>Automation</source>
        <translation>Автоматизация</translation>
    </message>
    <message>
        <source>Commit message</source>
        <translation>Сообщение коммита</translation>
    </message>
    <message>
        <source>The first commit</source>
        <translation>Первый коммит</translation>
    </message>
    <message>
        <source>A commit in your name</source>
        <translation>Коммит от вашего имени</translation>
    </message>
    <message>
        <source>Author: %@</source>
        <translation>Автор: %@</translation>
    </message>
    <message>
        <source>Some of it is staged and some is not. The commit takes all of it.</source>
        <translation>Часть изменений проиндексирована, а часть нет. Коммит возьмёт всё.</translation>
    </message>
    <message>
        <source>Git does not know who you are here: user.name and user.email are not set. Set them, or start without committing.</source>
        <translation>Git здесь не знает, кто вы: user.name и user.email не заданы. Задайте их или начните без коммита.</translation>
    </message>
    <message>
        <source>Everything below goes into one commit on “%@”.</source>
        <translation>Всё ниже войдёт в один коммит в «%@».</translation>
    </message>
    <message>
        <source>Everything below goes into one commit.</source>
        <translation>Всё ниже войдёт в один коммит.</translation>
    </message>
    <message>
        <source>This was already handled on your Mac.</source>
        <translation>Это уже сделано на вашем компьютере.</translation>
    </message>
    <message>
        <source>Folders are added on the Mac.</source>
        <translation>Папки добавляются на компьютере.</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Вы</translation>
    </message>
    <message>
        <source>Not delivered to the worker yet</source>
        <translation>Ещё не доставлено исполнителю</translation>
    </message>
    <message>
        <source>Queued up</source>
        <translation>В очереди</translation>
    </message>
    <message>
        <source>Not delivered</source>
        <translation>Не доставлено</translation>
    </message>
    <message>
        <source>Replaced — it had already been read</source>
        <translation>Заменено — его уже прочитали</translation>
    </message>
    <message>
        <source>Send again</source>
        <translation>Отправить ещё раз</translation>
    </message>
    <message>
        <source>Stop and edit</source>
        <translation>Остановить и изменить</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Остановить</translation>
    </message>
    <message>
        <source>Merge into %@</source>
        <translation>Слить в %@</translation>
    </message>
    <message>
        <source>Discard changes</source>
        <translation>Отбросить изменения</translation>
    </message>
    <message>
        <source>Throw these changes away?</source>
        <translation>Выбросить эти изменения?</translation>
    </message>
    <message>
        <source>Mark reviewed</source>
        <translation>Отметить просмотренным</translation>
    </message>
    <message>
        <source>Make a report</source>
        <translation>Составить отчёт</translation>
    </message>
    <message>
        <source>Run now</source>
        <translation>Запустить сейчас</translation>
    </message>
    <message>
        <source>Claude Code asks before working in a folder for the first time.</source>
        <translation>Claude Code спрашивает, прежде чем впервые работать в папке.</translation>
    </message>
    <message>
        <source>Trust and send</source>
        <translation>Доверять и отправить</translation>
    </message>
    <message>
        <source>On its first start Claude Code waits for a colour theme to be picked, and a worker in the background cannot pick one.</source>
        <translation>При первом запуске Claude Code ждёт выбора цветовой темы, а исполнитель в фоне не может её выбрать.</translation>
    </message>
    <message>
        <source>Finish setup and send</source>
        <translation>Завершить настройку и отправить</translation>
    </message>
    <message>
        <source>There is no git here, so a run would have no way back and nothing to show a review.</source>
        <translation>Здесь нет git, поэтому у запуска не будет пути назад и нечего будет показать на проверку.</translation>
    </message>
    <message>
        <source>Create git and send</source>
        <translation>Создать git и отправить</translation>
    </message>
    <message>
        <source>Send without them</source>
        <translation>Отправить без них</translation>
    </message>
    <message>
        <source>Enable and send</source>
        <translation>Включить и отправить</translation>
    </message>
    <message>
        <source>This project brings its own MCP servers. Claude asks whether to enable them before it starts, and in the background nobody can answer. An MCP server can run code, so it is your call.</source>
        <translation>В этом проекте свои MCP-серверы. Claude спрашивает, включать ли их, прежде чем начать, а в фоне ответить некому. MCP-сервер может выполнять код, так что решать вам.</translation>
    </message>
    <message>
        <source>Stop “%@” and send</source>
        <translation>Остановить «%@» и отправить</translation>
    </message>
    <message>
        <source>Stopping it ends whatever it is doing now.</source>
        <translation>Остановка завершит всё, что он сейчас делает.</translation>
    </message>
    <message>
        <source>One project, one run at a time. Stopping it ends whatever it is doing now.</source>
        <translation>Один проект — один запуск за раз. Остановка завершит всё, что он сейчас делает.</translation>
    </message>
    <message>
        <source>Nothing was sent to anybody else. Claude can take this one if you want it now.</source>
        <translation>Никому другому ничего не отправлено. Claude может взять это, если нужно сейчас.</translation>
    </message>
    <message>
        <source>Answer with Claude</source>
        <translation>Ответить через Claude</translation>
    </message>
    <message>
        <source>Claude asked to be signed in again. It happens in a terminal — a login cannot be done for you.</source>
        <translation>Claude просит войти снова. Это делается в терминале — войти за вас нельзя.</translation>
    </message>
    <message>
        <source>Sign in on this computer</source>
        <translation>Войти на этом компьютере</translation>
    </message>
    <message>
        <source>This chat is archived. Unarchive it to write in it.</source>
        <translation>Этот чат в архиве. Верните его из архива, чтобы писать в нём.</translation>
    </message>
    <message>
        <source>Write something or attach a file first.</source>
        <translation>Сначала напишите что-нибудь или прикрепите файл.</translation>
    </message>
    <message>
        <source>Only an existing folder inside your home folder can be connected.</source>
        <translation>Подключить можно только существующую папку внутри вашей домашней папки.</translation>
    </message>
    <message>
        <source>A product with this name already has other folders.</source>
        <translation>У продукта с этим названием уже есть другие папки.</translation>
    </message>
    <message>
        <source>Trust the folders</source>
        <translation>Доверять папкам</translation>
    </message>
    <message>
        <source>Finish setup</source>
        <translation>Завершить настройку</translation>
    </message>
    <message>
        <source>Install the engine</source>
        <translation>Установить движок</translation>
    </message>
    <message>
        <source>Sign in on your Mac</source>
        <translation>Войдите на компьютере</translation>
    </message>
    <message>
        <source>Update Codex on your Mac</source>
        <translation>Обновите Codex на компьютере</translation>
    </message>
    <message>
        <source>Finish this on your Mac</source>
        <translation>Завершите это на компьютере</translation>
    </message>
    <message>
        <source>Allow it in System Settings on your Mac</source>
        <translation>Разрешите это в системных настройках компьютера</translation>
    </message>
    <message>
        <source>The engine did not install. Open Orvane on your Mac to see why.</source>
        <translation>Движок не установился. Откройте Orvane на компьютере, чтобы увидеть почему.</translation>
    </message>
    <message>
        <source>Start, leave my changes</source>
        <translation>Начать, не трогать мои изменения</translation>
    </message>
    <message>
        <source>Make the first commit…</source>
        <translation>Сделать первый коммит…</translation>
    </message>
    <message>
        <source>Commit as me…</source>
        <translation>Закоммитить от моего имени…</translation>
    </message>
    <message>
        <source>Commit and send</source>
        <translation>Закоммитить и отправить</translation>
    </message>
    <message>
        <source>Commit and start</source>
        <translation>Закоммитить и начать</translation>
    </message>
    <message>
        <source>Explain what happened</source>
        <translation>Объяснить, что произошло</translation>
    </message>
    <message>
        <source>Working out what happened…</source>
        <translation>Выясняю, что произошло…</translation>
    </message>
    <message>
        <source>Go through it step by step</source>
        <translation>Пройти шаг за шагом</translation>
    </message>
    <message>
        <source>Going through it…</source>
        <translation>Прохожу шаг за шагом…</translation>
    </message>
    <message>
        <source>Yes, do it</source>
        <translation>Да, сделать</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Не сейчас</translation>
    </message>
    <message>
        <source>This repository has no commits yet, so a run has nothing to measure its work against. The first commit is yours.</source>
        <translation>В этом репозитории ещё нет ни одного коммита, так что запуску не с чем сравнивать свою работу. Первый коммит — за вами.</translation>
    </message>
    <message>
        <source>This folder has uncommitted changes. They are as you left them, and nothing was committed.</source>
        <translation>В этой папке есть незакоммиченные изменения. Они такие, как вы их оставили, и ничего не закоммичено.</translation>
    </message>
    <message>
        <source>Make it here, or in your own tool: the message goes out once there is a commit.</source>
        <translation>Сделайте его здесь или в своём инструменте: сообщение уйдёт, как только появится коммит.</translation>
    </message>
    <message>
        <source>Pick an option, or commit or stash them yourself. The message goes out once the folder is clean.</source>
        <translation>Выберите вариант или сами закоммитьте либо уберите их в stash. Сообщение уйдёт, как только папка станет чистой.</translation>
    </message>
    <message>
        <source>Earlier messages that stopped here go out too, in the order you wrote them.</source>
        <translation>Более ранние сообщения, остановившиеся здесь, тоже уйдут — в том порядке, в каком вы их написали.</translation>
    </message>
    <message>
        <source>I’ll sort it out — start when it’s clean</source>
        <translation>Я разберусь — начать, когда папка станет чистой</translation>
    </message>
    <message>
        <source>“%@” did not start: the folder has uncommitted changes. Nothing was committed.</source>
        <translation>«%@» не началось: в папке есть незакоммиченные изменения. Ничего не закоммичено.</translation>
    </message>
    <message>
        <source>Write a commit message first.</source>
        <translation>Сначала напиши сообщение коммита.</translation>
    </message>
    <message>
        <source>This commit message is too long, or holds a character a commit cannot carry.</source>
        <translation>Это сообщение коммита слишком длинное или содержит символ, который коммит не может нести.</translation>
    </message>
    <message>
        <source>in git</source>
        <translation>в git</translation>
    </message>
    <message>
        <source>Leave out of the checkpoint and send</source>
        <translation>Не брать в контрольную точку и отправить</translation>
    </message>
    <message>
        <source>Add to .gitignore and send</source>
        <translation>Добавить в .gitignore и отправить</translation>
    </message>
    <message>
        <source>Leaving them out changes nothing in the project: git just stops offering them for commits here.</source>
        <translation>Если оставить их вне контрольных точек, в проекте ничего не изменится: git просто перестанет предлагать их для коммитов здесь.</translation>
    </message>
    <message>
        <source>Enable them and start</source>
        <translation>Включить их и начать</translation>
    </message>
    <message>
        <source>Start without them</source>
        <translation>Начать без них</translation>
    </message>
    <message>
        <source>“%@” did not start: the project brings MCP servers Claude has to ask about, and an MCP server can run code.</source>
        <translation>«%@» не началось: у проекта есть свои MCP-серверы, о которых Claude должен спросить, а MCP-сервер может выполнять код.</translation>
    </message>
    <message>
        <source>Create git and start the task</source>
        <translation>Создать git и начать задачу</translation>
    </message>
</context>
</TS>
