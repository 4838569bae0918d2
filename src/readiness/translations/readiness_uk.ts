<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>not on PATH</source>
        <translation>немає в PATH</translation>
    </message>
    <message>
        <source>none of Chrome / Chromium / Edge / Brave</source>
        <translation>жодного з Chrome / Chromium / Edge / Brave</translation>
    </message>
    <message>
        <source>Claude is not installed</source>
        <translation>Claude не встановлено</translation>
    </message>
    <message>
        <source>Orvane runs work through the Claude CLI on your subscription, and cannot start any work without it. Homebrew has the signed build.</source>
        <translation>Orvane виконує роботу через Claude CLI за вашою підпискою і без нього не може почати жодної роботи. Встановіть його власним інсталятором Anthropic.</translation>
    </message>
    <message>
        <source>Codex is not installed</source>
        <translation>Codex не встановлено</translation>
    </message>
    <message>
        <source>Codex independently reviews finished work before you see it. Homebrew has the build OpenAI signed and Apple notarised.</source>
        <translation>Codex незалежно перевіряє завершену роботу, перш ніж ви її побачите. Встановіть його через npm, як радить OpenAI.</translation>
    </message>
    <message>
        <source>Claude answers</source>
        <translation>Claude відповідає</translation>
    </message>
    <message>
        <source>A real one-shot call came back, so the subscription is live.</source>
        <translation>Справжній разовий виклик повернувся, отже підписка діє.</translation>
    </message>
    <message>
        <source>Codex answers</source>
        <translation>Codex відповідає</translation>
    </message>
    <message>
        <source>A real read-only call came back, so reviews can run.</source>
        <translation>Справжній виклик лише для читання повернувся, отже перевірки можуть працювати.</translation>
    </message>
    <message>
        <source>Orvane could not start a shell to reach the CLI.</source>
        <translation>Orvane не зміг запустити оболонку, щоб дістатися до CLI.</translation>
    </message>
    <message>
        <source>Claude could not be asked</source>
        <translation>Не вдалося звернутися до Claude</translation>
    </message>
    <message>
        <source>Codex could not be asked</source>
        <translation>Не вдалося звернутися до Codex</translation>
    </message>
    <message>
        <source>The launcher is on PATH and the program it starts is not there — an install that did not finish, or a file removed since. Installing it again puts the missing file back.</source>
        <translation>Запускач є в PATH, а програми, яку він запускає, немає — встановлення не завершилося або файл відтоді видалено. Повторне встановлення поверне відсутній файл.</translation>
    </message>
    <message>
        <source>The installed binary was made for another processor. Installing it again through Homebrew fetches the one this Mac runs.</source>
        <translation>Встановлену програму зібрано для іншого процесора. Повторне встановлення завантажить збірку для цього комп’ютера.</translation>
    </message>
    <message>
        <source>macOS refused to run it and gave its reason below: a malware signature, a damaged file, or a developer it cannot verify. The Homebrew build is signed by its vendor and notarised by Apple, which is what that check looks for.</source>
        <translation>Система відмовилася її запускати й назвала причину нижче: пошкоджений файл або заборона на запуск. Повторне встановлення від виробника зазвичай це виправляє.</translation>
    </message>
    <message>
        <source>It says the account is the problem. Signing in happens in a terminal — a login cannot be done for you.</source>
        <translation>Вона каже, що проблема в обліковому записі. Вхід виконується в терміналі — увійти за вас неможливо.</translation>
    </message>
    <message>
        <source>The call failed and the output does not say why, so Orvane will not guess. What it printed is below.</source>
        <translation>Виклик не вдався, а з виводу не зрозуміло чому, тож Orvane не вгадуватиме. Що програма вивела — нижче.</translation>
    </message>
    <message>
        <source>Claude will not run</source>
        <translation>Claude не запускається</translation>
    </message>
    <message>
        <source>Claude is built for a different Mac</source>
        <translation>Claude зібрано для іншого процесора</translation>
    </message>
    <message>
        <source>macOS blocked Claude</source>
        <translation>Система заблокувала Claude</translation>
    </message>
    <message>
        <source>Claude is not signed in</source>
        <translation>Claude не виконав вхід</translation>
    </message>
    <message>
        <source>Claude does not answer</source>
        <translation>Claude не відповідає</translation>
    </message>
    <message>
        <source>Codex will not run</source>
        <translation>Codex не запускається</translation>
    </message>
    <message>
        <source>Codex is built for a different Mac</source>
        <translation>Codex зібрано для іншого процесора</translation>
    </message>
    <message>
        <source>macOS blocked Codex</source>
        <translation>Система заблокувала Codex</translation>
    </message>
    <message>
        <source>Codex is not signed in</source>
        <translation>Codex не виконав вхід</translation>
    </message>
    <message>
        <source>Codex does not answer</source>
        <translation>Codex не відповідає</translation>
    </message>
    <message numerus="yes">
        <source>%lld folders</source>
        <translation>
            <numerusform>%lld тека</numerusform>
            <numerusform>%lld теки</numerusform>
            <numerusform>%lld тек</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld leftover processes from earlier runs will be stopped first.</source>
        <translation>
            <numerusform>Спершу буде зупинено %lld процес, що лишився від попередніх запусків.</numerusform>
            <numerusform>Спершу буде зупинено %lld процеси, що лишилися від попередніх запусків.</numerusform>
            <numerusform>Спершу буде зупинено %lld процесів, що лишилися від попередніх запусків.</numerusform>
        </translation>
    </message>
    <message>
        <source>Cannot be replaced while %@.</source>
        <translation>Не можна замінити, поки %@.</translation>
    </message>
    <message>
        <source>only Apple's stand-in until the command line tools are installed</source>
        <translation>лише замінник, доки не встановлено інструменти командного рядка</translation>
    </message>
    <message>
        <source>Orvane can watch its own workers</source>
        <translation>Orvane може стежити за своїми виконавцями</translation>
    </message>
    <message>
        <source>Screen Recording lets Orvane read a worker's output to tell you what it is doing.</source>
        <translation>Доступ до екрана дає Orvane змогу читати вивід виконавця й розповідати, що він робить.</translation>
    </message>
    <message>
        <source>Orvane can reach you</source>
        <translation>Orvane може до вас достукатися</translation>
    </message>
    <message>
        <source>Orvane cannot notify you yet</source>
        <translation>Orvane поки не може надсилати вам сповіщення</translation>
    </message>
    <message>
        <source>How you hear about a finished report or a question while you are away.</source>
        <translation>Так ви дізнаєтеся про готовий звіт чи запитання, коли вас немає поруч.</translation>
    </message>
    <message>
        <source>Dictation works</source>
        <translation>Диктування працює</translation>
    </message>
    <message>
        <source>Dictation needs the microphone</source>
        <translation>Для диктування потрібен мікрофон</translation>
    </message>
    <message>
        <source>Only needed if you want to speak your requests instead of typing.</source>
        <translation>Потрібно лише тоді, коли ви хочете промовляти запити, а не набирати їх.</translation>
    </message>
    <message>
        <source>GitHub is connected</source>
        <translation>GitHub під’єднано</translation>
    </message>
    <message>
        <source>Needed only for products that receive a pull request instead of a merge.</source>
        <translation>Потрібно лише для продуктів, які отримують pull request замість злиття.</translation>
    </message>
    <message>
        <source>GitHub is not connected</source>
        <translation>GitHub не під’єднано</translation>
    </message>
    <message>
        <source>Needed only for products that receive a pull request instead of a merge. The command-line tool is not installed.</source>
        <translation>Потрібно лише для продуктів, які отримують pull request замість злиття. Інструмент командного рядка не встановлено.</translation>
    </message>
    <message>
        <source>Needed only for products that receive a pull request instead of a merge. The tool is installed but no account is signed in.</source>
        <translation>Потрібно лише для продуктів, які отримують pull request замість злиття. Інструмент встановлено, але вхід в обліковий запис не виконано.</translation>
    </message>
    <message>
        <source>Connected folders are readable</source>
        <translation>Під’єднані теки доступні для читання</translation>
    </message>
    <message>
        <source>Nothing is connected yet.</source>
        <translation>Поки нічого не під’єднано.</translation>
    </message>
    <message>
        <source>Orvane can reach everything your products point at.</source>
        <translation>Orvane має доступ до всього, на що вказують ваші продукти.</translation>
    </message>
    <message>
        <source>Some folders cannot be read</source>
        <translation>Деякі теки не вдається прочитати</translation>
    </message>
    <message>
        <source>Only work in these folders is affected. Grant Orvane access, or disconnect what has moved.</source>
        <translation>Це стосується лише роботи в цих теках. Надайте Orvane доступ або від’єднайте те, що переїхало.</translation>
    </message>
    <message>
        <source>Claude Code's trust in the folders cannot be read</source>
        <translation>Не вдається прочитати, яким текам довіряє Claude Code</translation>
    </message>
    <message>
        <source>Its settings file is there but cannot be read, so Orvane cannot tell whether a worker would stop at its trust question.</source>
        <translation>Його файл налаштувань є, але прочитати його не вдається, тож Orvane не може сказати, чи зупиниться виконавець на запитанні про довіру.</translation>
    </message>
    <message>
        <source>Folders are trusted</source>
        <translation>Теки довірені</translation>
    </message>
    <message>
        <source>Claude Code can start work in every connected folder without asking first.</source>
        <translation>Claude Code може почати роботу в кожній під’єднаній теці, нічого не питаючи.</translation>
    </message>
    <message>
        <source>Claude Code will ask about a folder</source>
        <translation>Claude Code запитає про теку</translation>
    </message>
    <message>
        <source>A worker cannot answer that dialog, so work in these folders would stop on it. Answering it here is the same yes.</source>
        <translation>Виконавець не може відповісти на це запитання, тож робота в цих теках на ньому зупиниться. Відповідь тут — те саме «так».</translation>
    </message>
    <message>
        <source>One copy of Orvane is installed</source>
        <translation>Встановлено одну копію Orvane</translation>
    </message>
    <message>
        <source>Nothing left over from the name it used to have.</source>
        <translation>Нічого не лишилося від колишньої назви.</translation>
    </message>
    <message>
        <source>Orvane is installed twice</source>
        <translation>Orvane встановлено двічі</translation>
    </message>
    <message>
        <source>The application used to be called Corvathane, and both files are still here. They are the same application, so which one opens — and which one keeps your permissions — is a coin toss. Move the older one to the Trash.</source>
        <translation>Раніше програма називалася Corvathane, і обидва файли досі тут. Це та сама програма, тож яка з них відкриється — справа випадку. Перемістіть старий запускач у смітник.</translation>
    </message>
    <message>
        <source>Orvane still has its old name on disk</source>
        <translation>На диску Orvane досі має стару назву</translation>
    </message>
    <message>
        <source>It was called Corvathane when you installed it, and an update keeps the file name it found. Everything works; only the icon in Applications says otherwise. Renaming it to Orvane.app is safe while the app is closed.</source>
        <translation>Під час встановлення програма називалася Corvathane, а оновлення зберігає знайдену назву файлу. Усе працює; лише запускач у меню програм каже інакше. Його можна безпечно перейменувати, поки програму закрито.</translation>
    </message>
    <message>
        <source>Orvane's browser is ready</source>
        <translation>Браузер Orvane готовий</translation>
    </message>
    <message>
        <source>Runs open pages in a throwaway browser, and the sites you signed in to in Orvane's own, several at once, each in its own tabs — without asking you.</source>
        <translation>Запуски відкривають сторінки в одноразовому браузері, а сайти, на які ви увійшли, — у власному браузері Orvane, по кілька одразу, кожен у своїх вкладках, нічого не питаючи.</translation>
    </message>
    <message>
        <source>No browser for web work</source>
        <translation>Немає браузера для роботи з вебом</translation>
    </message>
    <message>
        <source>Browser work — checking a site, filling a console — needs a Chrome-family browser.</source>
        <translation>Для роботи в браузері — перевірити сайт, заповнити консоль — потрібен браузер родини Chrome.</translation>
    </message>
    <message>
        <source>Browser work is possible</source>
        <translation>Робота в браузері можлива</translation>
    </message>
    <message>
        <source>Orvane can open a real page, read it, and act on it.</source>
        <translation>Orvane може відкрити справжню сторінку, прочитати її й діяти на ній.</translation>
    </message>
    <message>
        <source>Browser control is not wired up</source>
        <translation>Керування браузером не налаштовано</translation>
    </message>
    <message>
        <source>A browser is installed, but Orvane is not connected to it yet, so it cannot open pages for you.</source>
        <translation>Браузер встановлено, але Orvane ще не під’єднаний до нього, тож не може відкривати для вас сторінки.</translation>
    </message>
    <message>
        <source>jq is installed</source>
        <translation>jq встановлено</translation>
    </message>
    <message>
        <source>The engine reads and writes its own state through it. Without jq a run cannot start.</source>
        <translation>Рушій читає й записує через нього свій стан. Без jq запуск не почнеться.</translation>
    </message>
    <message>
        <source>python3 is available</source>
        <translation>python3 доступний</translation>
    </message>
    <message>
        <source>Most of the engine's own tooling is written in it.</source>
        <translation>Більшість власних інструментів рушія написано ним.</translation>
    </message>
    <message>
        <source>tmux is installed</source>
        <translation>tmux встановлено</translation>
    </message>
    <message>
        <source>Each worker runs in its own session so a run survives the app closing.</source>
        <translation>Кожен виконавець працює у власному сеансі, тож запуск переживе закриття програми.</translation>
    </message>
    <message>
        <source>git is available</source>
        <translation>git доступний</translation>
    </message>
    <message>
        <source>Needed to branch, diff and merge work.</source>
        <translation>Потрібен, щоб відгалужувати, порівнювати й зливати роботу.</translation>
    </message>
    <message>
        <source>The work engine is installed</source>
        <translation>Робочий рушій встановлено</translation>
    </message>
    <message>
        <source>Running from your own checkout — your edits to it take effect directly.</source>
        <translation>Працює з вашої власної копії — ваші зміни в ній діють одразу.</translation>
    </message>
    <message>
        <source>Orvane drives this to run and review work.</source>
        <translation>Orvane керує ним, щоб виконувати й перевіряти роботу.</translation>
    </message>
    <message>
        <source>The work engine is from an older version</source>
        <translation>Робочий рушій зі старішої версії</translation>
    </message>
    <message>
        <source>Orvane calls it by name and reads its answers, so a mismatched copy misreports work. Install the one this version shipped with.</source>
        <translation>Orvane викликає його за назвою й читає його відповіді, тож невідповідна копія хибно звітує про роботу. Встановіть той, що постачається з цією версією.</translation>
    </message>
    <message>
        <source>The work engine is not installed yet</source>
        <translation>Робочий рушій ще не встановлено</translation>
    </message>
    <message>
        <source>It comes inside Orvane. Installing it also puts corvathane on your PATH for the terminal.</source>
        <translation>Він постачається всередині Orvane. Встановлення також додає corvathane у ваш PATH для термінала.</translation>
    </message>
    <message>
        <source>The work engine is missing</source>
        <translation>Робочого рушія немає</translation>
    </message>
    <message>
        <source>Orvane cannot start any work without it.</source>
        <translation>Без нього Orvane не може почати жодної роботи.</translation>
    </message>
    <message>
        <source>A newer Codex is out</source>
        <translation>Вийшов новіший Codex</translation>
    </message>
    <message>
        <source>New models reach the model menu only through a Codex that knows them. The update takes a minute and keeps your settings and sign-in.</source>
        <translation>Нові моделі з’являються в меню моделей лише через Codex, який їх знає. Оновлення займе хвилину й збереже ваші налаштування та вхід.</translation>
    </message>
    <message>
        <source>Codex is up to date</source>
        <translation>Codex оновлений</translation>
    </message>
    <message>
        <source>New models appear in the menu as soon as OpenAI adds them.</source>
        <translation>Нові моделі з’являються в меню, щойно OpenAI їх додає.</translation>
    </message>
    <message>
        <source>Claude Code has not been set up yet</source>
        <translation>Claude Code ще не налаштовано</translation>
    </message>
    <message>
        <source>On its first start it waits for a colour theme to be picked, and a worker in the background cannot pick one, so no work would start. Finishing setup here keeps the default theme; /theme changes it later.</source>
        <translation>Під час першого запуску він чекає на вибір колірної теми, а виконавець у фоні вибрати її не може, тож жодна робота не почнеться. Завершення налаштування тут залишає стандартну тему; /theme змінить її пізніше.</translation>
    </message>
    <message>
        <source>Claude Code is set up</source>
        <translation>Claude Code налаштовано</translation>
    </message>
    <message>
        <source>Its first-run questions are answered, so a worker goes straight to work.</source>
        <translation>На запитання першого запуску відповіли, тож виконавець одразу береться до роботи.</translation>
    </message>
    <message>
        <source>A worker holds no permission of its own, so Orvane clicks and types on its behalf. Granting this once to Orvane covers every project and survives rebuilds, because Orvane is signed. Orvane keeps a record of every action.</source>
        <translation>Виконавець не має власних дозволів, тож Orvane клацає й друкує замість нього. Для цього має бути ввімкнено доступність робочого стола (AT-SPI). Orvane записує кожну дію.</translation>
    </message>
    <message>
        <source>Workers can drive apps through Orvane</source>
        <translation>Виконавці можуть керувати програмами через Orvane</translation>
    </message>
    <message>
        <source>Workers cannot drive apps yet</source>
        <translation>Виконавці поки не можуть керувати програмами</translation>
    </message>
    <message>
        <source>A few things are missing</source>
        <translation>Дечого бракує</translation>
    </message>
    <message>
        <source>A few things could not be checked</source>
        <translation>Дещо не вдалося перевірити</translation>
    </message>
    <message>
        <source>Clear these now rather than at two in the morning, when nothing is there to click the dialog. Orvane will not start work while a required one is unresolved.</source>
        <translation>Розберіться з цим зараз, а не о другій ночі, коли нікому буде натиснути кнопку в діалозі. Orvane не почне роботу, поки обов’язкову умову не виконано.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>Check again</source>
        <translation>Перевірити ще раз</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Перевіряю…</translation>
    </message>
    <message>
        <source>Claude Code then runs the hooks and tool servers these folders declare without asking first:</source>
        <translation>Після цього Claude Code запускатиме хуки й сервери інструментів, оголошені в цих теках, нічого не питаючи:</translation>
    </message>
    <message>
        <source>Close and install</source>
        <translation>Закрити й встановити</translation>
    </message>
    <message>
        <source>Close leftovers and install</source>
        <translation>Закрити залишки й встановити</translation>
    </message>
    <message>
        <source>Close what earlier runs left open and install the engine?</source>
        <translation>Закрити те, що лишили відкритим попередні запуски, і встановити рушій?</translation>
    </message>
    <message>
        <source>Everything an overnight run needs is in place. Nothing will stop the work to ask you for anything.</source>
        <translation>Усе, що потрібно для нічного запуску, на місці. Ніщо не зупинить роботу, щоб щось у вас спитати.</translation>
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
        <source>Install with apt</source>
        <translation>Встановити через apt</translation>
    </message>
    <message>
        <source>Installing…</source>
        <translation>Встановлюю…</translation>
    </message>
    <message>
        <source>Install…</source>
        <translation>Встановити…</translation>
    </message>
    <message>
        <source>Most overnight work will run. Only the kinds of work named below are held back.</source>
        <translation>Більшість нічної роботи виконається. Затримано лише види роботи, названі нижче.</translation>
    </message>
    <message>
        <source>Only work inside these folders is blocked. Everything else runs normally.</source>
        <translation>Заблоковано лише роботу в цих теках. Усе інше працює як завжди.</translation>
    </message>
    <message>
        <source>Orvane is ready to work unattended</source>
        <translation>Orvane готовий працювати без нагляду</translation>
    </message>
    <message>
        <source>Orvane is ready, with limits</source>
        <translation>Orvane готовий, з обмеженнями</translation>
    </message>
    <message>
        <source>Reveal in Finder</source>
        <translation>Показати у файловому менеджері</translation>
    </message>
    <message>
        <source>Sign in…</source>
        <translation>Увійти…</translation>
    </message>
    <message>
        <source>Stop %@ and install the engine?</source>
        <translation>Зупинити %@ і встановити рушій?</translation>
    </message>
    <message>
        <source>Stop and install</source>
        <translation>Зупинити й встановити</translation>
    </message>
    <message>
        <source>Stop the running work and install</source>
        <translation>Зупинити поточну роботу й встановити</translation>
    </message>
    <message>
        <source>Stop “%@” and install</source>
        <translation>Зупинити «%@» і встановити</translation>
    </message>
    <message>
        <source>Stopping…</source>
        <translation>Зупиняю…</translation>
    </message>
    <message>
        <source>Trust the folder</source>
        <translation>Довіряти теці</translation>
    </message>
    <message>
        <source>Trust the folders</source>
        <translation>Довіряти текам</translation>
    </message>
    <message>
        <source>Trust these folders for Claude Code?</source>
        <translation>Довіряти цим текам у Claude Code?</translation>
    </message>
    <message>
        <source>Trust this folder for Claude Code?</source>
        <translation>Довіряти цій теці в Claude Code?</translation>
    </message>
    <message>
        <source>Update Codex</source>
        <translation>Оновити Codex</translation>
    </message>
    <message>
        <source>Whatever it is answering right now stops there, and anything still waiting in its queue is dropped. The conversation itself is kept — send the message again afterwards.</source>
        <translation>Те, на що вона зараз відповідає, обірветься, а все, що чекає в черзі, буде відкинуто. Сама розмова збережеться — потім надішліть повідомлення знову.</translation>
    </message>
    <message>
        <source>Work that changes how something looks will not start — Orvane could not open the real screen to check it.</source>
        <translation>Робота, що змінює вигляд чогось, не почнеться — Orvane не зміг відкрити справжній екран, щоб це перевірити.</translation>
    </message>
    <message>
        <source>Work that must open a pull request will not start.</source>
        <translation>Робота, яка має відкрити pull request, не почнеться.</translation>
    </message>
    <message>
        <source>Orvane can sign its answers</source>
        <translation>Orvane може підписувати свої відповіді</translation>
    </message>
    <message>
        <source>The desktop's keyring keeps the key Orvane signs its answers to the engine with.</source>
        <translation>Сховище ключів робочого столу зберігає ключ, яким Orvane підписує свої відповіді рушію.</translation>
    </message>
    <message>
        <source>No keyring keeps Orvane's signing key</source>
        <translation>Немає сховища ключів для ключа підпису Orvane</translation>
    </message>
    <message>
        <source>Orvane keeps the key it signs with in the desktop's keyring (the Secret Service). Without one it signs nothing: its answers to Codex's decisions cannot be sent, and Codex review cannot be switched off for a project. Install a keyring, then check again.</source>
        <translation>Orvane зберігає ключ, яким підписує, у сховищі ключів робочого столу (Secret Service). Без нього Orvane нічого не підписує: відповіді на рішення Codex не можна надіслати, а перевірку Codex не можна вимкнути для проєкту. Встановіть сховище ключів і перевірте ще раз.</translation>
    </message>
</context>
</TS>
