<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>No output (is the engine installed?)</source>
        <translation>Нічого не виведено (чи встановлено рушій?)</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Як у системі</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Світла</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Темна</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Українська</source>
        <translation>Українська</translation>
    </message>
    <message>
        <source>Русский</source>
        <translation>Русский</translation>
    </message>
    <message>
        <source>Same as the app</source>
        <translation>Як у застосунку</translation>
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
        <source>Reading the engine&apos;s setting…</source>
        <translation>Читаю налаштування рушія…</translation>
    </message>
    <message>
        <source>This engine has no Vusk yet. It comes with the next engine update.</source>
        <translation>У цьому рушії ще немає Vusk. Він з’явиться з наступним оновленням рушія.</translation>
    </message>
    <message>
        <source>Waiting for a key. Nothing is sent until one is stored.</source>
        <translation>Чекаю на ключ. Нічого не надсилається, доки його не збережено.</translation>
    </message>
    <message>
        <source>On, but there is no key: nothing is sent, and the engine decides as before.</source>
        <translation>Увімкнено, але ключа немає: нічого не надсилається, і рушій вирішує, як раніше.</translation>
    </message>
    <message>
        <source>On. %lld decisions so far.</source>
        <translation>Увімкнено. Рішень досі: %lld.</translation>
    </message>
    <message>
        <source>On. The first decision comes with the next message after a restart or a long pause.</source>
        <translation>Увімкнено. Перше рішення буде з наступним повідомленням після перезапуску або довгої паузи.</translation>
    </message>
    <message>
        <source>Watching only: Vusk is asked and its answer written down, the engine decides as before.</source>
        <translation>Лише спостереження: Vusk питають і записують його відповідь, рушій вирішує, як раніше.</translation>
    </message>
    <message>
        <source>Off. The engine decides as it always has.</source>
        <translation>Вимкнено. Рушій вирішує, як завжди.</translation>
    </message>
    <message>
        <source>The check failed: %@.</source>
        <translation>Перевірка не вдалася: %@.</translation>
    </message>
    <message>
        <source>«the ticket was updated, check it» reads as the same task</source>
        <translation>«тікет оновлено, перевір його» — це те саме завдання</translation>
    </message>
    <message>
        <source>«the ticket was updated, check it» does not read as the same task</source>
        <translation>«тікет оновлено, перевір його» — це не те саме завдання</translation>
    </message>
    <message>
        <source>Vusk answered in %1$@ s (input tokens: %2$@): %3$@.</source>
        <translation>Vusk відповів за %1$@ с (вхідних токенів: %2$@): %3$@.</translation>
    </message>
    <message>
        <source>no answer from the engine</source>
        <translation>рушій не відповів</translation>
    </message>
    <message>
        <source>(per task)</source>
        <translation>(для кожного завдання)</translation>
    </message>
    <message>
        <source>Worker model</source>
        <translation>Модель виконавця</translation>
    </message>
    <message>
        <source>Read from the Claude CLI&apos;s own catalogue. A family follows the newest release of itself; a fixed version stays where it is.</source>
        <translation>Взято з власного каталогу Claude CLI. Родина йде за своїм найновішим випуском; зафіксована версія лишається, де є.</translation>
    </message>
    <message>
        <source>How deeply the worker thinks</source>
        <translation>Наскільки глибоко думає виконавець</translation>
    </message>
    <message>
        <source>Reviewer model</source>
        <translation>Модель рецензента</translation>
    </message>
    <message>
        <source>Read from the Codex CLI&apos;s own catalogue, so a new model appears here on its own. Automatic = the CLI&apos;s default.</source>
        <translation>Взято з власного каталогу Codex CLI, тож нова модель з’являється тут сама. Автоматично = типове значення CLI.</translation>
    </message>
    <message>
        <source>How deeply the reviewer thinks</source>
        <translation>Наскільки глибоко думає рецензент</translation>
    </message>
    <message>
        <source>The reviewer is what refuses work that is not right. Lower settings save quota and refuse less.</source>
        <translation>Рецензент — той, хто відхиляє неправильну роботу. Нижчі значення заощаджують квоту й відхиляють менше.</translation>
    </message>
    <message>
        <source>Workers may drive apps through Orvane</source>
        <translation>Виконавці можуть керувати застосунками через Orvane</translation>
    </message>
    <message>
        <source>A worker holds no macOS permission of its own, so Orvane clicks and types on its behalf — one Accessibility grant, given to Orvane once, instead of one per project. Every action is written to ui-actions.log beside the state directory. System Settings, Keychain and terminals are refused whatever it asks.</source>
        <translation>Виконавець не має власних дозволів у системі, тож Orvane клацає й друкує від його імені — через інтерфейс доступності робочого столу, а не з дозволом для кожного проєкту. Кожну дію записано в ui-actions.log поруч із текою стану. Системні налаштування, сховища паролів і термінали відхиляються, хоч би що він просив.</translation>
    </message>
    <message>
        <source>Next run</source>
        <translation>Наступний запуск</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Автоматично</translation>
    </message>
    <message>
        <source>Dev Learning Mode</source>
        <translation>Режим навчання</translation>
    </message>
    <message>
        <source>Puts an “Explain what happened” button on a finished result. One read-only request per press — it changes nothing, does not take the worker’s session, and never runs on its own.</source>
        <translation>Додає до готового результату кнопку «Пояснити, що сталося». Один запит лише на читання за натискання — він нічого не змінює, не забирає сеанс виконавця й ніколи не запускається сам.</translation>
    </message>
    <message>
        <source>Who you are</source>
        <translation>Хто ви</translation>
    </message>
    <message>
        <source>iOS developer, Swift. Not much backend.</source>
        <translation>Розробник iOS, Swift. Бекенду небагато.</translation>
    </message>
    <message>
        <source>Optional. Empty, and an explanation is written in plain words. Filled in, it is written through what you already know — a Python backend put in terms of iOS, say. Orvane never guesses this, and the worker doing the work never sees it.</source>
        <translation>Необов’язково. Якщо порожньо, пояснення пишеться простими словами. Якщо заповнено — через те, що ви вже знаєте: скажімо, бекенд на Python у термінах iOS. Orvane ніколи цього не вгадує, а виконавець роботи цього не бачить.</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Вигляд</translation>
    </message>
    <message>
        <source>Learning about the work</source>
        <translation>Навчання на роботі</translation>
    </message>
    <message>
        <source>What the work runs on</source>
        <translation>На чому працює робота</translation>
    </message>
    <message>
        <source>Vusk: task continuity</source>
        <translation>Vusk: тяглість завдання</translation>
    </message>
    <message>
        <source>Diagnostics</source>
        <translation>Діагностика</translation>
    </message>
    <message>
        <source>The week and its widgets</source>
        <translation>Тиждень і його віджети</translation>
    </message>
    <message>
        <source>Version %@</source>
        <translation>Версія %@</translation>
    </message>
    <message>
        <source>Unsaved advanced changes</source>
        <translation>Незбережені додаткові зміни</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Скасувати зміни</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Зберегти</translation>
    </message>
    <message>
        <source>Settings saved</source>
        <translation>Налаштування збережено</translation>
    </message>
    <message>
        <source>Decide with Vusk whether a message continues the task</source>
        <translation>Вирішувати з Vusk, чи продовжує повідомлення завдання</translation>
    </message>
    <message>
        <source>After a run was stopped or sat idle, its next message used to be prepared as a new task: two positions, an alignment, research. With Vusk on, the task is kept and Vusk decides in under a second whether the message continues it. When Vusk is unsure or cannot be reached, the engine decides as before.</source>
        <translation>Після того як запуск зупинили або він простояв, наступне повідомлення готували як нове завдання: дві позиції, узгодження, дослідження. З увімкненим Vusk завдання зберігається, і Vusk менш ніж за секунду вирішує, чи повідомлення його продовжує. Коли Vusk не певен або недоступний, рушій вирішує, як раніше.</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Перевірити</translation>
    </message>
    <message>
        <source>Replace key</source>
        <translation>Замінити ключ</translation>
    </message>
    <message>
        <source>Remove key</source>
        <translation>Видалити ключ</translation>
    </message>
    <message>
        <source>TypeSafe API key</source>
        <translation>API-ключ TypeSafe</translation>
    </message>
    <message>
        <source>Save key</source>
        <translation>Зберегти ключ</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>The message, the task&apos;s goal and Claude&apos;s last reply go to TypeSafe in the US, on your own TypeSafe account: well under a cent a decision. A key is made at</source>
        <translation>Повідомлення, мета завдання й остання відповідь Claude йдуть до TypeSafe у США, на ваш власний обліковий запис TypeSafe: значно менше цента за рішення. Ключ створюють на</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Перевіряю…</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Зберігається…</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Додатково</translation>
    </message>
    <message>
        <source>Orvane normally decides all of this itself. Open it only when something is broken.</source>
        <translation>Зазвичай Orvane вирішує все це сам. Відкривайте, лише коли щось зламалося.</translation>
    </message>
    <message>
        <source>State directory</source>
        <translation>Тека стану</translation>
    </message>
    <message>
        <source>~/.claude/supervisor</source>
        <translation>~/.claude/supervisor</translation>
    </message>
    <message>
        <source>Where the engine writes usage, instances and the queue.</source>
        <translation>Куди рушій записує використання, екземпляри й чергу.</translation>
    </message>
    <message>
        <source>Engine home</source>
        <translation>Тека рушія</translation>
    </message>
    <message>
        <source>Detected automatically</source>
        <translation>Визначається автоматично</translation>
    </message>
    <message>
        <source>The orchestration checkout — read for lessons and standards. Optional.</source>
        <translation>Робоча копія оркестрації — звідти читаються уроки й стандарти. Необов’язково.</translation>
    </message>
    <message>
        <source>%llds</source>
        <translation>%lld с</translation>
    </message>
    <message>
        <source>Refresh interval</source>
        <translation>Інтервал оновлення</translation>
    </message>
    <message>
        <source>How often live state is polled.</source>
        <translation>Як часто опитується живий стан.</translation>
    </message>
    <message>
        <source>Answer workers&apos; questions myself</source>
        <translation>Відповідати на питання виконавців самому</translation>
    </message>
    <message>
        <source>Codex reads a worker&apos;s question first and answers what it can. What only you can decide waits for you. When this is off, the worker takes the safe default right away.</source>
        <translation>Codex спершу читає питання виконавця й відповідає, на що може. Те, що вирішити можете лише ви, чекає на вас. Коли це вимкнено, виконавець одразу обирає безпечний варіант.</translation>
    </message>
    <message>
        <source>%lld min</source>
        <translation>%lld хв</translation>
    </message>
    <message>
        <source>Wait for my answer</source>
        <translation>Чекати на мою відповідь</translation>
    </message>
    <message>
        <source>How long such a question waits for you. Then the worker takes the safe default; what only you may decide is left undone, and the run says what would unblock it.</source>
        <translation>Скільки таке питання чекає на вас. Потім виконавець обирає безпечний варіант; те, що можете вирішити лише ви, лишається незробленим, і запуск каже, що б його розблокувало.</translation>
    </message>
    <message>
        <source>Keep the Mac awake while work runs</source>
        <translation>Не давати комп’ютеру заснути, поки йде робота</translation>
    </message>
    <message>
        <source>While work can go on without you, the Mac does not fall asleep on its own. It is let go the moment everything waits for you or is done. A closed lid or a flat battery still stops it.</source>
        <translation>Поки робота може йти без вас, комп’ютер сам не засинає. Його відпускають, щойно все чекає на вас або завершено. Закрита кришка чи розряджена батарея все одно його зупиняють.</translation>
    </message>
    <message>
        <source>Links to the phone</source>
        <translation>Посилання на телефон</translation>
    </message>
    <message>
        <source>Sites, pages, notes and files an agent shares, or that you open from a chat, open on your phone over this Wi-Fi only. A link opens only what it was made for. Off, nothing answers.</source>
        <translation>Сайти, сторінки, нотатки й файли, якими ділиться агент або які ви відкриваєте з чату, відкриваються на телефоні лише через цю мережу Wi-Fi. Посилання відкриває лише те, для чого його створено. Якщо вимкнено, ніщо не відповідає.</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Вибрати…</translation>
    </message>
    <message>
        <source>found</source>
        <translation>знайдено</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>немає</translation>
    </message>
    <message>
        <source>Check again</source>
        <translation>Перевірити ще раз</translation>
    </message>
    <message>
        <source>Run a check to confirm corvathane, pelquist, tmux, git, codex and claude are on PATH.</source>
        <translation>Запустіть перевірку, щоб переконатися, що corvathane, pelquist, tmux, git, codex і claude є в PATH.</translation>
    </message>
    <message>
        <source>A missing tool means PATH is not finding it — often because a broken install shadows the real binary.</source>
        <translation>Відсутній інструмент означає, що PATH його не знаходить — часто через зламане встановлення, яке затуляє справжню програму.</translation>
    </message>
    <message>
        <source>Test connection</source>
        <translation>Перевірити з’єднання</translation>
    </message>
    <message>
        <source>Runs corvathane status and shows exactly what it printed.</source>
        <translation>Запускає corvathane status і показує точно те, що він вивів.</translation>
    </message>
    <message>
        <source>Fix what stops a message by itself</source>
        <translation>Самому лагодити те, що зупиняє повідомлення</translation>
    </message>
    <message>
        <source>When a message cannot go because something broke, Codex looks for the cause in that project&apos;s folder, fixes it there and Orvane sends the message again. It can change files only in that folder and in Orvane&apos;s notes about it, never the app or its engine. Off, the same repair waits for a button.</source>
        <translation>Коли повідомлення не може піти, бо щось зламалося, Codex шукає причину в теці того проєкту, лагодить її там, і Orvane надсилає повідомлення знову. Він може змінювати файли лише в тій теці та в нотатках Orvane про неї, ніколи не застосунок чи його рушій. Якщо вимкнено, той самий ремонт чекає на кнопку.</translation>
    </message>
    <message>
        <source>Send anonymous error reports</source>
        <translation>Надсилати анонімні звіти про помилки</translation>
    </message>
    <message>
        <source>What broke and how the repair went: Orvane&apos;s own error code, the message with every name, path, address and key taken out, and the app, engine and macOS versions. No project, file, chat or account. Turning it off drops reports that have not gone yet.</source>
        <translation>Що зламалося і як минув ремонт: власний код помилки Orvane, повідомлення без жодних імен, шляхів, адрес і ключів, а також версії застосунку, рушія й операційної системи. Жодного проєкту, файлу, чату чи облікового запису. Вимкнення відкидає звіти, які ще не надіслано.</translation>
    </message>
    <message>
        <source>Running corvathane status…</source>
        <translation>Виконую corvathane status…</translation>
    </message>
    <message>
        <source>Testing…</source>
        <translation>Перевіряю з’єднання…</translation>
    </message>
    <message>
        <source>Count the week for the widgets</source>
        <translation>Рахувати тиждень для віджетів</translation>
    </message>
    <message>
        <source>Hours without you, how runs ended, the receipt, the rhythm and code changes, counted on this Mac from Claude Code&apos;s, Codex&apos;s and Orvane&apos;s own files for the widgets. Off, nothing is counted and the widgets say so; the limits still show.</source>
        <translation>Години без вас, як завершилися запуски, чек, ритм і зміни коду — рахуються на цьому комп’ютері з власних файлів Claude Code, Codex і Orvane для віджетів. Якщо вимкнено, нічого не рахується, і віджети про це кажуть; ліміти все одно показуються.</translation>
    </message>
    <message>
        <source>Send Orvane&apos;s author a weekly summary</source>
        <translation>Надсилати авторові Orvane тижневий підсумок</translation>
    </message>
    <message>
        <source>Once a week, ranges rather than numbers: how many runs and agent-hours, the share review accepted, on how many days agents worked, whether the corvathane, Codex, a phone, automations and which widgets were used, with the app&apos;s version, macOS and the interface language. No code, names, folders, paths, prompts, chat text, times or anything that identifies you or this Mac. It helps decide what to build next.</source>
        <translation>Раз на тиждень, діапазони замість чисел: тиждень, скільки запусків і агенто-годин, яку частку прийняла перевірка, скільки днів працювали агенти і чи вночі, чи використовувалися Codex, телефон, автоматизації і які віджети, з версією і збіркою застосунку, версією операційної системи, каналом випуску, мовою інтерфейсу та номером звіту, випадковим для кожного звіту, тож жодні два звіти не пов’язати між собою. Жодного коду, імен, тек, шляхів, запитів, тексту чатів, часу чи будь-чого, що ідентифікує вас або цей комп’ютер. Це допомагає вирішити, що будувати далі.</translation>
    </message>
    <message>
        <source>Add a widget to the desktop…</source>
        <translation>Додати віджет на робочий стіл…</translation>
    </message>
    <message>
        <source>The widget picker could not be started.</source>
        <translation>Не вдалося запустити вибір віджетів.</translation>
    </message>
    <message>
        <source>What this week&apos;s summary holds</source>
        <translation>Що містить підсумок цього тижня</translation>
    </message>
    <message>
        <source>This is the week so far; the one that is sent describes a whole week, after it ends. Which widgets are on the desktop is filled in when it is sent.</source>
        <translation>Це тиждень на цю мить; надісланий підсумок описує весь тиждень, після його завершення. Які віджети на робочому столі, заповнюється під час надсилання.</translation>
    </message>
    <message>
        <source>The week has not been counted yet.</source>
        <translation>Тиждень ще не пораховано.</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Сховати</translation>
    </message>
    <message>
        <source>System follows macOS. Light and dark are designed separately.</source>
        <translation>Системна тема йде за робочим столом. Світлу й темну продумано окремо.</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Тема</translation>
    </message>
    <message>
        <source>Interface language</source>
        <translation>Мова інтерфейсу</translation>
    </message>
    <message>
        <source>The app&apos;s own text.</source>
        <translation>Власний текст застосунку.</translation>
    </message>
    <message>
        <source>Report language</source>
        <translation>Мова звітів</translation>
    </message>
    <message>
        <source>What Orvane writes its reports in.</source>
        <translation>Якою мовою Orvane пише свої звіти.</translation>
    </message>
    <message>
        <source>Dictation language</source>
        <translation>Мова диктування</translation>
    </message>
    <message>
        <source>What you SPEAK. Its own setting: an app displayed in English is not a claim about the language you dictate in, and a wrong guess does not fail — it returns fluent nonsense.</source>
        <translation>Якою мовою ви ГОВОРИТЕ. Окреме налаштування: застосунок англійською ще не означає, що ви диктуєте англійською, а хибна здогадка не дає помилки — вона повертає гладку нісенітницю.</translation>
    </message>
    <message>
        <source>Report written by</source>
        <translation>Хто пише звіт</translation>
    </message>
    <message>
        <source>Who composes the final report. Codex read the work independently; Claude did it.</source>
        <translation>Хто складає підсумковий звіт. Codex прочитав роботу незалежно; Claude її виконав.</translation>
    </message>
</context>
</TS>
