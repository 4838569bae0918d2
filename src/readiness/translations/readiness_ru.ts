<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>not on PATH</source>
        <translation>нет в PATH</translation>
    </message>
    <message>
        <source>none of Chrome / Chromium / Edge / Brave</source>
        <translation>ни одного из Chrome / Chromium / Edge / Brave</translation>
    </message>
    <message>
        <source>Claude is not installed</source>
        <translation>Claude не установлен</translation>
    </message>
    <message>
        <source>Orvane runs work through the Claude CLI on your subscription, and cannot start any work without it. Homebrew has the signed build.</source>
        <translation>Orvane выполняет работу через Claude CLI по вашей подписке и без него не может начать никакой работы. Установите его собственным установщиком Anthropic.</translation>
    </message>
    <message>
        <source>Codex is not installed</source>
        <translation>Codex не установлен</translation>
    </message>
    <message>
        <source>Codex independently reviews finished work before you see it. Homebrew has the build OpenAI signed and Apple notarised.</source>
        <translation>Codex независимо проверяет законченную работу, прежде чем вы её увидите. Установите его через npm, как советует OpenAI.</translation>
    </message>
    <message>
        <source>Claude answers</source>
        <translation>Claude отвечает</translation>
    </message>
    <message>
        <source>A real one-shot call came back, so the subscription is live.</source>
        <translation>Настоящий разовый вызов вернулся, значит подписка действует.</translation>
    </message>
    <message>
        <source>Codex answers</source>
        <translation>Codex отвечает</translation>
    </message>
    <message>
        <source>A real read-only call came back, so reviews can run.</source>
        <translation>Настоящий вызов только для чтения вернулся, значит проверки могут работать.</translation>
    </message>
    <message>
        <source>Orvane could not start a shell to reach the CLI.</source>
        <translation>Orvane не смог запустить оболочку, чтобы добраться до CLI.</translation>
    </message>
    <message>
        <source>Claude could not be asked</source>
        <translation>Не удалось обратиться к Claude</translation>
    </message>
    <message>
        <source>Codex could not be asked</source>
        <translation>Не удалось обратиться к Codex</translation>
    </message>
    <message>
        <source>The launcher is on PATH and the program it starts is not there — an install that did not finish, or a file removed since. Installing it again puts the missing file back.</source>
        <translation>Запускатель есть в PATH, а программы, которую он запускает, нет — установка не завершилась или файл с тех пор удалён. Повторная установка вернёт недостающий файл.</translation>
    </message>
    <message>
        <source>The installed binary was made for another processor. Installing it again through Homebrew fetches the one this Mac runs.</source>
        <translation>Установленная программа собрана для другого процессора. Повторная установка загрузит сборку для этого компьютера.</translation>
    </message>
    <message>
        <source>macOS refused to run it and gave its reason below: a malware signature, a damaged file, or a developer it cannot verify. The Homebrew build is signed by its vendor and notarised by Apple, which is what that check looks for.</source>
        <translation>Система отказалась её запускать и назвала причину ниже: повреждённый файл или запрет на запуск. Повторная установка от производителя обычно это исправляет.</translation>
    </message>
    <message>
        <source>It says the account is the problem. Signing in happens in a terminal — a login cannot be done for you.</source>
        <translation>Она говорит, что проблема в учётной записи. Вход выполняется в терминале — войти за вас невозможно.</translation>
    </message>
    <message>
        <source>The call failed and the output does not say why, so Orvane will not guess. What it printed is below.</source>
        <translation>Вызов не удался, а из вывода непонятно почему, поэтому Orvane не будет гадать. Что программа вывела — ниже.</translation>
    </message>
    <message>
        <source>Claude will not run</source>
        <translation>Claude не запускается</translation>
    </message>
    <message>
        <source>Claude is built for a different Mac</source>
        <translation>Claude собран для другого процессора</translation>
    </message>
    <message>
        <source>macOS blocked Claude</source>
        <translation>Система заблокировала Claude</translation>
    </message>
    <message>
        <source>Claude is not signed in</source>
        <translation>Claude не выполнил вход</translation>
    </message>
    <message>
        <source>Claude does not answer</source>
        <translation>Claude не отвечает</translation>
    </message>
    <message>
        <source>Codex will not run</source>
        <translation>Codex не запускается</translation>
    </message>
    <message>
        <source>Codex is built for a different Mac</source>
        <translation>Codex собран для другого процессора</translation>
    </message>
    <message>
        <source>macOS blocked Codex</source>
        <translation>Система заблокировала Codex</translation>
    </message>
    <message>
        <source>Codex is not signed in</source>
        <translation>Codex не выполнил вход</translation>
    </message>
    <message>
        <source>Codex does not answer</source>
        <translation>Codex не отвечает</translation>
    </message>
    <message numerus="yes">
        <source>%lld folders</source>
        <translation>
            <numerusform>%lld папка</numerusform>
            <numerusform>%lld папки</numerusform>
            <numerusform>%lld папок</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld leftover processes from earlier runs will be stopped first.</source>
        <translation>
            <numerusform>Сначала будет остановлен %lld процесс, оставшийся от прежних запусков.</numerusform>
            <numerusform>Сначала будут остановлены %lld процесса, оставшиеся от прежних запусков.</numerusform>
            <numerusform>Сначала будут остановлены %lld процессов, оставшихся от прежних запусков.</numerusform>
        </translation>
    </message>
    <message>
        <source>Cannot be replaced while %@.</source>
        <translation>Нельзя заменить, пока %@.</translation>
    </message>
    <message>
        <source>only Apple's stand-in until the command line tools are installed</source>
        <translation>только заменитель, пока не установлены инструменты командной строки</translation>
    </message>
    <message>
        <source>Orvane can watch its own workers</source>
        <translation>Orvane может следить за своими исполнителями</translation>
    </message>
    <message>
        <source>Screen Recording lets Orvane read a worker's output to tell you what it is doing.</source>
        <translation>Доступ к экрану позволяет Orvane читать вывод исполнителя и рассказывать, что он делает.</translation>
    </message>
    <message>
        <source>Orvane can reach you</source>
        <translation>Orvane может до вас достучаться</translation>
    </message>
    <message>
        <source>Orvane cannot notify you yet</source>
        <translation>Orvane пока не может присылать вам уведомления</translation>
    </message>
    <message>
        <source>How you hear about a finished report or a question while you are away.</source>
        <translation>Так вы узнаёте о готовом отчёте или вопросе, когда вас нет рядом.</translation>
    </message>
    <message>
        <source>Dictation works</source>
        <translation>Диктовка работает</translation>
    </message>
    <message>
        <source>Dictation needs the microphone</source>
        <translation>Для диктовки нужен микрофон</translation>
    </message>
    <message>
        <source>Only needed if you want to speak your requests instead of typing.</source>
        <translation>Нужно, только если вы хотите произносить запросы, а не набирать их.</translation>
    </message>
    <message>
        <source>GitHub is connected</source>
        <translation>GitHub подключён</translation>
    </message>
    <message>
        <source>Needed only for products that receive a pull request instead of a merge.</source>
        <translation>Нужно только для продуктов, которые получают pull request вместо слияния.</translation>
    </message>
    <message>
        <source>GitHub is not connected</source>
        <translation>GitHub не подключён</translation>
    </message>
    <message>
        <source>Needed only for products that receive a pull request instead of a merge. The command-line tool is not installed.</source>
        <translation>Нужно только для продуктов, которые получают pull request вместо слияния. Инструмент командной строки не установлен.</translation>
    </message>
    <message>
        <source>Needed only for products that receive a pull request instead of a merge. The tool is installed but no account is signed in.</source>
        <translation>Нужно только для продуктов, которые получают pull request вместо слияния. Инструмент установлен, но вход в учётную запись не выполнен.</translation>
    </message>
    <message>
        <source>Connected folders are readable</source>
        <translation>Подключённые папки доступны для чтения</translation>
    </message>
    <message>
        <source>Nothing is connected yet.</source>
        <translation>Пока ничего не подключено.</translation>
    </message>
    <message>
        <source>Orvane can reach everything your products point at.</source>
        <translation>Orvane имеет доступ ко всему, на что указывают ваши продукты.</translation>
    </message>
    <message>
        <source>Some folders cannot be read</source>
        <translation>Некоторые папки не удаётся прочитать</translation>
    </message>
    <message>
        <source>Only work in these folders is affected. Grant Orvane access, or disconnect what has moved.</source>
        <translation>Это касается только работы в этих папках. Дайте Orvane доступ или отключите то, что переехало.</translation>
    </message>
    <message>
        <source>Claude Code's trust in the folders cannot be read</source>
        <translation>Не удаётся прочитать, каким папкам доверяет Claude Code</translation>
    </message>
    <message>
        <source>Its settings file is there but cannot be read, so Orvane cannot tell whether a worker would stop at its trust question.</source>
        <translation>Его файл настроек есть, но прочитать его не удаётся, поэтому Orvane не может сказать, остановится ли исполнитель на вопросе о доверии.</translation>
    </message>
    <message>
        <source>Folders are trusted</source>
        <translation>Папки доверенные</translation>
    </message>
    <message>
        <source>Claude Code can start work in every connected folder without asking first.</source>
        <translation>Claude Code может начать работу в каждой подключённой папке, ничего не спрашивая.</translation>
    </message>
    <message>
        <source>Claude Code will ask about a folder</source>
        <translation>Claude Code спросит о папке</translation>
    </message>
    <message>
        <source>A worker cannot answer that dialog, so work in these folders would stop on it. Answering it here is the same yes.</source>
        <translation>Исполнитель не может ответить на этот вопрос, поэтому работа в этих папках на нём остановится. Ответ здесь — то же самое «да».</translation>
    </message>
    <message>
        <source>One copy of Orvane is installed</source>
        <translation>Установлена одна копия Orvane</translation>
    </message>
    <message>
        <source>Nothing left over from the name it used to have.</source>
        <translation>Ничего не осталось от прежнего названия.</translation>
    </message>
    <message>
        <source>Orvane is installed twice</source>
        <translation>Orvane установлен дважды</translation>
    </message>
    <message>
        <source>The application used to be called Corvathane, and both files are still here. They are the same application, so which one opens — and which one keeps your permissions — is a coin toss. Move the older one to the Trash.</source>
        <translation>Раньше приложение называлось Corvathane, и оба файла всё ещё здесь. Это одно и то же приложение, так что какое из них откроется — дело случая. Переместите старый ярлык в корзину.</translation>
    </message>
    <message>
        <source>Orvane still has its old name on disk</source>
        <translation>На диске Orvane всё ещё носит старое название</translation>
    </message>
    <message>
        <source>It was called Corvathane when you installed it, and an update keeps the file name it found. Everything works; only the icon in Applications says otherwise. Renaming it to Orvane.app is safe while the app is closed.</source>
        <translation>При установке приложение называлось Corvathane, а обновление сохраняет найденное имя файла. Всё работает; только ярлык в меню приложений говорит иначе. Его можно безопасно переименовать, пока приложение закрыто.</translation>
    </message>
    <message>
        <source>Orvane's browser is ready</source>
        <translation>Браузер Orvane готов</translation>
    </message>
    <message>
        <source>Runs open pages in a throwaway browser, and the sites you signed in to in Orvane's own, several at once, each in its own tabs — without asking you.</source>
        <translation>Запуски открывают страницы в одноразовом браузере, а сайты, на которые вы вошли, — в собственном браузере Orvane, по несколько сразу, каждый в своих вкладках, ничего не спрашивая.</translation>
    </message>
    <message>
        <source>No browser for web work</source>
        <translation>Нет браузера для работы с вебом</translation>
    </message>
    <message>
        <source>Browser work — checking a site, filling a console — needs a Chrome-family browser.</source>
        <translation>Для работы в браузере — проверить сайт, заполнить консоль — нужен браузер семейства Chrome.</translation>
    </message>
    <message>
        <source>Browser work is possible</source>
        <translation>Работа в браузере возможна</translation>
    </message>
    <message>
        <source>Orvane can open a real page, read it, and act on it.</source>
        <translation>Orvane может открыть настоящую страницу, прочитать её и действовать на ней.</translation>
    </message>
    <message>
        <source>Browser control is not wired up</source>
        <translation>Управление браузером не настроено</translation>
    </message>
    <message>
        <source>A browser is installed, but Orvane is not connected to it yet, so it cannot open pages for you.</source>
        <translation>Браузер установлен, но Orvane ещё не подключён к нему, поэтому не может открывать для вас страницы.</translation>
    </message>
    <message>
        <source>jq is installed</source>
        <translation>jq установлен</translation>
    </message>
    <message>
        <source>The engine reads and writes its own state through it. Without jq a run cannot start.</source>
        <translation>Движок читает и записывает через него своё состояние. Без jq запуск не начнётся.</translation>
    </message>
    <message>
        <source>python3 is available</source>
        <translation>python3 доступен</translation>
    </message>
    <message>
        <source>Most of the engine's own tooling is written in it.</source>
        <translation>Большая часть собственных инструментов движка написана на нём.</translation>
    </message>
    <message>
        <source>tmux is installed</source>
        <translation>tmux установлен</translation>
    </message>
    <message>
        <source>Each worker runs in its own session so a run survives the app closing.</source>
        <translation>Каждый исполнитель работает в собственном сеансе, поэтому запуск переживёт закрытие приложения.</translation>
    </message>
    <message>
        <source>git is available</source>
        <translation>git доступен</translation>
    </message>
    <message>
        <source>Needed to branch, diff and merge work.</source>
        <translation>Нужен, чтобы ответвлять, сравнивать и сливать работу.</translation>
    </message>
    <message>
        <source>The work engine is installed</source>
        <translation>Рабочий движок установлен</translation>
    </message>
    <message>
        <source>Running from your own checkout — your edits to it take effect directly.</source>
        <translation>Работает из вашей собственной копии — ваши правки в ней действуют сразу.</translation>
    </message>
    <message>
        <source>Orvane drives this to run and review work.</source>
        <translation>Orvane управляет им, чтобы выполнять и проверять работу.</translation>
    </message>
    <message>
        <source>The work engine is from an older version</source>
        <translation>Рабочий движок из более старой версии</translation>
    </message>
    <message>
        <source>Orvane calls it by name and reads its answers, so a mismatched copy misreports work. Install the one this version shipped with.</source>
        <translation>Orvane вызывает его по имени и читает его ответы, поэтому несоответствующая копия искажает отчёты о работе. Установите тот, что поставляется с этой версией.</translation>
    </message>
    <message>
        <source>The work engine is not installed yet</source>
        <translation>Рабочий движок ещё не установлен</translation>
    </message>
    <message>
        <source>It comes inside Orvane. Installing it also puts corvathane on your PATH for the terminal.</source>
        <translation>Он поставляется внутри Orvane. Установка также добавляет corvathane в ваш PATH для терминала.</translation>
    </message>
    <message>
        <source>The work engine is missing</source>
        <translation>Рабочего движка нет</translation>
    </message>
    <message>
        <source>Orvane cannot start any work without it.</source>
        <translation>Без него Orvane не может начать никакой работы.</translation>
    </message>
    <message>
        <source>A newer Codex is out</source>
        <translation>Вышел более новый Codex</translation>
    </message>
    <message>
        <source>New models reach the model menu only through a Codex that knows them. The update takes a minute and keeps your settings and sign-in.</source>
        <translation>Новые модели появляются в меню моделей только через Codex, который их знает. Обновление займёт минуту и сохранит ваши настройки и вход.</translation>
    </message>
    <message>
        <source>Codex is up to date</source>
        <translation>Codex обновлён</translation>
    </message>
    <message>
        <source>New models appear in the menu as soon as OpenAI adds them.</source>
        <translation>Новые модели появляются в меню, как только OpenAI их добавляет.</translation>
    </message>
    <message>
        <source>Claude Code has not been set up yet</source>
        <translation>Claude Code ещё не настроен</translation>
    </message>
    <message>
        <source>On its first start it waits for a colour theme to be picked, and a worker in the background cannot pick one, so no work would start. Finishing setup here keeps the default theme; /theme changes it later.</source>
        <translation>При первом запуске он ждёт выбора цветовой темы, а исполнитель в фоне выбрать её не может, поэтому никакая работа не начнётся. Завершение настройки здесь оставляет тему по умолчанию; /theme сменит её позже.</translation>
    </message>
    <message>
        <source>Claude Code is set up</source>
        <translation>Claude Code настроен</translation>
    </message>
    <message>
        <source>Its first-run questions are answered, so a worker goes straight to work.</source>
        <translation>На вопросы первого запуска ответили, поэтому исполнитель сразу берётся за работу.</translation>
    </message>
    <message>
        <source>A worker holds no permission of its own, so Orvane clicks and types on its behalf. Granting this once to Orvane covers every project and survives rebuilds, because Orvane is signed. Orvane keeps a record of every action.</source>
        <translation>У исполнителя нет собственных разрешений, поэтому Orvane щёлкает и печатает за него. Для этого должна быть включена доступность рабочего стола (AT-SPI). Orvane записывает каждое действие.</translation>
    </message>
    <message>
        <source>Workers can drive apps through Orvane</source>
        <translation>Исполнители могут управлять приложениями через Orvane</translation>
    </message>
    <message>
        <source>Workers cannot drive apps yet</source>
        <translation>Исполнители пока не могут управлять приложениями</translation>
    </message>
    <message>
        <source>A few things are missing</source>
        <translation>Кое-чего не хватает</translation>
    </message>
    <message>
        <source>A few things could not be checked</source>
        <translation>Кое-что не удалось проверить</translation>
    </message>
    <message>
        <source>Clear these now rather than at two in the morning, when nothing is there to click the dialog. Orvane will not start work while a required one is unresolved.</source>
        <translation>Разберитесь с этим сейчас, а не в два часа ночи, когда некому будет нажать кнопку в диалоге. Orvane не начнёт работу, пока обязательное условие не выполнено.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Check again</source>
        <translation>Проверить ещё раз</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Проверяю…</translation>
    </message>
    <message>
        <source>Claude Code then runs the hooks and tool servers these folders declare without asking first:</source>
        <translation>После этого Claude Code будет запускать хуки и серверы инструментов, объявленные в этих папках, ничего не спрашивая:</translation>
    </message>
    <message>
        <source>Close and install</source>
        <translation>Закрыть и установить</translation>
    </message>
    <message>
        <source>Close leftovers and install</source>
        <translation>Закрыть остатки и установить</translation>
    </message>
    <message>
        <source>Close what earlier runs left open and install the engine?</source>
        <translation>Закрыть то, что оставили открытым прежние запуски, и установить движок?</translation>
    </message>
    <message>
        <source>Everything an overnight run needs is in place. Nothing will stop the work to ask you for anything.</source>
        <translation>Всё, что нужно для ночного запуска, на месте. Ничто не остановит работу, чтобы что-то у вас спросить.</translation>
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
        <source>Install with apt</source>
        <translation>Установить через apt</translation>
    </message>
    <message>
        <source>Installing…</source>
        <translation>Устанавливаю…</translation>
    </message>
    <message>
        <source>Install…</source>
        <translation>Установить…</translation>
    </message>
    <message>
        <source>Most overnight work will run. Only the kinds of work named below are held back.</source>
        <translation>Большая часть ночной работы выполнится. Задержаны только виды работы, названные ниже.</translation>
    </message>
    <message>
        <source>Only work inside these folders is blocked. Everything else runs normally.</source>
        <translation>Заблокирована только работа в этих папках. Всё остальное работает как обычно.</translation>
    </message>
    <message>
        <source>Orvane is ready to work unattended</source>
        <translation>Orvane готов работать без присмотра</translation>
    </message>
    <message>
        <source>Orvane is ready, with limits</source>
        <translation>Orvane готов, с ограничениями</translation>
    </message>
    <message>
        <source>Reveal in Finder</source>
        <translation>Показать в файловом менеджере</translation>
    </message>
    <message>
        <source>Sign in…</source>
        <translation>Войти…</translation>
    </message>
    <message>
        <source>Stop %@ and install the engine?</source>
        <translation>Остановить %@ и установить движок?</translation>
    </message>
    <message>
        <source>Stop and install</source>
        <translation>Остановить и установить</translation>
    </message>
    <message>
        <source>Stop the running work and install</source>
        <translation>Остановить текущую работу и установить</translation>
    </message>
    <message>
        <source>Stop “%@” and install</source>
        <translation>Остановить «%@» и установить</translation>
    </message>
    <message>
        <source>Stopping…</source>
        <translation>Останавливаю…</translation>
    </message>
    <message>
        <source>Trust the folder</source>
        <translation>Доверять папке</translation>
    </message>
    <message>
        <source>Trust the folders</source>
        <translation>Доверять папкам</translation>
    </message>
    <message>
        <source>Trust these folders for Claude Code?</source>
        <translation>Доверять этим папкам в Claude Code?</translation>
    </message>
    <message>
        <source>Trust this folder for Claude Code?</source>
        <translation>Доверять этой папке в Claude Code?</translation>
    </message>
    <message>
        <source>Update Codex</source>
        <translation>Обновить Codex</translation>
    </message>
    <message>
        <source>Whatever it is answering right now stops there, and anything still waiting in its queue is dropped. The conversation itself is kept — send the message again afterwards.</source>
        <translation>То, на что она сейчас отвечает, оборвётся, а всё, что ждёт в очереди, будет отброшено. Сам разговор сохранится — потом отправьте сообщение снова.</translation>
    </message>
    <message>
        <source>Work that changes how something looks will not start — Orvane could not open the real screen to check it.</source>
        <translation>Работа, которая меняет внешний вид чего-то, не начнётся — Orvane не смог открыть настоящий экран, чтобы это проверить.</translation>
    </message>
    <message>
        <source>Work that must open a pull request will not start.</source>
        <translation>Работа, которая должна открыть pull request, не начнётся.</translation>
    </message>
    <message>
        <source>Orvane can sign its answers</source>
        <translation>Orvane может подписывать свои ответы</translation>
    </message>
    <message>
        <source>The desktop's keyring keeps the key Orvane signs its answers to the engine with.</source>
        <translation>Хранилище ключей рабочего стола хранит ключ, которым Orvane подписывает свои ответы движку.</translation>
    </message>
    <message>
        <source>No keyring keeps Orvane's signing key</source>
        <translation>Нет хранилища ключей для ключа подписи Orvane</translation>
    </message>
    <message>
        <source>Orvane keeps the key it signs with in the desktop's keyring (the Secret Service). Without one it signs nothing: its answers to Codex's decisions cannot be sent, and Codex review cannot be switched off for a project. Install a keyring, then check again.</source>
        <translation>Orvane хранит ключ, которым подписывает, в хранилище ключей рабочего стола (Secret Service). Без него Orvane ничего не подписывает: ответы на решения Codex нельзя отправить, а проверку Codex нельзя отключить для проекта. Установите хранилище ключей и проверьте ещё раз.</translation>
    </message>
</context>
</TS>
