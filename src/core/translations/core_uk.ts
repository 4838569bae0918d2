<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>He is signing in to a site in Orvane's browser right now.</source>
        <translation>Він зараз входить на сайт у браузері Orvane.</translation>
    </message>
    <message>
        <source>No report for this task yet</source>
        <translation>Звіту для цього завдання ще немає</translation>
    </message>
    <message>
        <source>The separate copy this task was working in is gone, so it cannot be continued there. Start the task again — it starts from what the folder holds now.</source>
        <translation>Окремої копії, у якій працювало це завдання, більше немає, тож продовжити в ній не вийде. Запустіть завдання знову — воно почнеться з того, що зараз є в теці.</translation>
    </message>
    <message>
        <source>The separate copy this task was working in could not be checked just now, so the task was not started. Its copy is kept — try again in a moment.</source>
        <translation>Окрему копію, у якій працювало це завдання, зараз не вдалося перевірити, тож завдання не запущено. Копію збережено — спробуйте ще раз за хвилину.</translation>
    </message>
    <message>
        <source>Could not sign that decision — unlock the keyring and try again.</source>
        <translation>Не вдалося підписати це рішення — розблокуйте сховище ключів і спробуйте ще раз.</translation>
    </message>
    <message>
        <source>Answer sent — %@ carries on</source>
        <translation>Відповідь надіслано — %@ продовжує</translation>
    </message>
    <message>
        <source>Could not answer Claude.</source>
        <translation>Не вдалося відповісти Claude.</translation>
    </message>
    <message>
        <source>Could not hand the answer to the worker — it could not be written. Try again.</source>
        <translation>Не вдалося передати відповідь воркеру — її не вдалося записати. Спробуйте ще раз.</translation>
    </message>
    <message>
        <source>That question had already expired, and its run has no chat to take the answer.</source>
        <translation>Це питання вже втратило чинність, а його запуск не має чату, куди можна передати відповідь.</translation>
    </message>
    <message>
        <source>A late answer to your question %@ (you had already gone on without it):</source>
        <translation>Запізніла відповідь на ваше питання %@ (ви вже продовжили без неї):</translation>
    </message>
    <message>
        <source>The question had expired. The answer went to its chat.</source>
        <translation>Питання вже втратило чинність. Відповідь надіслано в його чат.</translation>
    </message>
    <message>
        <source>An automation's own run does not make automations. Ask him in one of his chats.</source>
        <translation>Запуск автоматизації не створює автоматизацій. Попросіть про це в одному з чатів продукту.</translation>
    </message>
    <message>
        <source>“%@” already has an automation called “%@”.</source>
        <translation>У «%@» уже є автоматизація «%@».</translation>
    </message>
    <message>
        <source>The product has no folder for an automation to work in.</source>
        <translation>У продукту немає теки, у якій могла б працювати автоматизація.</translation>
    </message>
    <message>
        <source>“%@” has no git, so an automation cannot work on its code. If the job is not about code, make it with --job.</source>
        <translation>У «%@» немає git, тож автоматизація не може працювати з його кодом. Якщо завдання не про код, створіть її з --job.</translation>
    </message>
    <message>
        <source>--reads: “%@” is not a folder on this Mac.</source>
        <translation>--reads: «%@» — не тека на цьому комп'ютері.</translation>
    </message>
    <message>
        <source>Automation “%@” made: %@.</source>
        <translation>Автоматизацію «%@» створено: %@.</translation>
    </message>
    <message>
        <source>Made at your request in this chat. Its first run waits for you to read its brief and start it; then each run is a new chat in a folder of its own, and your folders are only read.</source>
        <translation>Створено на ваше прохання в цьому чаті. Перший запуск чекає, доки ви прочитаєте її опис і запустите його; далі кожен запуск — новий чат в окремій теці, а ваші теки лише читаються.</translation>
    </message>
    <message>
        <source>Made at your request in this chat. Its first run waits for you to read its brief and start it; then each run is a new chat in a copy of the folder.</source>
        <translation>Створено на ваше прохання в цьому чаті. Перший запуск чекає, доки ви прочитаєте її опис і запустите його; далі кожен запуск — новий чат у копії теки.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Відкрити</translation>
    </message>
    <message>
        <source>Turn off</source>
        <translation>Вимкнути</translation>
    </message>
    <message>
        <source>The request is not readable.</source>
        <translation>Запит не вдається прочитати.</translation>
    </message>
    <message>
        <source>This chat's turn is over. Ask again in the chat.</source>
        <translation>Хід цього чату вже завершився. Попросіть ще раз у чаті.</translation>
    </message>
    <message>
        <source>No chat is working in that project now.</source>
        <translation>Зараз у цьому проєкті не працює жоден чат.</translation>
    </message>
    <message>
        <source>An automation's own run does not change automations. Ask him in one of his chats.</source>
        <translation>Запуск автоматизації не змінює автоматизацій. Попросіть про це в одному з чатів продукту.</translation>
    </message>
    <message>
        <source>“%@” has no automation called “%@”.</source>
        <translation>У «%@» немає автоматизації «%@».</translation>
    </message>
    <message>
        <source>“%@” has more than one automation called “%@”; rename one in Orvane first.</source>
        <translation>У «%@» кілька автоматизацій «%@»; спершу перейменуйте одну в Orvane.</translation>
    </message>
    <message>
        <source>The new brief could not be saved. Nothing was changed.</source>
        <translation>Новий опис не вдалося зберегти. Нічого не змінено.</translation>
    </message>
    <message>
        <source>Automation “%@”: its brief was changed in this chat (version %@). The next run follows it; a run already under way keeps the old one.</source>
        <translation>Автоматизація «%@»: її опис змінено в цьому чаті (версія %@). Наступний запуск іде за ним; запуск, що вже триває, лишається зі старим.</translation>
    </message>
    <message>
        <source>The request does not say which chat asks. Ask again in the chat.</source>
        <translation>У запиті не сказано, який чат просить. Попросіть ще раз у чаті.</translation>
    </message>
    <message>
        <source>Made or changed by an agent: it reads folders outside the product or uses tools without asking. Turn it on to allow that.</source>
        <translation>Створено або змінено агентом: вона читає теки поза продуктом або без запиту користується інструментами. Увімкніть її, щоб дозволити це.</translation>
    </message>
    <message>
        <source>Made at your request in this chat. It reads folders outside the product or uses tools without asking, so it stays off until you turn it on.</source>
        <translation>Створено на ваше прохання в цьому чаті. Вона читає теки поза продуктом або без запиту користується інструментами, тож лишається вимкненою, доки ви її не ввімкнете.</translation>
    </message>
    <message>
        <source>It reads folders outside the product or uses tools without asking, so it is off until you turn it on again.</source>
        <translation>Вона читає теки поза продуктом або без запиту користується інструментами, тож вимкнена, доки ви знову її не ввімкнете.</translation>
    </message>
    <message>
        <source>Turn on</source>
        <translation>Увімкнути</translation>
    </message>
    <message>
        <source>There is nothing at that path to share.</source>
        <translation>За цим шляхом нічого немає.</translation>
    </message>
    <message>
        <source>Only what is inside a project folder Orvane knows can be shared.</source>
        <translation>Поширювати можна лише те, що лежить у теці проєкту, відомого Orvane.</translation>
    </message>
    <message>
        <source>Hidden files and folders are never shared.</source>
        <translation>Приховані файли й теки ніколи не поширюються.</translation>
    </message>
    <message>
        <source>A whole project folder is never shared. Put the result in a folder of its own, such as artifacts/.</source>
        <translation>Цілу теку проєкту ніколи не поширюють. Покладіть результат в окрему теку, наприклад artifacts/.</translation>
    </message>
    <message>
        <source>That folder has no index.html to open.</source>
        <translation>У цій теці немає index.html, який можна відкрити.</translation>
    </message>
    <message>
        <source>Only ordinary files can be shared.</source>
        <translation>Поширювати можна лише звичайні файли.</translation>
    </message>
    <message>
        <source>Orvane could not write its settings file, so this change is not saved: it holds until Orvane quits, and the file keeps the settings it had.</source>
        <translation>Orvane не вдалося записати файл налаштувань, тож цю зміну не збережено: вона діє, доки Orvane не закриється, а у файлі лишаються попередні налаштування.</translation>
    </message>
    <message>
        <source>Links to the phone are switched off in Orvane&apos;s settings.</source>
        <translation>Посилання на телефон вимкнено в налаштуваннях Orvane.</translation>
    </message>
    <message>
        <source>That project folder is not one Orvane knows.</source>
        <translation>Orvane не знає такої теки проєкту.</translation>
    </message>
    <message>
        <source>Orvane could not open a port for links to the phone.</source>
        <translation>Orvane не вдалося відкрити порт для посилань на телефон.</translation>
    </message>
    <message>
        <source>%@ needs you to sign in</source>
        <translation>%@ просить вас увійти</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Увійти</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Пізніше</translation>
    </message>
    <message>
        <source>Orvane could not open its browser.</source>
        <translation>Orvane не вдалося відкрити свій браузер.</translation>
    </message>
    <message>
        <source>Sign in in the window that opens: the same browser of Orvane's, with nobody driving it. The run goes on with your sign-in.</source>
        <translation>Увійдіть у вікні, що відкриється: це той самий браузер Orvane, яким ніхто не керує. Запуск продовжить роботу з вашим входом.</translation>
    </message>
    <message>
        <source>Google does not let anyone sign in to a browser an agent is driving. Sign in in the window that opens: the same browser of Orvane's, with nobody driving it. The run goes on with your sign-in.</source>
        <translation>Google не дозволяє входити в браузер, яким керує агент. Увійдіть у вікні, що відкриється: це той самий браузер Orvane, яким ніхто не керує. Запуск продовжить роботу з вашим входом.</translation>
    </message>
    <message>
        <source>Another Chrome still has Orvane's browser profile open.</source>
        <translation>Профіль браузера Orvane досі відкритий в іншому Chrome.</translation>
    </message>
    <message>
        <source>Its window closed at once: another Chrome may have the same profile open.</source>
        <translation>Його вікно одразу закрилося: можливо, той самий профіль відкритий в іншому Chrome.</translation>
    </message>
    <message>
        <source>%@: the sign-in has run out</source>
        <translation>%@: вхід більше не діє</translation>
    </message>
    <message>
        <source>Runs that need this site will stop at its sign-in page until you sign in again.</source>
        <translation>Запуски, яким потрібен цей сайт, зупинятимуться на його сторінці входу, доки ви не ввійдете знову.</translation>
    </message>
    <message>
        <source>Another copy of Orvane works with the engine in %@, so this one leaves that engine alone: it starts no work there and answers no agents. Once the other copy quits, this one takes the engine over; to work meanwhile, choose another engine state folder in Settings.</source>
        <translation>Інша копія Orvane працює з рушієм у %@, тож ця його не чіпає: не запускає там роботу й не відповідає агентам. Щойно інша копія закриється, ця перейме рушій; щоб працювати тим часом, виберіть іншу теку стану рушія в Налаштуваннях.</translation>
    </message>
    <message>
        <source>No port on this computer's loopback was free for it.</source>
        <translation>На петлевому інтерфейсі цього комп’ютера не знайшлося вільного порту.</translation>
    </message>
    <message>
        <source>Another Chrome has Orvane's browser profile open, perhaps another copy of Orvane.</source>
        <translation>Профіль браузера Orvane відкритий в іншому Chrome — можливо, в іншій копії Orvane.</translation>
    </message>
    <message>
        <source>Chrome did not start, or ended as soon as it started.</source>
        <translation>Chrome не запустився або завершився одразу після запуску.</translation>
    </message>
    <message>
        <source>Orvane's browser cannot start: %@</source>
        <translation>Браузер Orvane не може запуститися: %@</translation>
    </message>
</context>
</TS>
