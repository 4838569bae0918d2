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
</context>
</TS>
