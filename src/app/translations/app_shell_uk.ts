<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>This work is being accepted already — wait for it to finish.</source>
        <translation>Цю роботу вже приймають — зачекайте, доки це завершиться.</translation>
    </message>
    <message>
        <source>This file cannot be opened from the phone.</source>
        <translation>Цей файл не можна відкрити з телефона.</translation>
    </message>
    <message>
        <source>Orvane could not open a port for links to the phone.</source>
        <translation>Orvane не вдалося відкрити порт для посилань на телефон.</translation>
    </message>
    <message>
        <source>Files up to 50 MB can be sent from the phone.</source>
        <translation>З телефона можна надсилати файли до 50 МБ.</translation>
    </message>
    <message>
        <source>The file did not arrive whole. Try again.</source>
        <translation>Файл надійшов не повністю. Спробуйте ще раз.</translation>
    </message>
    <message>
        <source>Your Mac could not download its dictation model. Check its internet connection and try again.</source>
        <translation>Комп’ютеру не вдалося завантажити модель диктування. Перевірте його з’єднання з інтернетом і спробуйте ще раз.</translation>
    </message>
    <message>
        <source>Your Mac has no dictation engine installed, so it cannot transcribe recordings.</source>
        <translation>На комп’ютері не встановлено рушія диктування, тому розпізнати запис неможливо.</translation>
    </message>
    <message>
        <source>The recording did not reach the Mac. Send it again.</source>
        <translation>Запис не дійшов до комп’ютера. Надішліть його ще раз.</translation>
    </message>
    <message>
        <source>Could not make out the dictation</source>
        <translation>Не вдалося розібрати диктування</translation>
    </message>
    <message>
        <source>Pick an answer or write one.</source>
        <translation>Виберіть відповідь або напишіть свою.</translation>
    </message>
    <message>
        <source>No report yet for this task</source>
        <translation>Для цього завдання ще немає звіту</translation>
    </message>
    <message>
        <source>This is too large to send to the phone.</source>
        <translation>Це завелике, щоб надіслати на телефон.</translation>
    </message>
    <message>
        <source>Product actions</source>
        <translation>Дії з продуктом</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Перейменувати…</translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation>Відкріпити</translation>
    </message>
    <message>
        <source>Pin to top</source>
        <translation>Закріпити вгорі</translation>
    </message>
    <message>
        <source>Add a resource…</source>
        <translation>Додати ресурс…</translation>
    </message>
    <message>
        <source>Check readiness…</source>
        <translation>Перевірити готовність…</translation>
    </message>
    <message>
        <source>Remove product…</source>
        <translation>Видалити продукт…</translation>
    </message>
    <message>
        <source>Reveal in Finder</source>
        <translation>Показати у файловому менеджері</translation>
    </message>
    <message>
        <source>Open in editor</source>
        <translation>Відкрити в редакторі</translation>
    </message>
    <message>
        <source>Access</source>
        <translation>Доступ</translation>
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
        <source>Accepting work</source>
        <translation>Прийняття роботи</translation>
    </message>
    <message>
        <source>Merges locally</source>
        <translation>Зливає локально</translation>
    </message>
    <message>
        <source>Opens a pull request</source>
        <translation>Відкриває pull request</translation>
    </message>
    <message>
        <source>Prototype — merges locally</source>
        <translation>Прототип — зливає локально</translation>
    </message>
    <message>
        <source>Research — no merge</source>
        <translation>Дослідження — без злиття</translation>
    </message>
    <message>
        <source>Orvane is working</source>
        <translation>Orvane працює</translation>
    </message>
    <message>
        <source>Orvane is idle</source>
        <translation>Orvane без роботи</translation>
    </message>
    <message>
        <source>Needs your answer</source>
        <translation>Потрібна ваша відповідь</translation>
    </message>
    <message>
        <source>Report ready</source>
        <translation>Звіт готовий</translation>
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
        <source>Needs you</source>
        <translation>Потрібні ви</translation>
    </message>
    <message>
        <source>Working now</source>
        <translation>Працюють зараз</translation>
    </message>
    <message>
        <source>Nothing needs you right now.</source>
        <translation>Зараз ніщо не потребує вашої уваги.</translation>
    </message>
    <message>
        <source>On battery. Plug the Mac in and keep the lid open, or the work stops when it sleeps.</source>
        <translation>Працює від батареї. Під’єднайте комп’ютер до мережі й не закривайте кришку, інакше робота зупиниться, коли він засне.</translation>
    </message>
    <message>
        <source>The Mac stays awake while this runs. Closing the lid still puts it to sleep.</source>
        <translation>Комп’ютер не засинає, поки це виконується. Закрита кришка все одно присипляє його.</translation>
    </message>
    <message>
        <source>Open Orvane</source>
        <translation>Відкрити Orvane</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Вийти</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Призупинено</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>Виконується</translation>
    </message>
    <message numerus="yes">
        <source>%lld waiting</source>
        <translation>
            <numerusform>%lld чекає</numerusform>
            <numerusform>%lld чекають</numerusform>
            <numerusform>%lld чекають</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld ready to read</source>
        <translation>
            <numerusform>%lld готовий до читання</numerusform>
            <numerusform>%lld готові до читання</numerusform>
            <numerusform>%lld готових до читання</numerusform>
        </translation>
    </message>
    <message>
        <source>Checking for updates…</source>
        <translation>Перевірка оновлень…</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Перевірити оновлення…</translation>
    </message>
    <message>
        <source>No product yet.</source>
        <translation>Ще немає продукту.</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Налаштування…</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Налаштування</translation>
    </message>
    <message>
        <source>Quit Orvane</source>
        <translation>Вийти з Orvane</translation>
    </message>
    <message>
        <source>New Product…</source>
        <translation>Новий продукт…</translation>
    </message>
    <message>
        <source>New Chat</source>
        <translation>Новий чат</translation>
    </message>
    <message>
        <source>Find…</source>
        <translation>Знайти…</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>Знайти наступне</translation>
    </message>
    <message>
        <source>Find Previous</source>
        <translation>Знайти попереднє</translation>
    </message>
    <message>
        <source>Go to…</source>
        <translation>Перейти до…</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Оновити</translation>
    </message>
    <message>
        <source>Product Details</source>
        <translation>Відомості про продукт</translation>
    </message>
    <message>
        <source>Switch Appearance</source>
        <translation>Змінити вигляд</translation>
    </message>
    <message>
        <source>All Products</source>
        <translation>Усі продукти</translation>
    </message>
    <message>
        <source>Skills</source>
        <translation>Навички</translation>
    </message>
    <message>
        <source>Automations</source>
        <translation>Автоматизації</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Вперед</translation>
    </message>
    <message>
        <source>Check Readiness…</source>
        <translation>Перевірити готовність…</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Вигляд</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Довідка</translation>
    </message>
    <message>
        <source>Archived</source>
        <translation>В архіві</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Звіт</translation>
    </message>
    <message numerus="yes">
        <source>%lld resources</source>
        <translation>
            <numerusform>%lld ресурс</numerusform>
            <numerusform>%lld ресурси</numerusform>
            <numerusform>%lld ресурсів</numerusform>
        </translation>
    </message>
    <message>
        <source>Orvane</source>
        <translation>Orvane</translation>
    </message>
    <message>
        <source>Products</source>
        <translation>Продукти</translation>
    </message>
    <message>
        <source>Pipelines</source>
        <translation>Конвеєри</translation>
    </message>
    <message>
        <source>Orvane's browser</source>
        <translation>Браузер Orvane</translation>
    </message>
    <message>
        <source>Ready to work</source>
        <translation>Готовність до роботи</translation>
    </message>
    <message>
        <source>Go to a product, chat or report (⌘K)</source>
        <translation>Перейти до продукту, чату чи звіту (⌘K)</translation>
    </message>
    <message>
        <source>Show or hide project context</source>
        <translation>Показати або сховати контекст проєкту</translation>
    </message>
    <message>
        <source>There is no git here, so a run would have no way back and nothing to show a review.</source>
        <translation>Тут немає git, тож запуск не матиме шляху назад і нічого не покаже на перевірку.</translation>
    </message>
    <message>
        <source>Create git and start the task</source>
        <translation>Створити git і почати завдання</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Не зараз</translation>
    </message>
    <message>
        <source>Orvane Dev · </source>
        <translation>Orvane Dev · </translation>
    </message>
    <message>
        <source>All products</source>
        <translation>Усі продукти</translation>
    </message>
    <message>
        <source>Find a product or chat</source>
        <translation>Знайти продукт або чат</translation>
    </message>
    <message>
        <source>Which skills this machine carries, and which ones each product uses (⇧⌘S)</source>
        <translation>Які навички є на цьому комп’ютері і які з них використовує кожен продукт (⇧⌘S)</translation>
    </message>
    <message>
        <source>Add a product (⇧⌘N)</source>
        <translation>Додати продукт (⇧⌘N)</translation>
    </message>
    <message>
        <source>Orvane %@ is available</source>
        <translation>Доступна версія Orvane %@</translation>
    </message>
    <message>
        <source>Update and restart — a run in progress survives it</source>
        <translation>Оновити й перезапустити — запуск, що триває, це переживе</translation>
    </message>
    <message>
        <source>Show the limits</source>
        <translation>Показати ліміти</translation>
    </message>
    <message>
        <source>Fold the limits</source>
        <translation>Згорнути ліміти</translation>
    </message>
    <message>
        <source>Limits</source>
        <translation>Ліміти</translation>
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
        <source>resets in %@</source>
        <translation>оновиться через %@</translation>
    </message>
    <message>
        <source>The tick shows where an even pace would be: %lld%% of the window has passed.</source>
        <translation>Позначка показує рівномірний темп: минуло %lld%% вікна.</translation>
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
        <source>Not known yet — it fills in when something runs</source>
        <translation>Поки невідомо — з’явиться, коли щось запуститься</translation>
    </message>
    <message>
        <source>Settings (⌘,)</source>
        <translation>Налаштування (⌘,)</translation>
    </message>
    <message>
        <source>Corvathane is working</source>
        <translation>Corvathane працює</translation>
    </message>
    <message>
        <source>Corvathane is idle</source>
        <translation>Corvathane простоює</translation>
    </message>
    <message>
        <source>Nothing in flight</source>
        <translation>Нічого не виконується</translation>
    </message>
    <message>
        <source>Show less</source>
        <translation>Показати менше</translation>
    </message>
    <message>
        <source>Show more</source>
        <translation>Показати більше</translation>
    </message>
    <message>
        <source>Fold the older threads away</source>
        <translation>Згорнути старіші розмови</translation>
    </message>
    <message>
        <source>Hide this product's automation runs</source>
        <translation>Сховати запуски автоматизацій цього продукту</translation>
    </message>
    <message>
        <source>Show this product's automation runs</source>
        <translation>Показати запуски автоматизацій цього продукту</translation>
    </message>
    <message>
        <source>Show fewer</source>
        <translation>Показати менше</translation>
    </message>
    <message>
        <source>Archives</source>
        <translation>Архів</translation>
    </message>
    <message>
        <source>Hide this product's archived chats</source>
        <translation>Сховати архівні чати цього продукту</translation>
    </message>
    <message>
        <source>Show this product's archived chats</source>
        <translation>Показати архівні чати цього продукту</translation>
    </message>
    <message numerus="yes">
        <source>%lld running</source>
        <translation>
            <numerusform>%lld виконується</numerusform>
            <numerusform>%lld виконуються</numerusform>
            <numerusform>%lld виконуються</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld more in this product</source>
        <translation>
            <numerusform>ще %lld у цьому продукті</numerusform>
            <numerusform>ще %lld у цьому продукті</numerusform>
            <numerusform>ще %lld у цьому продукті</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Show all %lld runs</source>
        <translation>
            <numerusform>Показати всі %lld запуск</numerusform>
            <numerusform>Показати всі %lld запуски</numerusform>
            <numerusform>Показати всі %lld запусків</numerusform>
        </translation>
    </message>
    <message>
        <source>Archive</source>
        <translation>Архівувати</translation>
    </message>
    <message>
        <source>Make it an automation…</source>
        <translation>Зробити автоматизацією…</translation>
    </message>
    <message>
        <source>Archive chat…</source>
        <translation>Архівувати чат…</translation>
    </message>
    <message>
        <source>Archive “%@”?</source>
        <translation>Архівувати «%@»?</translation>
    </message>
    <message>
        <source>Automation</source>
        <translation>Автоматизація</translation>
    </message>
    <message>
        <source>Browser</source>
        <translation>Браузер</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>Чат</translation>
    </message>
    <message>
        <source>Choose an icon from this product's folders</source>
        <translation>Вибрати значок із тек цього продукту</translation>
    </message>
    <message>
        <source>Decision</source>
        <translation>Рішення</translation>
    </message>
    <message>
        <source>Icons in this product</source>
        <translation>Значки в цьому продукті</translation>
    </message>
    <message>
        <source>Jobs Orvane runs by itself — on a schedule, when something changes, or when something happens on this Mac (⇧⌘A)</source>
        <translation>Завдання, які Orvane виконує сам — за розкладом, коли щось змінюється або коли щось відбувається на цьому комп’ютері (⇧⌘A)</translation>
    </message>
    <message>
        <source>Looking through its folders…</source>
        <translation>Переглядаю його теки…</translation>
    </message>
    <message>
        <source>New chat</source>
        <translation>Новий чат</translation>
    </message>
    <message>
        <source>New chat (⌘N)</source>
        <translation>Новий чат (⌘N)</translation>
    </message>
    <message>
        <source>No icon</source>
        <translation>Без значка</translation>
    </message>
    <message>
        <source>Nothing in this product's folders looks like an icon.</source>
        <translation>У теках цього продукту немає нічого схожого на значок.</translation>
    </message>
    <message>
        <source>Nothing matches</source>
        <translation>Нічого не знайдено</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Відкрити</translation>
    </message>
    <message>
        <source>Open conversation</source>
        <translation>Відкрити розмову</translation>
    </message>
    <message>
        <source>Open the automation</source>
        <translation>Відкрити автоматизацію</translation>
    </message>
    <message>
        <source>Orvane's own Chrome: the sites you signed in to, and which runs may use them while you are away</source>
        <translation>Власний Chrome Orvane: сайти, на яких ви увійшли, і які запуски можуть ними користуватися, поки вас немає</translation>
    </message>
    <message>
        <source>Pin to top</source>
        <translation>Закріпити вгорі</translation>
    </message>
    <message>
        <source>Product</source>
        <translation>Продукт</translation>
    </message>
    <message>
        <source>Product actions</source>
        <translation>Дії з продуктом</translation>
    </message>
    <message>
        <source>Product, chat or report…</source>
        <translation>Продукт, чат або звіт…</translation>
    </message>
    <message>
        <source>Read “%@” — it stays in Archives</source>
        <translation>Читати «%@» — він лишається в архіві</translation>
    </message>
    <message>
        <source>Remove product…</source>
        <translation>Видалити продукт…</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Перейменувати…</translation>
    </message>
    <message>
        <source>Task</source>
        <translation>Завдання</translation>
    </message>
    <message>
        <source>The chat moves to Archives in this product. Nothing is deleted: you can read it there and unarchive it at any time.</source>
        <translation>Чат переходить до архіву цього продукту. Нічого не видаляється: його можна читати там і будь-коли повернути з архіву.</translation>
    </message>
    <message>
        <source>The work in it keeps running.</source>
        <translation>Робота в ньому триває.</translation>
    </message>
    <message>
        <source>Unarchive</source>
        <translation>Повернути з архіву</translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation>Відкріпити</translation>
    </message>
    <message>
        <source>What a message goes through: who prepares it, who does the work, what checks it</source>
        <translation>Через що проходить повідомлення: хто його готує, хто виконує роботу, хто перевіряє</translation>
    </message>
    <message>
        <source>“%@” was not started: the readiness checks are not connected, so nothing can say it is safe to start.</source>
        <translation>«%@» не запущено: перевірки готовності не під’єднано, тож ніщо не може підтвердити, що запуск безпечний.</translation>
    </message>
    <message>
        <source>Nothing has finished in this product yet</source>
        <translation>У цьому продукті ще нічого не завершено</translation>
    </message>
    <message>
        <source>Answer noted for “%@” — starting it again with it.</source>
        <translation>Відповідь для «%@» записано — запускаю з нею знову.</translation>
    </message>
    <message>
        <source>Choose the calendar folder</source>
        <translation>Виберіть теку календаря</translation>
    </message>
    <message>
        <source>Close Window</source>
        <translation>Закрити вікно</translation>
    </message>
    <message>
        <source>About Orvane</source>
        <translation>Про Orvane</translation>
    </message>
    <message>
        <source>Runs coding agents on your projects and lets you review what they did.</source>
        <translation>Запускає агентів програмування на ваших проєктах і дає переглянути, що вони зробили.</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Невідомо</translation>
    </message>
    <message>
        <source>None stated yet</source>
        <translation>Ще не вказана</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Версія</translation>
    </message>
    <message>
        <source>Licence</source>
        <translation>Ліцензія</translation>
    </message>
    <message>
        <source>State folder</source>
        <translation>Тека стану</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрити</translation>
    </message>
    <message>
        <source>Checking for &amp;updates…</source>
        <translation>Перевірка &amp;оновлень…</translation>
    </message>
    <message>
        <source>Check for &amp;Updates…</source>
        <translation>Перевірити &amp;оновлення…</translation>
    </message>
    <message>
        <source>&amp;Settings…</source>
        <translation>Н&amp;алаштування…</translation>
    </message>
    <message>
        <source>&amp;Quit Orvane</source>
        <translation>&amp;Вийти з Orvane</translation>
    </message>
    <message>
        <source>New &amp;Product…</source>
        <translation>Новий &amp;продукт…</translation>
    </message>
    <message>
        <source>&amp;New Chat</source>
        <translation>&amp;Новий чат</translation>
    </message>
    <message>
        <source>&amp;Find…</source>
        <translation>&amp;Знайти…</translation>
    </message>
    <message>
        <source>Find &amp;Next</source>
        <translation>Знайти &amp;наступне</translation>
    </message>
    <message>
        <source>Find &amp;Previous</source>
        <translation>Знайти &amp;попереднє</translation>
    </message>
    <message>
        <source>&amp;Go to…</source>
        <translation>&amp;Перейти до…</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Оновити</translation>
    </message>
    <message>
        <source>Product &amp;Details</source>
        <translation>&amp;Відомості про продукт</translation>
    </message>
    <message>
        <source>Switch &amp;Appearance</source>
        <translation>&amp;Змінити вигляд</translation>
    </message>
    <message>
        <source>All &amp;Products</source>
        <translation>&amp;Усі продукти</translation>
    </message>
    <message>
        <source>&amp;Skills</source>
        <translation>&amp;Навички</translation>
    </message>
    <message>
        <source>Au&amp;tomations</source>
        <translation>&amp;Автоматизації</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>Наза&amp;д</translation>
    </message>
    <message>
        <source>&amp;Forward</source>
        <translation>Впе&amp;ред</translation>
    </message>
    <message>
        <source>&amp;Check Readiness…</source>
        <translation>Перевірити &amp;готовність…</translation>
    </message>
    <message>
        <source>&amp;Close Window</source>
        <translation>&amp;Закрити вікно</translation>
    </message>
    <message>
        <source>&amp;About Orvane</source>
        <translation>&amp;Про Orvane</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Вибрати…</translation>
    </message>
    <message>
        <source>An agent shared “%@” from %@ with the phone.</source>
        <translation>Агент поширив «%@» з %@ на телефон.</translation>
    </message>
    <message>
        <source>A phone was paired</source>
        <translation>Додано телефон</translation>
    </message>
    <message>
        <source>“%@” can use Orvane from now on. If that was not you, remove it.</source>
        <translation>Відтепер «%@» може користуватися Orvane. Якщо це були не ви, вилучіть його.</translation>
    </message>
    <message>
        <source>Remove the phone</source>
        <translation>Вилучити телефон</translation>
    </message>
    <message>
        <source>Switch to the light appearance</source>
        <translation>Перейти на світлу тему</translation>
    </message>
    <message>
        <source>Switch to the dark appearance</source>
        <translation>Перейти на темну тему</translation>
    </message>
    <message>
        <source>Follow the system's appearance</source>
        <translation>Тема як у системі</translation>
    </message>
    <message>
        <source>Nothing could show the folder “%@”: no file manager answered.</source>
        <translation>Ніщо не змогло показати теку «%@»: жоден файловий менеджер не відповів.</translation>
    </message>
    <message>
        <source>Copy the path</source>
        <translation>Скопіювати шлях</translation>
    </message>
</context>
<context>
    <name>menu bar</name>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Редагування</translation>
    </message>
</context>
</TS>
