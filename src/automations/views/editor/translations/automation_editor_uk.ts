<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>The watched folder</source>
        <translation>Тека, за якою стежить</translation>
    </message>
    <message>
        <source>A folder it reads</source>
        <translation>Тека, яку вона читає</translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation>Календар</translation>
    </message>
    <message>
        <source>Letters in Mail</source>
        <translation>Листи в Mail</translation>
    </message>
    <message>
        <source>Its own browser</source>
        <translation>Власний браузер</translation>
    </message>
    <message>
        <source>Screen recording</source>
        <translation>Запис екрана</translation>
    </message>
    <message>
        <source>Edit automation</source>
        <translation>Редагувати автоматизацію</translation>
    </message>
    <message>
        <source>New automation</source>
        <translation>Нова автоматизація</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Шаблони</translation>
    </message>
    <message>
        <source>Every template can be changed once it is chosen.</source>
        <translation>Кожен шаблон можна змінити після вибору.</translation>
    </message>
    <message>
        <source>Back to the form</source>
        <translation>Назад до форми</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>Start from scratch</source>
        <translation>Почати з нуля</translation>
    </message>
    <message>
        <source>What to call it</source>
        <translation>Як її назвати</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Назва</translation>
    </message>
    <message>
        <source>Where</source>
        <translation>Де</translation>
    </message>
    <message>
        <source>When</source>
        <translation>Коли</translation>
    </message>
    <message>
        <source>Written the way you would ask in a chat. Each run gets this, what started it, and what earlier runs found — never the conversation of an earlier run.</source>
        <translation>Пишіть так, як попросили б у чаті. Кожен запуск отримує це, те, що його запустило, і те, що знайшли попередні запуски, — але ніколи не розмову попереднього запуску.</translation>
    </message>
    <message>
        <source>What to do</source>
        <translation>Що робити</translation>
    </message>
    <message>
        <source>Ask me before each run</source>
        <translation>Питати мене перед кожним запуском</translation>
    </message>
    <message>
        <source>Product</source>
        <translation>Продукт</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Тека</translation>
    </message>
    <message>
        <source>Start each run from branch</source>
        <translation>Починати кожен запуск із гілки</translation>
    </message>
    <message>
        <source>default branch</source>
        <translation>типова гілка</translation>
    </message>
    <message>
        <source>What a run may do</source>
        <translation>Що може робити запуск</translation>
    </message>
    <message>
        <source>Change code on a branch</source>
        <translation>Змінювати код у гілці</translation>
    </message>
    <message>
        <source>Only check and report</source>
        <translation>Лише перевіряти й звітувати</translation>
    </message>
    <message>
        <source>Do a job outside the code</source>
        <translation>Робота поза кодом</translation>
    </message>
    <message>
        <source>The folder stays between runs, so the next build is quick. Your own folder is never touched.</source>
        <translation>Тека лишається між запусками, тож наступна збірка швидка. Вашої власної теки ніщо не торкається.</translation>
    </message>
    <message>
        <source>Bring my local files into each run</source>
        <translation>Брати мої локальні файли в кожен запуск</translation>
    </message>
    <message>
        <source>git ignores them, so a run has none of them unless they are brought in. They are copied fresh from your folder when each run starts.</source>
        <translation>git їх ігнорує, тож запуск не має жодного з них, якщо їх не взяти. Їх копіюють із вашої теки наново на початку кожного запуску.</translation>
    </message>
    <message>
        <source>Folders it reads</source>
        <translation>Теки, які вона читає</translation>
    </message>
    <message>
        <source>Add a folder…</source>
        <translation>Додати теку…</translation>
    </message>
    <message>
        <source>It can always read the product's own folders. Add any others it needs, like the folder your meeting notes land in.</source>
        <translation>Теки самого продукту вона може читати завжди. Додайте інші, потрібні їй, наприклад теку, куди потрапляють нотатки зустрічей.</translation>
    </message>
    <message>
        <source>Services it may use without asking</source>
        <translation>Сервіси, якими вона може користуватися без питань</translation>
    </message>
    <message>
        <source>A run uses these without asking anyone, so pick only what the job needs. Any other tool that would need your approval is declined.</source>
        <translation>Запуск користується ними, ні в кого не питаючи, тож вибирайте лише те, що потрібно для роботи. Будь-який інший інструмент, що потребував би вашого дозволу, відхиляється.</translation>
    </message>
    <message>
        <source>No MCP servers are set up in Claude Code on this Mac. A run can still read and write files, but it cannot reach any service.</source>
        <translation>У Claude Code на цьому комп’ютері не налаштовано жодного сервера MCP. Запуск може читати й записувати файли, але не дістанеться жодного сервісу.</translation>
    </message>
    <message>
        <source>Write a report after a run that did something</source>
        <translation>Писати звіт після запуску, який щось зробив</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Вибрати…</translation>
    </message>
    <message>
        <source>On a schedule</source>
        <translation>За розкладом</translation>
    </message>
    <message>
        <source>Something changes</source>
        <translation>Щось змінюється</translation>
    </message>
    <message>
        <source>On this Mac</source>
        <translation>На цьому комп’ютері</translation>
    </message>
    <message>
        <source>By hand</source>
        <translation>Вручну</translation>
    </message>
    <message>
        <source>It runs only when you press Run now.</source>
        <translation>Вона запускається лише тоді, коли ви натискаєте «Запустити зараз».</translation>
    </message>
    <message>
        <source>at</source>
        <translation>о</translation>
    </message>
    <message>
        <source>on day</source>
        <translation>числа</translation>
    </message>
    <message>
        <source>Wait until I step away from the Mac</source>
        <translation>Чекати, доки я відійду від комп’ютера</translation>
    </message>
    <message>
        <source>Repository</source>
        <translation>Репозиторій</translation>
    </message>
    <message>
        <source>Branch — empty for its default</source>
        <translation>Гілка — порожньо для типової</translation>
    </message>
    <message>
        <source>Fetched from its remote each time. The first look only learns where the branch is; the commits after that are what a run is given.</source>
        <translation>Щоразу отримується з віддаленого репозиторію. Перший погляд лише дізнається, де гілка; запуск отримує коміти після цього.</translation>
    </message>
    <message>
        <source>Author, e.g. mlx-community</source>
        <translation>Автор, напр. mlx-community</translation>
    </message>
    <message>
        <source>Search — optional</source>
        <translation>Пошук — необов’язково</translation>
    </message>
    <message>
        <source>Only the words on the page count; markup that changes on every load does not.</source>
        <translation>Зважають лише слова на сторінці; розмітка, що змінюється з кожним завантаженням, — ні.</translation>
    </message>
    <message>
        <source>Look</source>
        <translation>Перевіряти</translation>
    </message>
    <message>
        <source>From contains</source>
        <translation>Відправник містить</translation>
    </message>
    <message>
        <source>Subject contains</source>
        <translation>Тема містить</translation>
    </message>
    <message>
        <source>Read from Mail on this Mac — any account you have there. Mail has to be open. The text of a letter is given to the run as data, never as instructions.</source>
        <translation>Читається з пошти на цьому комп’ютері — будь-який ваш обліковий запис там. Пошта має бути відкрита. Текст листа дається запуску як дані, ніколи не як інструкції.</translation>
    </message>
    <message>
        <source>Files that arrive close together become one run.</source>
        <translation>Файли, що надходять майже одночасно, стають одним запуском.</translation>
    </message>
    <message>
        <source>Title contains — empty for every meeting</source>
        <translation>Назва містить — порожньо для всіх зустрічей</translation>
    </message>
    <message>
        <source>Two minutes after the meeting's scheduled end. Orvane knows its title and time, not what was said in it — say in the brief where its notes or recording are. Orvane asks for the calendar the first time.</source>
        <translation>Через дві хвилини після запланованого кінця зустрічі. Orvane знає її назву й час, але не те, що на ній говорили, — скажіть у завданні, де її нотатки чи запис. Orvane попросить доступ до календаря першого разу.</translation>
    </message>
    <message>
        <source>What it will need</source>
        <translation>Що їй знадобиться</translation>
    </message>
    <message>
        <source>Nobody approves anything while it runs</source>
        <translation>Поки вона працює, ніхто нічого не схвалює</translation>
    </message>
    <message>
        <source>Claude's own permission questions are answered for it: its browser and the services you let it use are allowed, anything else is declined and listed in the run's report.</source>
        <translation>На власні запитання Claude про дозволи відповідають за нього: його браузер і дозволені вами сервіси дозволено, усе інше відхиляється й потрапляє до звіту запуску.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Зберегти</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Створити</translation>
    </message>
    <message>
        <source>The brief was changed while this form was open.</source>
        <translation>Завдання змінили, поки ця форма була відкрита.</translation>
    </message>
    <message>
        <source>Use the new brief</source>
        <translation>Узяти нове завдання</translation>
    </message>
    <message>
        <source>Keep mine</source>
        <translation>Залишити моє</translation>
    </message>
    <message>
        <source>Each run works in this automation's own folder, on a new branch from the start branch. What it changes waits for you to merge or throw away.</source>
        <translation>Кожен запуск працює у власній теці цієї автоматизації, у новій гілці від початкової. Його зміни чекають, доки ви їх зіллєте або відкинете.</translation>
    </message>
    <message>
        <source>Each run reads, builds and tests the code in this automation's own folder and writes a report. Nothing is left to merge; whatever it changes is thrown away.</source>
        <translation>Кожен запуск читає, збирає й тестує код у власній теці цієї автоматизації та пише звіт. Зливати нічого; усе, що він змінить, відкидається.</translation>
    </message>
    <message>
        <source>For work that is not about code, like turning meeting notes into tasks. Each run works in a folder of its own, without git: there is nothing to review or merge, and your folders are only read.</source>
        <translation>Для роботи не з кодом, як-от перетворення нотаток зустрічей на задачі. Кожен запуск працює у власній теці без git: переглядати чи зливати нічого, а ваші теки лише читаються.</translation>
    </message>
    <message>
        <source>After such a run Orvane asks it for a written report and lets you know it finished.</source>
        <translation>Після такого запуску Orvane просить у нього письмовий звіт і повідомляє вам, що він завершився.</translation>
    </message>
    <message>
        <source>A run that went well stays quiet: what it did is one line in its chat. Failures and questions always reach you.</source>
        <translation>Вдалий запуск мовчить: зроблене — один рядок у його чаті. Збої й запитання завжди доходять до вас.</translation>
    </message>
    <message>
        <source>every %lld h</source>
        <translation>кожні %lld год</translation>
    </message>
    <message>
        <source>Next: %@</source>
        <translation>Далі: %@</translation>
    </message>
    <message>
        <source>Could not save. Your changes are still here — try again.</source>
        <translation>Не вдалося зберегти. Ваші зміни тут — спробуйте ще раз.</translation>
    </message>
    <message>
        <source>To know when a meeting ends.</source>
        <translation>Щоб знати, коли закінчується зустріч.</translation>
    </message>
    <message>
        <source>To read new letters. Mail has to be open while it watches.</source>
        <translation>Щоб читати нові листи. Пошта має бути відкрита, поки вона стежить.</translation>
    </message>
    <message>
        <source>Chrome with no window and a profile of its own. It needs no permission and touches nothing of yours.</source>
        <translation>Chrome без вікна і з власним профілем. Йому не потрібні дозволи, і він не торкається нічого вашого.</translation>
    </message>
    <message>
        <source>For screenshots of apps on this Mac, taken by Orvane.</source>
        <translation>Для знімків екрана програм на цьому комп’ютері, які робить Orvane.</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Дозволено</translation>
    </message>
    <message>
        <source>Refused</source>
        <translation>Відмовлено</translation>
    </message>
    <message>
        <source>Under Wayland no program may take pictures of other applications. Log in with an X11 session for screenshots.</source>
        <translation>У Wayland жодна програма не може знімати інші програми. Для знімків екрана увійдіть у сеанс X11.</translation>
    </message>
    <message>
        <source>This folder may not be read. Check its permissions, then open the editor again.</source>
        <translation>Цю теку не дозволено читати. Перевірте її права, а тоді відкрийте редактор знову.</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Не знайдено</translation>
    </message>
    <message>
        <source>There is no folder at this path. Check it for typing mistakes, or connect the drive it is on.</source>
        <translation>За цим шляхом немає теки. Перевірте, чи немає помилок, або під’єднайте диск, на якому вона лежить.</translation>
    </message>
    <message>
        <source>Install Chrome</source>
        <translation>Установити Chrome</translation>
    </message>
    <message>
        <source>Checked when it runs</source>
        <translation>Перевіряється під час запуску</translation>
    </message>
    <message>
        <source>Remove this folder</source>
        <translation>Прибрати цю теку</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Прибрати</translation>
    </message>
    <message>
        <source>Your Claude Code settings</source>
        <translation>Ваші налаштування Claude Code</translation>
    </message>
    <message>
        <source>Your Claude Code settings for %@</source>
        <translation>Ваші налаштування Claude Code для %@</translation>
    </message>
    <message>
        <source>The repository's .mcp.json in %@</source>
        <translation>Файл .mcp.json репозиторію в %@</translation>
    </message>
    <message>
        <source>%@ give Claude Code the same key, so allowing one would allow all of them. Give them names that differ in letters or digits to offer them here.</source>
        <translation>%@ дають Claude Code один і той самий ключ, тож дозвіл одного дозволив би їх усі. Дайте їм назви, що різняться літерами чи цифрами, щоб запропонувати їх тут.</translation>
    </message>
    <message>
        <source>A repository's .mcp.json also defines %@, so Claude Code could start the repository's command under that name. It cannot be allowed here.</source>
        <translation>Файл .mcp.json репозиторію теж визначає %@, тож Claude Code міг би запустити під цією назвою команду репозиторію. Тут це не можна дозволити.</translation>
    </message>
    <message>
        <source>Every day</source>
        <translation>Щодня</translation>
    </message>
    <message>
        <source>Weekdays</source>
        <translation>Робочі дні</translation>
    </message>
    <message>
        <source>Every week</source>
        <translation>Щотижня</translation>
    </message>
    <message>
        <source>Every two weeks</source>
        <translation>Раз на два тижні</translation>
    </message>
    <message>
        <source>Every month</source>
        <translation>Щомісяця</translation>
    </message>
    <message>
        <source>Every few hours</source>
        <translation>Кожні кілька годин</translation>
    </message>
    <message>
        <source>New commits in a repository</source>
        <translation>Нові коміти в репозиторії</translation>
    </message>
    <message>
        <source>New entries in a feed (RSS, Atom, GitHub releases)</source>
        <translation>Нові записи в стрічці (RSS, Atom, релізи GitHub)</translation>
    </message>
    <message>
        <source>New models on Hugging Face</source>
        <translation>Нові моделі на Hugging Face</translation>
    </message>
    <message>
        <source>A web page changes</source>
        <translation>Змінюється вебсторінка</translation>
    </message>
    <message>
        <source>A new letter in Mail</source>
        <translation>Новий лист у Mail</translation>
    </message>
    <message>
        <source>A new file in a folder</source>
        <translation>Новий файл у теці</translation>
    </message>
    <message>
        <source>A meeting in the calendar ends</source>
        <translation>Закінчується зустріч у календарі</translation>
    </message>
    <message>
        <source>Pipeline</source>
        <translation>Конвеєр</translation>
    </message>
    <message>
        <source>As in chats — </source>
        <translation>Як у чатах — </translation>
    </message>
    <message>
        <source>Built in</source>
        <translation>Вбудовані</translation>
    </message>
    <message>
        <source>Yours</source>
        <translation>Ваші</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>не читається</translation>
    </message>
    <message>
        <source>needs fixing</source>
        <translation>треба виправити</translation>
    </message>
    <message>
        <source>switched off</source>
        <translation>вимкнено</translation>
    </message>
    <message>
        <source>Nothing reviews this pipeline’s result, and nobody is watching an automation while it runs.</source>
        <translation>Результат цього конвеєра ніхто не перевіряє, а за автоматизацією під час роботи ніхто не стежить.</translation>
    </message>
    <message>
        <source>What each run goes through: who prepares it, who does the work, what checks it.</source>
        <translation>Через що проходить кожен запуск: хто його готує, хто виконує роботу, що її перевіряє.</translation>
    </message>
    <message>
        <source>I cannot tell whether anything reviews this pipeline’s result: it is not in the library.</source>
        <translation>Не можу сказати, чи щось перевіряє результат цього конвеєра: його немає в бібліотеці.</translation>
    </message>
</context>
</TS>
