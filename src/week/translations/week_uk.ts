<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message numerus="yes">
        <source>%lld messages from you</source>
        <translation>
            <numerusform>%lld повідомлення від вас</numerusform>
            <numerusform>%lld повідомлення від вас</numerusform>
            <numerusform>%lld повідомлень від вас</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld accepted</source>
        <translation>
            <numerusform>%lld прийнятий</numerusform>
            <numerusform>%lld прийняті</numerusform>
            <numerusform>%lld прийнятих</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld waited for you</source>
        <translation>
            <numerusform>%lld чекав на вас</numerusform>
            <numerusform>%lld чекали на вас</numerusform>
            <numerusform>%lld чекали на вас</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld files</source>
        <translation>
            <numerusform>%lld файл</numerusform>
            <numerusform>%lld файли</numerusform>
            <numerusform>%lld файлів</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld commits</source>
        <translation>
            <numerusform>%lld коміт</numerusform>
            <numerusform>%lld коміти</numerusform>
            <numerusform>%lld комітів</numerusform>
        </translation>
    </message>
    <message>
        <source>Without you</source>
        <translation>Без вас</translation>
    </message>
    <message>
        <source>h</source>
        <translation>год</translation>
    </message>
    <message>
        <source>of work for each of your messages</source>
        <translation>роботи на кожне твоє повідомлення</translation>
    </message>
    <message>
        <source>and not a single message from you</source>
        <translation>і жодного повідомлення від вас</translation>
    </message>
    <message>
        <source>%@ h by the clock</source>
        <translation>%@ год за годинником</translation>
    </message>
    <message>
        <source>Longest run</source>
        <translation>Найдовший запуск</translation>
    </message>
    <message>
        <source>Agents at once</source>
        <translation>Агентів одночасно</translation>
    </message>
    <message>
        <source>up to %lld</source>
        <translation>до %lld</translation>
    </message>
    <message>
        <source>Active days</source>
        <translation>Дні з роботою</translation>
    </message>
    <message>
        <source>%lld of %lld</source>
        <translation>%lld з %lld</translation>
    </message>
    <message>
        <source>The agents have not worked this week yet</source>
        <translation>Цього тижня агенти ще не працювали</translation>
    </message>
    <message>
        <source>%@ agent-hours this week, %@ of work for each of your messages</source>
        <translation>%@ агент-годин цього тижня, %@ роботи на кожне твоє повідомлення</translation>
    </message>
    <message>
        <source>How runs ended</source>
        <translation>Чим завершилися запуски</translation>
    </message>
    <message>
        <source>%lld without remarks</source>
        <translation>%lld без зауважень</translation>
    </message>
    <message>
        <source>%lld with remarks</source>
        <translation>%lld із зауваженнями</translation>
    </message>
    <message>
        <source>of them %lld with remarks</source>
        <translation>з них %lld із зауваженнями</translation>
    </message>
    <message>
        <source>Tasks given to agents</source>
        <translation>Задач доручено агентам</translation>
    </message>
    <message>
        <source>Advice from Codex</source>
        <translation>Порад від Codex</translation>
    </message>
    <message>
        <source>Questions to you</source>
        <translation>Питань до вас</translation>
    </message>
    <message>
        <source>Commits</source>
        <translation>Коміти</translation>
    </message>
    <message>
        <source>No run has ended this week yet</source>
        <translation>Цього тижня ще жоден запуск не завершився</translation>
    </message>
    <message>
        <source>%lld accepted, %lld of them with remarks, %lld waited for you</source>
        <translation>Прийнято: %lld, з них %lld із зауваженнями, %lld чекали на вас</translation>
    </message>
    <message>
        <source>Receipt</source>
        <translation>Чек</translation>
    </message>
    <message>
        <source>Receipt of the week</source>
        <translation>Чек тижня</translation>
    </message>
    <message>
        <source>at API prices</source>
        <translation>за цінами API</translation>
    </message>
    <message>
        <source>Agents' answers</source>
        <translation>Відповіді агентів</translation>
    </message>
    <message>
        <source>Read from cache</source>
        <translation>Прочитано з кешу</translation>
    </message>
    <message>
        <source>Written to cache</source>
        <translation>Записано в кеш</translation>
    </message>
    <message>
        <source>Codex, tokens</source>
        <translation>Codex, токени</translation>
    </message>
    <message>
        <source>Total, estimate</source>
        <translation>Разом, оцінка</translation>
    </message>
    <message>
        <source>an estimate, not spending</source>
        <translation>оцінка, а не витрати</translation>
    </message>
    <message>
        <source>an estimate, not spending; some models unpriced</source>
        <translation>оцінка, а не витрати; деякі моделі без ціни</translation>
    </message>
    <message>
        <source>No tokens spent yet</source>
        <translation>Токени ще не витрачено</translation>
    </message>
    <message>
        <source>%@ tokens</source>
        <translation>Токенів: %@</translation>
    </message>
    <message>
        <source>API prices · not spending · plan %@</source>
        <translation>ціни API · не витрати · план %@</translation>
    </message>
    <message>
        <source>About %@ at API prices, an estimate</source>
        <translation>Близько %@ за цінами API, це оцінка</translation>
    </message>
    <message>
        <source>Rhythm</source>
        <translation>Ритм</translation>
    </message>
    <message>
        <source>Rhythm of the week</source>
        <translation>Ритм тижня</translation>
    </message>
    <message>
        <source>peak</source>
        <translation>пік</translation>
    </message>
    <message>
        <source>days with work</source>
        <translation>дні з роботою</translation>
    </message>
    <message>
        <source>peak %@ · active days %lld/%lld</source>
        <translation>пік %@ · дні з роботою %lld/%lld</translation>
    </message>
    <message>
        <source>Busiest at %@, %lld active days of %lld</source>
        <translation>Найбільше роботи о %@, днів з роботою: %lld з %lld</translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Зміни</translation>
    </message>
    <message>
        <source>Code changes</source>
        <translation>Зміни в коді</translation>
    </message>
    <message>
        <source>lines · %@</source>
        <translation>рядків · %@</translation>
    </message>
    <message>
        <source>%@ lines added, %@ removed, %@</source>
        <translation>Рядків додано: %@, видалено: %@, %@</translation>
    </message>
    <message>
        <source>Limits</source>
        <translation>Ліміти</translation>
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
        <source>waits for you</source>
        <translation>чекає на вас</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Зараз</translation>
    </message>
    <message>
        <source>Working now</source>
        <translation>Працюють зараз</translation>
    </message>
    <message>
        <source>Nobody is working right now</source>
        <translation>Зараз ніхто не працює</translation>
    </message>
    <message>
        <source>Weekly statistics are off</source>
        <translation>Тижнева статистика вимкнена</translation>
    </message>
    <message>
        <source>The widget counts nothing until they are on.</source>
        <translation>Віджет нічого не рахує, доки її не ввімкнено.</translation>
    </message>
    <message>
        <source>Turn on in Orvane</source>
        <translation>Увімкніть в Orvane</translation>
    </message>
    <message>
        <source>Orvane is closed</source>
        <translation>Orvane закрито</translation>
    </message>
    <message>
        <source>The Mac is out of reach</source>
        <translation>Комп'ютер поза зв'язком</translation>
    </message>
    <message>
        <source>this calendar week</source>
        <translation>цей календарний тиждень</translation>
    </message>
    <message>
        <source>now</source>
        <translation>зараз</translation>
    </message>
    <message numerus="yes">
        <source>%lld agents</source>
        <translation>
            <numerusform>%lld агент</numerusform>
            <numerusform>%lld агенти</numerusform>
            <numerusform>%lld агентів</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld runs wait for you</source>
        <translation>
            <numerusform>%lld запуск чекає на вас</numerusform>
            <numerusform>%lld запуски чекають на вас</numerusform>
            <numerusform>%lld запусків чекають на вас</numerusform>
        </translation>
    </message>
</context>
</TS>
