<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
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
        <source>Orvane could not write its settings file, so this change is not saved: it holds until Orvane quits, and the file keeps the settings it had.</source>
        <translation>Orvane не вдалося записати файл налаштувань, тож цю зміну не збережено: вона діє, доки Orvane не закриється, а у файлі лишаються попередні налаштування.</translation>
    </message>
    <message>
        <source>That project folder is not one Orvane knows.</source>
        <translation>Orvane не знає такої теки проєкту.</translation>
    </message>
    <message>
        <source>Another copy of Orvane works with the engine in %@, so this one leaves that engine alone: it starts no work there and answers no agents. Once the other copy quits, this one takes the engine over; to work meanwhile, choose another engine state folder in Settings.</source>
        <translation>Інша копія Orvane працює з рушієм у %@, тож ця його не чіпає: не запускає там роботу й не відповідає агентам. Щойно інша копія закриється, ця перейме рушій; щоб працювати тим часом, виберіть іншу теку стану рушія в Налаштуваннях.</translation>
    </message>
    <message>
        <source>The request does not say which chat asks. Ask again in the chat.</source>
        <translation>У запиті не сказано, який чат просить. Попросіть ще раз у чаті.</translation>
    </message>
    <message>
        <source>This chat's turn is over. Ask again in the chat.</source>
        <translation>Хід цього чату вже завершився. Попросіть ще раз у чаті.</translation>
    </message>
    <message>
        <source>The request holds its session's secret, which no file may hold. Nothing was done.</source>
        <translation>Запит містить секрет своєї сесії, якого не може містити жоден файл. Нічого не зроблено.</translation>
    </message>
    <message>
        <source>This request was answered before. Nothing was done again.</source>
        <translation>На цей запит уже відповіли. Нічого не зроблено вдруге.</translation>
    </message>
    <message>
        <source>The request is too old. Ask again.</source>
        <translation>Запит застарів. Попросіть ще раз.</translation>
    </message>
    <message>
        <source>products</source>
        <translation>продукти</translation>
    </message>
    <message>
        <source>chats</source>
        <translation>чати</translation>
    </message>
    <message>
        <source>messages</source>
        <translation>повідомлення</translation>
    </message>
    <message>
        <source>tasks</source>
        <translation>завдання</translation>
    </message>
    <message>
        <source>automations</source>
        <translation>автоматизації</translation>
    </message>
    <message>
        <source>settings</source>
        <translation>налаштування</translation>
    </message>
    <message>
        <source>attachments</source>
        <translation>вкладення</translation>
    </message>
    <message>
        <source>%@ and %@</source>
        <translation>%@ та %@</translation>
    </message>
    <message>
        <source>other data (%@)</source>
        <translation>інші дані (%@)</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>диск заповнений</translation>
    </message>
    <message>
        <source>the disk quota is used up</source>
        <translation>квоту диска вичерпано</translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation>диск доступний лише для читання</translation>
    </message>
    <message>
        <source>the disk reports a write error</source>
        <translation>диск повідомляє про помилку запису</translation>
    </message>
    <message>
        <source>Orvane may not write there</source>
        <translation>Orvane не має права туди записувати</translation>
    </message>
    <message>
        <source>another program holds the file</source>
        <translation>файл тримає інша програма</translation>
    </message>
    <message>
        <source>Orvane cannot save</source>
        <translation>Orvane не може зберігати</translation>
    </message>
    <message>
        <source>Your %@ cannot be saved: %@. What you change or say from now on is kept only while Orvane runs. Orvane keeps trying and saves it all as soon as it can.</source>
        <translation>Не вдається зберегти ваші %@: %@. Усе, що ви відтепер змінюєте чи пишете, зберігається лише, поки Orvane працює. Orvane пробує знову й збереже все, щойно зможе.</translation>
    </message>
    <message>
        <source>Orvane can save again: everything that waited is saved.</source>
        <translation>Orvane знову може зберігати: усе, що чекало, збережено.</translation>
    </message>
</context>
</TS>
