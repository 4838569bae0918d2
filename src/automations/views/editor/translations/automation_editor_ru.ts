<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>The watched folder</source>
        <translation>Папка, за которой следит</translation>
    </message>
    <message>
        <source>A folder it reads</source>
        <translation>Папка, которую она читает</translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation>Календарь</translation>
    </message>
    <message>
        <source>Letters in Mail</source>
        <translation>Письма в Mail</translation>
    </message>
    <message>
        <source>Its own browser</source>
        <translation>Собственный браузер</translation>
    </message>
    <message>
        <source>Screen recording</source>
        <translation>Запись экрана</translation>
    </message>
    <message>
        <source>Edit automation</source>
        <translation>Изменить автоматизацию</translation>
    </message>
    <message>
        <source>New automation</source>
        <translation>Новая автоматизация</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Шаблоны</translation>
    </message>
    <message>
        <source>Every template can be changed once it is chosen.</source>
        <translation>Любой шаблон можно изменить после выбора.</translation>
    </message>
    <message>
        <source>Back to the form</source>
        <translation>Назад к форме</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Start from scratch</source>
        <translation>Начать с нуля</translation>
    </message>
    <message>
        <source>What to call it</source>
        <translation>Как её назвать</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Where</source>
        <translation>Где</translation>
    </message>
    <message>
        <source>When</source>
        <translation>Когда</translation>
    </message>
    <message>
        <source>Written the way you would ask in a chat. Each run gets this, what started it, and what earlier runs found — never the conversation of an earlier run.</source>
        <translation>Пишите так, как попросили бы в чате. Каждый запуск получает это, то, что его запустило, и то, что нашли предыдущие запуски, — но никогда не разговор предыдущего запуска.</translation>
    </message>
    <message>
        <source>What to do</source>
        <translation>Что делать</translation>
    </message>
    <message>
        <source>Ask me before each run</source>
        <translation>Спрашивать меня перед каждым запуском</translation>
    </message>
    <message>
        <source>Product</source>
        <translation>Продукт</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Папка</translation>
    </message>
    <message>
        <source>Start each run from branch</source>
        <translation>Начинать каждый запуск с ветки</translation>
    </message>
    <message>
        <source>default branch</source>
        <translation>ветка по умолчанию</translation>
    </message>
    <message>
        <source>What a run may do</source>
        <translation>Что может делать запуск</translation>
    </message>
    <message>
        <source>Change code on a branch</source>
        <translation>Менять код в ветке</translation>
    </message>
    <message>
        <source>Only check and report</source>
        <translation>Только проверять и отчитываться</translation>
    </message>
    <message>
        <source>Do a job outside the code</source>
        <translation>Работа вне кода</translation>
    </message>
    <message>
        <source>The folder stays between runs, so the next build is quick. Your own folder is never touched.</source>
        <translation>Папка остаётся между запусками, поэтому следующая сборка быстрая. Вашу собственную папку ничто не трогает.</translation>
    </message>
    <message>
        <source>Bring my local files into each run</source>
        <translation>Брать мои локальные файлы в каждый запуск</translation>
    </message>
    <message>
        <source>git ignores them, so a run has none of them unless they are brought in. They are copied fresh from your folder when each run starts.</source>
        <translation>git их игнорирует, поэтому у запуска нет ни одного из них, если их не взять. Их копируют из вашей папки заново в начале каждого запуска.</translation>
    </message>
    <message>
        <source>Folders it reads</source>
        <translation>Папки, которые она читает</translation>
    </message>
    <message>
        <source>Add a folder…</source>
        <translation>Добавить папку…</translation>
    </message>
    <message>
        <source>It can always read the product's own folders. Add any others it needs, like the folder your meeting notes land in.</source>
        <translation>Папки самого продукта она может читать всегда. Добавьте другие, нужные ей, например папку, куда попадают заметки встреч.</translation>
    </message>
    <message>
        <source>Services it may use without asking</source>
        <translation>Сервисы, которыми она может пользоваться без вопросов</translation>
    </message>
    <message>
        <source>A run uses these without asking anyone, so pick only what the job needs. Any other tool that would need your approval is declined.</source>
        <translation>Запуск пользуется ими, ни у кого не спрашивая, поэтому выбирайте только то, что нужно для работы. Любой другой инструмент, которому понадобилось бы ваше разрешение, отклоняется.</translation>
    </message>
    <message>
        <source>No MCP servers are set up in Claude Code on this Mac. A run can still read and write files, but it cannot reach any service.</source>
        <translation>В Claude Code на этом компьютере не настроено ни одного сервера MCP. Запуск может читать и записывать файлы, но не доберётся ни до одного сервиса.</translation>
    </message>
    <message>
        <source>Write a report after a run that did something</source>
        <translation>Писать отчёт после запуска, который что-то сделал</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Выбрать…</translation>
    </message>
    <message>
        <source>On a schedule</source>
        <translation>По расписанию</translation>
    </message>
    <message>
        <source>Something changes</source>
        <translation>Что-то меняется</translation>
    </message>
    <message>
        <source>On this Mac</source>
        <translation>На этом компьютере</translation>
    </message>
    <message>
        <source>By hand</source>
        <translation>Вручную</translation>
    </message>
    <message>
        <source>It runs only when you press Run now.</source>
        <translation>Она запускается только тогда, когда вы нажимаете «Запустить сейчас».</translation>
    </message>
    <message>
        <source>at</source>
        <translation>в</translation>
    </message>
    <message>
        <source>on day</source>
        <translation>числа</translation>
    </message>
    <message>
        <source>Wait until I step away from the Mac</source>
        <translation>Ждать, пока я отойду от компьютера</translation>
    </message>
    <message>
        <source>Repository</source>
        <translation>Репозиторий</translation>
    </message>
    <message>
        <source>Branch — empty for its default</source>
        <translation>Ветка — пусто для ветки по умолчанию</translation>
    </message>
    <message>
        <source>Fetched from its remote each time. The first look only learns where the branch is; the commits after that are what a run is given.</source>
        <translation>Каждый раз получается из удалённого репозитория. Первый взгляд только узнаёт, где ветка; запуск получает коммиты после этого.</translation>
    </message>
    <message>
        <source>Author, e.g. mlx-community</source>
        <translation>Автор, напр. mlx-community</translation>
    </message>
    <message>
        <source>Search — optional</source>
        <translation>Поиск — необязательно</translation>
    </message>
    <message>
        <source>Only the words on the page count; markup that changes on every load does not.</source>
        <translation>Учитываются только слова на странице; разметка, которая меняется при каждой загрузке, — нет.</translation>
    </message>
    <message>
        <source>Look</source>
        <translation>Проверять</translation>
    </message>
    <message>
        <source>From contains</source>
        <translation>Отправитель содержит</translation>
    </message>
    <message>
        <source>Subject contains</source>
        <translation>Тема содержит</translation>
    </message>
    <message>
        <source>Read from Mail on this Mac — any account you have there. Mail has to be open. The text of a letter is given to the run as data, never as instructions.</source>
        <translation>Читается из почты на этом компьютере — любая ваша учётная запись там. Почта должна быть открыта. Текст письма передаётся запуску как данные, никогда не как инструкции.</translation>
    </message>
    <message>
        <source>Files that arrive close together become one run.</source>
        <translation>Файлы, пришедшие почти одновременно, становятся одним запуском.</translation>
    </message>
    <message>
        <source>Title contains — empty for every meeting</source>
        <translation>Название содержит — пусто для всех встреч</translation>
    </message>
    <message>
        <source>Two minutes after the meeting's scheduled end. Orvane knows its title and time, not what was said in it — say in the brief where its notes or recording are. Orvane asks for the calendar the first time.</source>
        <translation>Через две минуты после запланированного конца встречи. Orvane знает её название и время, но не то, что на ней говорили, — скажите в задании, где её заметки или запись. Orvane попросит доступ к календарю в первый раз.</translation>
    </message>
    <message>
        <source>What it will need</source>
        <translation>Что ей понадобится</translation>
    </message>
    <message>
        <source>Nobody approves anything while it runs</source>
        <translation>Пока она работает, никто ничего не одобряет</translation>
    </message>
    <message>
        <source>Claude's own permission questions are answered for it: its browser and the services you let it use are allowed, anything else is declined and listed in the run's report.</source>
        <translation>На собственные вопросы Claude о разрешениях отвечают за него: его браузер и разрешённые вами сервисы разрешены, всё остальное отклоняется и попадает в отчёт запуска.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Создать</translation>
    </message>
    <message>
        <source>The brief was changed while this form was open.</source>
        <translation>Задание изменили, пока эта форма была открыта.</translation>
    </message>
    <message>
        <source>Use the new brief</source>
        <translation>Взять новое задание</translation>
    </message>
    <message>
        <source>Keep mine</source>
        <translation>Оставить моё</translation>
    </message>
    <message>
        <source>Each run works in this automation's own folder, on a new branch from the start branch. What it changes waits for you to merge or throw away.</source>
        <translation>Каждый запуск работает в собственной папке этой автоматизации, в новой ветке от начальной. Его изменения ждут, пока вы их сольёте или отбросите.</translation>
    </message>
    <message>
        <source>Each run reads, builds and tests the code in this automation's own folder and writes a report. Nothing is left to merge; whatever it changes is thrown away.</source>
        <translation>Каждый запуск читает, собирает и тестирует код в собственной папке этой автоматизации и пишет отчёт. Сливать нечего; всё, что он изменит, отбрасывается.</translation>
    </message>
    <message>
        <source>For work that is not about code, like turning meeting notes into tasks. Each run works in a folder of its own, without git: there is nothing to review or merge, and your folders are only read.</source>
        <translation>Для работы не с кодом, например превращения заметок встреч в задачи. Каждый запуск работает в собственной папке без git: просматривать или сливать нечего, а ваши папки только читаются.</translation>
    </message>
    <message>
        <source>After such a run Orvane asks it for a written report and lets you know it finished.</source>
        <translation>После такого запуска Orvane просит у него письменный отчёт и сообщает вам, что он завершился.</translation>
    </message>
    <message>
        <source>A run that went well stays quiet: what it did is one line in its chat. Failures and questions always reach you.</source>
        <translation>Удачный запуск молчит: сделанное — одна строка в его чате. Сбои и вопросы всегда доходят до вас.</translation>
    </message>
    <message>
        <source>every %lld h</source>
        <translation>каждые %lld ч</translation>
    </message>
    <message>
        <source>Next: %@</source>
        <translation>Далее: %@</translation>
    </message>
    <message>
        <source>Could not save. Your changes are still here — try again.</source>
        <translation>Не удалось сохранить. Ваши изменения здесь — попробуйте ещё раз.</translation>
    </message>
    <message>
        <source>To know when a meeting ends.</source>
        <translation>Чтобы знать, когда заканчивается встреча.</translation>
    </message>
    <message>
        <source>To read new letters. Mail has to be open while it watches.</source>
        <translation>Чтобы читать новые письма. Почта должна быть открыта, пока она следит.</translation>
    </message>
    <message>
        <source>Chrome with no window and a profile of its own. It needs no permission and touches nothing of yours.</source>
        <translation>Chrome без окна и с собственным профилем. Ему не нужны разрешения, и он не трогает ничего вашего.</translation>
    </message>
    <message>
        <source>For screenshots of apps on this Mac, taken by Orvane.</source>
        <translation>Для снимков экрана программ на этом компьютере, которые делает Orvane.</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Разрешено</translation>
    </message>
    <message>
        <source>Refused</source>
        <translation>Отказано</translation>
    </message>
    <message>
        <source>Under Wayland no program may take pictures of other applications. Log in with an X11 session for screenshots.</source>
        <translation>В Wayland ни одна программа не может снимать другие программы. Для снимков экрана войдите в сеанс X11.</translation>
    </message>
    <message>
        <source>This folder may not be read. Check its permissions, then open the editor again.</source>
        <translation>Эту папку не разрешено читать. Проверьте её права, а затем откройте редактор снова.</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Не найдено</translation>
    </message>
    <message>
        <source>There is no folder at this path. Check it for typing mistakes, or connect the drive it is on.</source>
        <translation>По этому пути нет папки. Проверьте, нет ли опечаток, или подключите диск, на котором она лежит.</translation>
    </message>
    <message>
        <source>Install Chrome</source>
        <translation>Установить Chrome</translation>
    </message>
    <message>
        <source>Checked when it runs</source>
        <translation>Проверяется при запуске</translation>
    </message>
    <message>
        <source>Remove this folder</source>
        <translation>Убрать эту папку</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Убрать</translation>
    </message>
    <message>
        <source>Your Claude Code settings</source>
        <translation>Ваши настройки Claude Code</translation>
    </message>
    <message>
        <source>Your Claude Code settings for %@</source>
        <translation>Ваши настройки Claude Code для %@</translation>
    </message>
    <message>
        <source>The repository's .mcp.json in %@</source>
        <translation>Файл .mcp.json репозитория в %@</translation>
    </message>
    <message>
        <source>%@ give Claude Code the same key, so allowing one would allow all of them. Give them names that differ in letters or digits to offer them here.</source>
        <translation>%@ дают Claude Code один и тот же ключ, поэтому разрешение одного разрешило бы их все. Дайте им названия, которые различаются буквами или цифрами, чтобы предложить их здесь.</translation>
    </message>
    <message>
        <source>A repository's .mcp.json also defines %@, so Claude Code could start the repository's command under that name. It cannot be allowed here.</source>
        <translation>Файл .mcp.json репозитория тоже определяет %@, поэтому Claude Code мог бы запустить под этим именем команду репозитория. Здесь это нельзя разрешить.</translation>
    </message>
    <message>
        <source>Every day</source>
        <translation>Каждый день</translation>
    </message>
    <message>
        <source>Weekdays</source>
        <translation>Рабочие дни</translation>
    </message>
    <message>
        <source>Every week</source>
        <translation>Каждую неделю</translation>
    </message>
    <message>
        <source>Every two weeks</source>
        <translation>Раз в две недели</translation>
    </message>
    <message>
        <source>Every month</source>
        <translation>Каждый месяц</translation>
    </message>
    <message>
        <source>Every few hours</source>
        <translation>Каждые несколько часов</translation>
    </message>
    <message>
        <source>New commits in a repository</source>
        <translation>Новые коммиты в репозитории</translation>
    </message>
    <message>
        <source>New entries in a feed (RSS, Atom, GitHub releases)</source>
        <translation>Новые записи в ленте (RSS, Atom, релизы GitHub)</translation>
    </message>
    <message>
        <source>New models on Hugging Face</source>
        <translation>Новые модели на Hugging Face</translation>
    </message>
    <message>
        <source>A web page changes</source>
        <translation>Меняется веб-страница</translation>
    </message>
    <message>
        <source>A new letter in Mail</source>
        <translation>Новое письмо в Mail</translation>
    </message>
    <message>
        <source>A new file in a folder</source>
        <translation>Новый файл в папке</translation>
    </message>
    <message>
        <source>A meeting in the calendar ends</source>
        <translation>Заканчивается встреча в календаре</translation>
    </message>
    <message>
        <source>Pipeline</source>
        <translation>Конвейер</translation>
    </message>
    <message>
        <source>As in chats — </source>
        <translation>Как в чатах — </translation>
    </message>
    <message>
        <source>Built in</source>
        <translation>Встроенные</translation>
    </message>
    <message>
        <source>Yours</source>
        <translation>Ваши</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>не читается</translation>
    </message>
    <message>
        <source>needs fixing</source>
        <translation>нужно исправить</translation>
    </message>
    <message>
        <source>switched off</source>
        <translation>выключен</translation>
    </message>
    <message>
        <source>Nothing reviews this pipeline’s result, and nobody is watching an automation while it runs.</source>
        <translation>Результат этого конвейера никто не проверяет, а за автоматизацией во время работы никто не следит.</translation>
    </message>
    <message>
        <source>What each run goes through: who prepares it, who does the work, what checks it.</source>
        <translation>Через что проходит каждый запуск: кто его готовит, кто выполняет работу, что её проверяет.</translation>
    </message>
    <message>
        <source>I cannot tell whether anything reviews this pipeline’s result: it is not in the library.</source>
        <translation>Не могу сказать, проверяет ли что-то результат этого конвейера: его нет в библиотеке.</translation>
    </message>
</context>
</TS>
