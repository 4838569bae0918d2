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
        <source>≈ %lld%% used</source>
        <translation>≈ використано %lld%%</translation>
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
    <message>
        <source>You</source>
        <translation>Ви</translation>
    </message>
    <message>
        <source>Not delivered to the worker yet</source>
        <translation>Ще не доставлено виконавцю</translation>
    </message>
    <message>
        <source>Queued up</source>
        <translation>У черзі</translation>
    </message>
    <message>
        <source>Not delivered</source>
        <translation>Не доставлено</translation>
    </message>
    <message>
        <source>Replaced — it had already been read</source>
        <translation>Замінено — його вже прочитали</translation>
    </message>
    <message>
        <source>Send again</source>
        <translation>Надіслати ще раз</translation>
    </message>
    <message>
        <source>Stop and edit</source>
        <translation>Зупинити й змінити</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Змінити</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Зупинити</translation>
    </message>
    <message>
        <source>Merge into %@</source>
        <translation>Злити в %@</translation>
    </message>
    <message>
        <source>Discard changes</source>
        <translation>Відкинути зміни</translation>
    </message>
    <message>
        <source>Throw these changes away?</source>
        <translation>Викинути ці зміни?</translation>
    </message>
    <message>
        <source>Mark reviewed</source>
        <translation>Позначити переглянутим</translation>
    </message>
    <message>
        <source>Make a report</source>
        <translation>Скласти звіт</translation>
    </message>
    <message>
        <source>Run now</source>
        <translation>Запустити зараз</translation>
    </message>
    <message>
        <source>Claude Code asks before working in a folder for the first time.</source>
        <translation>Claude Code питає, перш ніж уперше працювати в теці.</translation>
    </message>
    <message>
        <source>Trust and send</source>
        <translation>Довіряти й надіслати</translation>
    </message>
    <message>
        <source>On its first start Claude Code waits for a colour theme to be picked, and a worker in the background cannot pick one.</source>
        <translation>Під час першого запуску Claude Code чекає, поки оберуть колірну тему, а виконавець у фоні не може її обрати.</translation>
    </message>
    <message>
        <source>Finish setup and send</source>
        <translation>Завершити налаштування й надіслати</translation>
    </message>
    <message>
        <source>There is no git here, so a run would have no way back and nothing to show a review.</source>
        <translation>Тут немає git, тож запуск не матиме шляху назад і нічого не покаже на перевірку.</translation>
    </message>
    <message>
        <source>Create git and send</source>
        <translation>Створити git і надіслати</translation>
    </message>
    <message>
        <source>Send without them</source>
        <translation>Надіслати без них</translation>
    </message>
    <message>
        <source>Enable and send</source>
        <translation>Увімкнути й надіслати</translation>
    </message>
    <message>
        <source>This project brings its own MCP servers. Claude asks whether to enable them before it starts, and in the background nobody can answer. An MCP server can run code, so it is your call.</source>
        <translation>Цей проєкт має власні MCP-сервери. Claude питає, чи вмикати їх, перш ніж почати, а у фоні відповісти нікому. MCP-сервер може виконувати код, тож вирішувати вам.</translation>
    </message>
    <message>
        <source>Stop “%@” and send</source>
        <translation>Зупинити «%@» і надіслати</translation>
    </message>
    <message>
        <source>Stopping it ends whatever it is doing now.</source>
        <translation>Зупинка завершить усе, що він зараз робить.</translation>
    </message>
    <message>
        <source>One project, one run at a time. Stopping it ends whatever it is doing now.</source>
        <translation>Один проєкт — один запуск водночас. Зупинка завершить усе, що він зараз робить.</translation>
    </message>
    <message>
        <source>Nothing was sent to anybody else. Claude can take this one if you want it now.</source>
        <translation>Нікому іншому нічого не надіслано. Claude може взяти це, якщо вам потрібно зараз.</translation>
    </message>
    <message>
        <source>Answer with Claude</source>
        <translation>Відповісти через Claude</translation>
    </message>
    <message>
        <source>Claude asked to be signed in again. It happens in a terminal — a login cannot be done for you.</source>
        <translation>Claude просить увійти знову. Це робиться в терміналі — увійти за вас неможливо.</translation>
    </message>
    <message>
        <source>Sign in on this computer</source>
        <translation>Увійти на цьому комп’ютері</translation>
    </message>
    <message>
        <source>This chat is archived. Unarchive it to write in it.</source>
        <translation>Цей чат в архіві. Поверніть його з архіву, щоб писати в ньому.</translation>
    </message>
    <message>
        <source>Write something or attach a file first.</source>
        <translation>Спершу напишіть щось або додайте файл.</translation>
    </message>
    <message>
        <source>Only an existing folder inside your home folder can be connected.</source>
        <translation>Під’єднати можна лише наявну теку всередині вашої домашньої теки.</translation>
    </message>
    <message>
        <source>A product with this name already has other folders.</source>
        <translation>Продукт із цією назвою вже має інші теки.</translation>
    </message>
    <message>
        <source>Trust the folders</source>
        <translation>Довіряти текам</translation>
    </message>
    <message>
        <source>Finish setup</source>
        <translation>Завершити налаштування</translation>
    </message>
    <message>
        <source>Install the engine</source>
        <translation>Встановити рушій</translation>
    </message>
    <message>
        <source>Sign in on your Mac</source>
        <translation>Увійдіть на комп’ютері</translation>
    </message>
    <message>
        <source>Update Codex on your Mac</source>
        <translation>Оновіть Codex на комп’ютері</translation>
    </message>
    <message>
        <source>Finish this on your Mac</source>
        <translation>Завершіть це на комп’ютері</translation>
    </message>
    <message>
        <source>Allow it in System Settings on your Mac</source>
        <translation>Дозвольте це в системних налаштуваннях комп’ютера</translation>
    </message>
    <message>
        <source>The engine did not install. Open Orvane on your Mac to see why.</source>
        <translation>Рушій не встановився. Відкрийте Orvane на комп’ютері, щоб побачити чому.</translation>
    </message>
    <message>
        <source>Start, leave my changes</source>
        <translation>Почати, не чіпати мої зміни</translation>
    </message>
    <message>
        <source>Make the first commit…</source>
        <translation>Зробити перший коміт…</translation>
    </message>
    <message>
        <source>Commit as me…</source>
        <translation>Закомітити від мого імені…</translation>
    </message>
    <message>
        <source>Commit and send</source>
        <translation>Закомітити й надіслати</translation>
    </message>
    <message>
        <source>Commit and start</source>
        <translation>Закомітити й почати</translation>
    </message>
    <message>
        <source>Explain what happened</source>
        <translation>Пояснити, що сталося</translation>
    </message>
    <message>
        <source>Working out what happened…</source>
        <translation>З’ясовую, що сталося…</translation>
    </message>
    <message>
        <source>Go through it step by step</source>
        <translation>Пройти крок за кроком</translation>
    </message>
    <message>
        <source>Going through it…</source>
        <translation>Проходжу крок за кроком…</translation>
    </message>
    <message>
        <source>Yes, do it</source>
        <translation>Так, зробити</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Не зараз</translation>
    </message>
    <message>
        <source>This repository has no commits yet, so a run has nothing to measure its work against. The first commit is yours.</source>
        <translation>У цьому репозиторії ще немає жодного коміту, тож запускові нема з чим порівнювати свою роботу. Перший коміт — за вами.</translation>
    </message>
    <message>
        <source>This folder has uncommitted changes. They are as you left them, and nothing was committed.</source>
        <translation>У цій папці є незакомічені зміни. Вони такі, як ви їх залишили, і нічого не закомічено.</translation>
    </message>
    <message>
        <source>Make it here, or in your own tool: the message goes out once there is a commit.</source>
        <translation>Зробіть його тут або у своєму інструменті: повідомлення піде, щойно з’явиться коміт.</translation>
    </message>
    <message>
        <source>Pick an option, or commit or stash them yourself. The message goes out once the folder is clean.</source>
        <translation>Виберіть варіант або самі закомітьте чи відкладіть їх у stash. Повідомлення піде, щойно папка стане чистою.</translation>
    </message>
    <message>
        <source>Earlier messages that stopped here go out too, in the order you wrote them.</source>
        <translation>Раніші повідомлення, що зупинилися тут, теж підуть — у тому порядку, в якому ви їх написали.</translation>
    </message>
    <message>
        <source>I’ll sort it out — start when it’s clean</source>
        <translation>Я розберуся — почати, коли папка стане чистою</translation>
    </message>
    <message>
        <source>“%@” did not start: the folder has uncommitted changes. Nothing was committed.</source>
        <translation>«%@» не почалося: у папці є незакомічені зміни. Нічого не закомічено.</translation>
    </message>
    <message>
        <source>Write a commit message first.</source>
        <translation>Спершу напиши повідомлення коміту.</translation>
    </message>
    <message>
        <source>This commit message is too long, or holds a character a commit cannot carry.</source>
        <translation>Це повідомлення коміту задовге або містить символ, якого коміт не може нести.</translation>
    </message>
    <message>
        <source>in git</source>
        <translation>у git</translation>
    </message>
    <message>
        <source>Leave out of the checkpoint and send</source>
        <translation>Не брати в контрольну точку й надіслати</translation>
    </message>
    <message>
        <source>Add to .gitignore and send</source>
        <translation>Додати до .gitignore і надіслати</translation>
    </message>
    <message>
        <source>Leaving them out changes nothing in the project: git just stops offering them for commits here.</source>
        <translation>Якщо їх залишити поза контрольними точками, у проєкті нічого не зміниться: git просто перестане пропонувати їх для комітів тут.</translation>
    </message>
    <message>
        <source>Enable them and start</source>
        <translation>Увімкнути їх і почати</translation>
    </message>
    <message>
        <source>Start without them</source>
        <translation>Почати без них</translation>
    </message>
    <message>
        <source>“%@” did not start: the project brings MCP servers Claude has to ask about, and an MCP server can run code.</source>
        <translation>«%@» не почалося: проєкт має власні MCP-сервери, про які Claude мусить спитати, а MCP-сервер може виконувати код.</translation>
    </message>
    <message>
        <source>Create git and start the task</source>
        <translation>Створити git і почати завдання</translation>
    </message>
</context>
</TS>
