<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Open Orvane and this fills in within minutes.</source>
        <translation>Відкрийте Orvane, і за кілька хвилин тут з’являться дані.</translation>
    </message>
    <message>
        <source>Connect to Orvane on your Mac and this fills in.</source>
        <translation>Під’єднайтеся до Orvane на своєму Mac, і тут з’являться дані.</translation>
    </message>
    <message>
        <source>Without you</source>
        <translation>Без вас</translation>
    </message>
    <message>
        <source>How runs ended</source>
        <translation>Чим завершилися запуски</translation>
    </message>
    <message>
        <source>Receipt of the week</source>
        <translation>Чек тижня</translation>
    </message>
    <message>
        <source>Rhythm of the week</source>
        <translation>Ритм тижня</translation>
    </message>
    <message>
        <source>Code changes</source>
        <translation>Зміни в коді</translation>
    </message>
    <message>
        <source>Limits</source>
        <translation>Ліміти</translation>
    </message>
    <message>
        <source>Working now</source>
        <translation>Працюють зараз</translation>
    </message>
    <message>
        <source>The week at a glance</source>
        <translation>Тиждень з першого погляду</translation>
    </message>
    <message>
        <source>How long the agents worked this week, and how much work each of your messages started.</source>
        <translation>Скільки агенти працювали цього тижня і скільки роботи запустило кожне ваше повідомлення.</translation>
    </message>
    <message>
        <source>What review accepted this week, what it accepted with remarks, and what waited for you.</source>
        <translation>Що перевірка прийняла цього тижня, що прийняла із зауваженнями і що чекало на вас.</translation>
    </message>
    <message>
        <source>What the week's work would have cost at API prices. An estimate, not what you pay.</source>
        <translation>Скільки робота тижня коштувала б за цінами API. Це оцінка, а не те, що ви платите.</translation>
    </message>
    <message>
        <source>When the agents worked, day by day and hour by hour.</source>
        <translation>Коли працювали агенти, день за днем і година за годиною.</translation>
    </message>
    <message>
        <source>Lines the agents added and removed this week.</source>
        <translation>Рядки, які агенти додали й вилучили цього тижня.</translation>
    </message>
    <message>
        <source>Claude's and Codex's limits, with a tick where an even pace would be.</source>
        <translation>Ліміти Claude і Codex з позначкою там, де була б рівномірна витрата.</translation>
    </message>
    <message>
        <source>Which agents are working and which runs wait for you.</source>
        <translation>Які агенти працюють і які запуски чекають на вас.</translation>
    </message>
    <message>
        <source>Hours without you, accepted runs, the receipt and the week's rhythm on one face.</source>
        <translation>Години без вас, прийняті запуски, чек і ритм тижня на одному віджеті.</translation>
    </message>
    <message>
        <source>Place a week widget</source>
        <translation>Розмістити віджет тижня</translation>
    </message>
    <message>
        <source>Small size</source>
        <translation>Малий розмір</translation>
    </message>
    <message>
        <source>Medium size</source>
        <translation>Середній розмір</translation>
    </message>
    <message>
        <source>Large size</source>
        <translation>Великий розмір</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Розмір</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Положення</translation>
    </message>
    <message>
        <source>Add to the desktop</source>
        <translation>Додати на робочий стіл</translation>
    </message>
    <message>
        <source>Added.</source>
        <translation>Додано.</translation>
    </message>
    <message>
        <source>This widget is not offered at that size.</source>
        <translation>Цей віджет не буває такого розміру.</translation>
    </message>
    <message>
        <source>The position is off every screen.</source>
        <translation>Це положення поза будь-яким екраном.</translation>
    </message>
    <message>
        <source>%1 cannot be read, so it is left as it is.</source>
        <translation>%1 не вдається прочитати, тому його залишено як є.</translation>
    </message>
    <message>
        <source>%1 is not a list of placed widgets, so it is left as it is.</source>
        <translation>%1 не є списком розміщених віджетів, тому його залишено як є.</translation>
    </message>
    <message>
        <source>The folder of %1 cannot be made.</source>
        <translation>Не вдається створити теку для %1.</translation>
    </message>
    <message>
        <source>%1 has no room for another widget.</source>
        <translation>У %1 немає місця для ще одного віджета.</translation>
    </message>
    <message>
        <source>%1 cannot be written.</source>
        <translation>%1 не вдається записати.</translation>
    </message>
    <message>
        <source>Week widgets</source>
        <translation>Віджети тижня</translation>
    </message>
    <message>
        <source>Position across</source>
        <translation>Положення по горизонталі</translation>
    </message>
    <message>
        <source>Position down</source>
        <translation>Положення по вертикалі</translation>
    </message>
</context>
</TS>
