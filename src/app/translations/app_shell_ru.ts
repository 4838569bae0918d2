<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>This work is being accepted already — wait for it to finish.</source>
        <translation>Эту работу уже принимают — дождитесь, пока это закончится.</translation>
    </message>
    <message>
        <source>This file cannot be opened from the phone.</source>
        <translation>Этот файл нельзя открыть с телефона.</translation>
    </message>
    <message>
        <source>Orvane could not open a port for links to the phone.</source>
        <translation>Orvane не удалось открыть порт для ссылок на телефон.</translation>
    </message>
    <message>
        <source>Files up to 50 MB can be sent from the phone.</source>
        <translation>С телефона можно отправлять файлы до 50 МБ.</translation>
    </message>
    <message>
        <source>The file did not arrive whole. Try again.</source>
        <translation>Файл пришёл не полностью. Попробуйте ещё раз.</translation>
    </message>
    <message>
        <source>Your Mac could not download its dictation model. Check its internet connection and try again.</source>
        <translation>Компьютеру не удалось загрузить модель диктовки. Проверьте его подключение к интернету и попробуйте ещё раз.</translation>
    </message>
    <message>
        <source>Your Mac has no dictation engine installed, so it cannot transcribe recordings.</source>
        <translation>На компьютере не установлен движок диктовки, поэтому распознать запись невозможно.</translation>
    </message>
    <message>
        <source>The recording did not reach the Mac. Send it again.</source>
        <translation>Запись не дошла до компьютера. Отправьте её ещё раз.</translation>
    </message>
    <message>
        <source>Could not make out the dictation</source>
        <translation>Не удалось разобрать диктовку</translation>
    </message>
    <message>
        <source>Pick an answer or write one.</source>
        <translation>Выберите ответ или напишите свой.</translation>
    </message>
    <message>
        <source>No report yet for this task</source>
        <translation>Для этой задачи ещё нет отчёта</translation>
    </message>
    <message>
        <source>This is too large to send to the phone.</source>
        <translation>Это слишком велико, чтобы отправить на телефон.</translation>
    </message>
    <message>
        <source>Product actions</source>
        <translation>Действия с продуктом</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Переименовать…</translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation>Открепить</translation>
    </message>
    <message>
        <source>Pin to top</source>
        <translation>Закрепить наверху</translation>
    </message>
    <message>
        <source>Add a resource…</source>
        <translation>Добавить ресурс…</translation>
    </message>
    <message>
        <source>Check readiness…</source>
        <translation>Проверить готовность…</translation>
    </message>
    <message>
        <source>Remove product…</source>
        <translation>Удалить продукт…</translation>
    </message>
    <message>
        <source>Reveal in Finder</source>
        <translation>Показать в файловом менеджере</translation>
    </message>
    <message>
        <source>Open in editor</source>
        <translation>Открыть в редакторе</translation>
    </message>
    <message>
        <source>Access</source>
        <translation>Доступ</translation>
    </message>
    <message>
        <source>Can edit</source>
        <translation>Можно редактировать</translation>
    </message>
    <message>
        <source>Ask before editing</source>
        <translation>Спрашивать перед редактированием</translation>
    </message>
    <message>
        <source>Accepting work</source>
        <translation>Приём работы</translation>
    </message>
    <message>
        <source>Merges locally</source>
        <translation>Сливает локально</translation>
    </message>
    <message>
        <source>Opens a pull request</source>
        <translation>Открывает pull request</translation>
    </message>
    <message>
        <source>Prototype — merges locally</source>
        <translation>Прототип — сливает локально</translation>
    </message>
    <message>
        <source>Research — no merge</source>
        <translation>Исследование — без слияния</translation>
    </message>
    <message>
        <source>Orvane is working</source>
        <translation>Orvane работает</translation>
    </message>
    <message>
        <source>Orvane is idle</source>
        <translation>Orvane без работы</translation>
    </message>
    <message>
        <source>Needs your answer</source>
        <translation>Нужен ваш ответ</translation>
    </message>
    <message>
        <source>Report ready</source>
        <translation>Отчёт готов</translation>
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
        <source>Needs you</source>
        <translation>Нужны вы</translation>
    </message>
    <message>
        <source>Working now</source>
        <translation>Работают сейчас</translation>
    </message>
    <message>
        <source>Nothing needs you right now.</source>
        <translation>Сейчас ничто не требует вашего внимания.</translation>
    </message>
    <message>
        <source>On battery. Plug the Mac in and keep the lid open, or the work stops when it sleeps.</source>
        <translation>Работает от батареи. Подключите компьютер к сети и не закрывайте крышку, иначе работа остановится, когда он уснёт.</translation>
    </message>
    <message>
        <source>The Mac stays awake while this runs. Closing the lid still puts it to sleep.</source>
        <translation>Компьютер не засыпает, пока это выполняется. Закрытая крышка всё равно усыпляет его.</translation>
    </message>
    <message>
        <source>Open Orvane</source>
        <translation>Открыть Orvane</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Приостановлено</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>Выполняется</translation>
    </message>
    <message numerus="yes">
        <source>%lld waiting</source>
        <translation>
            <numerusform>%lld ждёт</numerusform>
            <numerusform>%lld ждут</numerusform>
            <numerusform>%lld ждут</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld ready to read</source>
        <translation>
            <numerusform>%lld готов к чтению</numerusform>
            <numerusform>%lld готовы к чтению</numerusform>
            <numerusform>%lld готовы к чтению</numerusform>
        </translation>
    </message>
    <message>
        <source>Checking for updates…</source>
        <translation>Проверка обновлений…</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Проверить обновления…</translation>
    </message>
    <message>
        <source>No product yet.</source>
        <translation>Продукта пока нет.</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Настройки…</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Quit Orvane</source>
        <translation>Выйти из Orvane</translation>
    </message>
    <message>
        <source>New Product…</source>
        <translation>Новый продукт…</translation>
    </message>
    <message>
        <source>New Chat</source>
        <translation>Новый чат</translation>
    </message>
    <message>
        <source>Find…</source>
        <translation>Найти…</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>Найти следующее</translation>
    </message>
    <message>
        <source>Find Previous</source>
        <translation>Найти предыдущее</translation>
    </message>
    <message>
        <source>Go to…</source>
        <translation>Перейти к…</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Product Details</source>
        <translation>Сведения о продукте</translation>
    </message>
    <message>
        <source>Switch Appearance</source>
        <translation>Сменить оформление</translation>
    </message>
    <message>
        <source>All Products</source>
        <translation>Все продукты</translation>
    </message>
    <message>
        <source>Skills</source>
        <translation>Навыки</translation>
    </message>
    <message>
        <source>Automations</source>
        <translation>Автоматизации</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Вперёд</translation>
    </message>
    <message>
        <source>Check Readiness…</source>
        <translation>Проверить готовность…</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Вид</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>Archived</source>
        <translation>В архиве</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Отчёт</translation>
    </message>
    <message numerus="yes">
        <source>%lld resources</source>
        <translation>
            <numerusform>%lld ресурс</numerusform>
            <numerusform>%lld ресурса</numerusform>
            <numerusform>%lld ресурсов</numerusform>
        </translation>
    </message>
    <message>
        <source>Orvane</source>
        <translation>Orvane</translation>
    </message>
    <message>
        <source>Products</source>
        <translation>Продукты</translation>
    </message>
    <message>
        <source>Pipelines</source>
        <translation>Конвейеры</translation>
    </message>
    <message>
        <source>Orvane's browser</source>
        <translation>Браузер Orvane</translation>
    </message>
    <message>
        <source>Ready to work</source>
        <translation>Готовность к работе</translation>
    </message>
    <message>
        <source>Go to a product, chat or report (⌘K)</source>
        <translation>Перейти к продукту, чату или отчёту (⌘K)</translation>
    </message>
    <message>
        <source>Show or hide project context</source>
        <translation>Показать или скрыть контекст проекта</translation>
    </message>
    <message>
        <source>There is no git here, so a run would have no way back and nothing to show a review.</source>
        <translation>Здесь нет git, поэтому у запуска не будет пути назад и нечего будет показать на проверку.</translation>
    </message>
    <message>
        <source>Create git and start the task</source>
        <translation>Создать git и начать задачу</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Не сейчас</translation>
    </message>
    <message>
        <source>Orvane Dev · </source>
        <translation>Orvane Dev · </translation>
    </message>
    <message>
        <source>All products</source>
        <translation>Все продукты</translation>
    </message>
    <message>
        <source>Find a product or chat</source>
        <translation>Найти продукт или чат</translation>
    </message>
    <message>
        <source>Which skills this machine carries, and which ones each product uses (⇧⌘S)</source>
        <translation>Какие навыки есть на этом компьютере и какие из них использует каждый продукт (⇧⌘S)</translation>
    </message>
    <message>
        <source>Add a product (⇧⌘N)</source>
        <translation>Добавить продукт (⇧⌘N)</translation>
    </message>
    <message>
        <source>Orvane %@ is available</source>
        <translation>Доступна версия Orvane %@</translation>
    </message>
    <message>
        <source>Update and restart — a run in progress survives it</source>
        <translation>Обновить и перезапустить — текущий запуск это переживёт</translation>
    </message>
    <message>
        <source>Show the limits</source>
        <translation>Показать лимиты</translation>
    </message>
    <message>
        <source>Fold the limits</source>
        <translation>Свернуть лимиты</translation>
    </message>
    <message>
        <source>Limits</source>
        <translation>Лимиты</translation>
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
        <source>resets in %@</source>
        <translation>обновится через %@</translation>
    </message>
    <message>
        <source>The tick shows where an even pace would be: %lld%% of the window has passed.</source>
        <translation>Отметка показывает равномерный темп: прошло %lld%% окна.</translation>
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
        <source>Not known yet — it fills in when something runs</source>
        <translation>Пока неизвестно — появится, когда что-то запустится</translation>
    </message>
    <message>
        <source>Settings (⌘,)</source>
        <translation>Настройки (⌘,)</translation>
    </message>
    <message>
        <source>Corvathane is working</source>
        <translation>Corvathane работает</translation>
    </message>
    <message>
        <source>Corvathane is idle</source>
        <translation>Corvathane простаивает</translation>
    </message>
    <message>
        <source>Nothing in flight</source>
        <translation>Ничего не выполняется</translation>
    </message>
    <message>
        <source>Show less</source>
        <translation>Показать меньше</translation>
    </message>
    <message>
        <source>Show more</source>
        <translation>Показать больше</translation>
    </message>
    <message>
        <source>Fold the older threads away</source>
        <translation>Свернуть старые разговоры</translation>
    </message>
    <message>
        <source>Hide this product's automation runs</source>
        <translation>Скрыть запуски автоматизаций этого продукта</translation>
    </message>
    <message>
        <source>Show this product's automation runs</source>
        <translation>Показать запуски автоматизаций этого продукта</translation>
    </message>
    <message>
        <source>Show fewer</source>
        <translation>Показать меньше</translation>
    </message>
    <message>
        <source>Archives</source>
        <translation>Архив</translation>
    </message>
    <message>
        <source>Hide this product's archived chats</source>
        <translation>Скрыть архивные чаты этого продукта</translation>
    </message>
    <message>
        <source>Show this product's archived chats</source>
        <translation>Показать архивные чаты этого продукта</translation>
    </message>
    <message numerus="yes">
        <source>%lld running</source>
        <translation>
            <numerusform>%lld выполняется</numerusform>
            <numerusform>%lld выполняются</numerusform>
            <numerusform>%lld выполняются</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld more in this product</source>
        <translation>
            <numerusform>ещё %lld в этом продукте</numerusform>
            <numerusform>ещё %lld в этом продукте</numerusform>
            <numerusform>ещё %lld в этом продукте</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Show all %lld runs</source>
        <translation>
            <numerusform>Показать все %lld запуск</numerusform>
            <numerusform>Показать все %lld запуска</numerusform>
            <numerusform>Показать все %lld запусков</numerusform>
        </translation>
    </message>
    <message>
        <source>Archive</source>
        <translation>Архивировать</translation>
    </message>
    <message>
        <source>Make it an automation…</source>
        <translation>Сделать автоматизацией…</translation>
    </message>
    <message>
        <source>Archive chat…</source>
        <translation>Архивировать чат…</translation>
    </message>
    <message>
        <source>Archive “%@”?</source>
        <translation>Архивировать «%@»?</translation>
    </message>
    <message>
        <source>Automation</source>
        <translation>Автоматизация</translation>
    </message>
    <message>
        <source>Browser</source>
        <translation>Браузер</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>Чат</translation>
    </message>
    <message>
        <source>Choose an icon from this product's folders</source>
        <translation>Выбрать значок из папок этого продукта</translation>
    </message>
    <message>
        <source>Decision</source>
        <translation>Решение</translation>
    </message>
    <message>
        <source>Icons in this product</source>
        <translation>Значки в этом продукте</translation>
    </message>
    <message>
        <source>Jobs Orvane runs by itself — on a schedule, when something changes, or when something happens on this Mac (⇧⌘A)</source>
        <translation>Задачи, которые Orvane выполняет сам — по расписанию, когда что-то меняется или когда что-то происходит на этом компьютере (⇧⌘A)</translation>
    </message>
    <message>
        <source>Looking through its folders…</source>
        <translation>Просматриваю его папки…</translation>
    </message>
    <message>
        <source>New chat</source>
        <translation>Новый чат</translation>
    </message>
    <message>
        <source>New chat (⌘N)</source>
        <translation>Новый чат (⌘N)</translation>
    </message>
    <message>
        <source>No icon</source>
        <translation>Без значка</translation>
    </message>
    <message>
        <source>Nothing in this product's folders looks like an icon.</source>
        <translation>В папках этого продукта нет ничего похожего на значок.</translation>
    </message>
    <message>
        <source>Nothing matches</source>
        <translation>Ничего не найдено</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Open conversation</source>
        <translation>Открыть разговор</translation>
    </message>
    <message>
        <source>Open the automation</source>
        <translation>Открыть автоматизацию</translation>
    </message>
    <message>
        <source>Orvane's own Chrome: the sites you signed in to, and which runs may use them while you are away</source>
        <translation>Собственный Chrome Orvane: сайты, на которых вы вошли, и какие запуски могут ими пользоваться, пока вас нет</translation>
    </message>
    <message>
        <source>Pin to top</source>
        <translation>Закрепить наверху</translation>
    </message>
    <message>
        <source>Product</source>
        <translation>Продукт</translation>
    </message>
    <message>
        <source>Product actions</source>
        <translation>Действия с продуктом</translation>
    </message>
    <message>
        <source>Product, chat or report…</source>
        <translation>Продукт, чат или отчёт…</translation>
    </message>
    <message>
        <source>Read “%@” — it stays in Archives</source>
        <translation>Читать «%@» — он остаётся в архиве</translation>
    </message>
    <message>
        <source>Remove product…</source>
        <translation>Удалить продукт…</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Переименовать…</translation>
    </message>
    <message>
        <source>Task</source>
        <translation>Задача</translation>
    </message>
    <message>
        <source>The chat moves to Archives in this product. Nothing is deleted: you can read it there and unarchive it at any time.</source>
        <translation>Чат переходит в архив этого продукта. Ничего не удаляется: его можно читать там и в любой момент вернуть из архива.</translation>
    </message>
    <message>
        <source>The work in it keeps running.</source>
        <translation>Работа в нём продолжается.</translation>
    </message>
    <message>
        <source>Unarchive</source>
        <translation>Вернуть из архива</translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation>Открепить</translation>
    </message>
    <message>
        <source>What a message goes through: who prepares it, who does the work, what checks it</source>
        <translation>Через что проходит сообщение: кто его готовит, кто выполняет работу, кто проверяет</translation>
    </message>
    <message>
        <source>“%@” was not started: the readiness checks are not connected, so nothing can say it is safe to start.</source>
        <translation>«%@» не запущена: проверки готовности не подключены, поэтому ничто не может подтвердить, что запуск безопасен.</translation>
    </message>
    <message>
        <source>Nothing has finished in this product yet</source>
        <translation>В этом продукте ещё ничего не завершено</translation>
    </message>
    <message>
        <source>Answer noted for “%@” — starting it again with it.</source>
        <translation>Ответ для «%@» записан — запускаю с ним снова.</translation>
    </message>
    <message>
        <source>Choose the calendar folder</source>
        <translation>Выберите папку календаря</translation>
    </message>
    <message>
        <source>Close Window</source>
        <translation>Закрыть окно</translation>
    </message>
    <message>
        <source>About Orvane</source>
        <translation>О программе Orvane</translation>
    </message>
    <message>
        <source>Runs coding agents on your projects and lets you review what they did.</source>
        <translation>Запускает агентов программирования на ваших проектах и даёт проверить, что они сделали.</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Неизвестно</translation>
    </message>
    <message>
        <source>None stated yet</source>
        <translation>Пока не указана</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>Licence</source>
        <translation>Лицензия</translation>
    </message>
    <message>
        <source>State folder</source>
        <translation>Папка состояния</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Checking for &amp;updates…</source>
        <translation>Проверка о&amp;бновлений…</translation>
    </message>
    <message>
        <source>Check for &amp;Updates…</source>
        <translation>Проверить о&amp;бновления…</translation>
    </message>
    <message>
        <source>&amp;Settings…</source>
        <translation>Н&amp;астройки…</translation>
    </message>
    <message>
        <source>&amp;Quit Orvane</source>
        <translation>&amp;Выйти из Orvane</translation>
    </message>
    <message>
        <source>New &amp;Product…</source>
        <translation>Новый &amp;продукт…</translation>
    </message>
    <message>
        <source>&amp;New Chat</source>
        <translation>&amp;Новый чат</translation>
    </message>
    <message>
        <source>&amp;Find…</source>
        <translation>&amp;Найти…</translation>
    </message>
    <message>
        <source>Find &amp;Next</source>
        <translation>Найти &amp;следующее</translation>
    </message>
    <message>
        <source>Find &amp;Previous</source>
        <translation>Найти &amp;предыдущее</translation>
    </message>
    <message>
        <source>&amp;Go to…</source>
        <translation>&amp;Перейти к…</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Обновить</translation>
    </message>
    <message>
        <source>Product &amp;Details</source>
        <translation>&amp;Сведения о продукте</translation>
    </message>
    <message>
        <source>Switch &amp;Appearance</source>
        <translation>Сменить о&amp;формление</translation>
    </message>
    <message>
        <source>All &amp;Products</source>
        <translation>&amp;Все продукты</translation>
    </message>
    <message>
        <source>&amp;Skills</source>
        <translation>&amp;Навыки</translation>
    </message>
    <message>
        <source>Au&amp;tomations</source>
        <translation>&amp;Автоматизации</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>Наза&amp;д</translation>
    </message>
    <message>
        <source>&amp;Forward</source>
        <translation>Впе&amp;рёд</translation>
    </message>
    <message>
        <source>&amp;Check Readiness…</source>
        <translation>Проверить &amp;готовность…</translation>
    </message>
    <message>
        <source>&amp;Close Window</source>
        <translation>&amp;Закрыть окно</translation>
    </message>
    <message>
        <source>&amp;About Orvane</source>
        <translation>&amp;О программе Orvane</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Выбрать…</translation>
    </message>
    <message>
        <source>An agent shared “%@” from %@ with the phone.</source>
        <translation>Агент открыл «%@» из %@ для телефона.</translation>
    </message>
    <message>
        <source>A phone was paired</source>
        <translation>Добавлен телефон</translation>
    </message>
    <message>
        <source>“%@” can use Orvane from now on. If that was not you, remove it.</source>
        <translation>Теперь «%@» может пользоваться Orvane. Если это были не вы, удалите его.</translation>
    </message>
    <message>
        <source>Remove the phone</source>
        <translation>Удалить телефон</translation>
    </message>
    <message>
        <source>Switch to the light appearance</source>
        <translation>Перейти на светлую тему</translation>
    </message>
    <message>
        <source>Switch to the dark appearance</source>
        <translation>Перейти на тёмную тему</translation>
    </message>
    <message>
        <source>Follow the system's appearance</source>
        <translation>Тема как в системе</translation>
    </message>
    <message>
        <source>Nothing could show the folder “%@”: no file manager answered.</source>
        <translation>Ничто не смогло показать папку «%@»: ни один файловый менеджер не ответил.</translation>
    </message>
    <message>
        <source>Copy the path</source>
        <translation>Скопировать путь</translation>
    </message>
</context>
<context>
    <name>menu bar</name>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Правка</translation>
    </message>
</context>
</TS>
