<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message numerus="yes">
        <source>%lld messages from you</source>
        <translation>
            <numerusform>%lld сообщение от тебя</numerusform>
            <numerusform>%lld сообщения от тебя</numerusform>
            <numerusform>%lld сообщений от тебя</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld accepted</source>
        <translation>
            <numerusform>%lld принят</numerusform>
            <numerusform>%lld принято</numerusform>
            <numerusform>%lld принято</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld waited for you</source>
        <translation>
            <numerusform>%lld ждал тебя</numerusform>
            <numerusform>%lld ждали тебя</numerusform>
            <numerusform>%lld ждали тебя</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld files</source>
        <translation>
            <numerusform>%lld файл</numerusform>
            <numerusform>%lld файла</numerusform>
            <numerusform>%lld файлов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld commits</source>
        <translation>
            <numerusform>%lld коммит</numerusform>
            <numerusform>%lld коммита</numerusform>
            <numerusform>%lld коммитов</numerusform>
        </translation>
    </message>
    <message>
        <source>Without you</source>
        <translation>Без тебя</translation>
    </message>
    <message>
        <source>h</source>
        <translation>ч</translation>
    </message>
    <message>
        <source>of work for each of your messages</source>
        <translation>работы на каждое твоё сообщение</translation>
    </message>
    <message>
        <source>and not a single message from you</source>
        <translation>и ни одного сообщения от тебя</translation>
    </message>
    <message>
        <source>%@ h by the clock</source>
        <translation>%@ ч по часам</translation>
    </message>
    <message>
        <source>Longest run</source>
        <translation>Самый долгий запуск</translation>
    </message>
    <message>
        <source>Agents at once</source>
        <translation>Агентов одновременно</translation>
    </message>
    <message>
        <source>up to %lld</source>
        <translation>до %lld</translation>
    </message>
    <message>
        <source>Active days</source>
        <translation>Дни с работой</translation>
    </message>
    <message>
        <source>%lld of %lld</source>
        <translation>%lld из %lld</translation>
    </message>
    <message>
        <source>The agents have not worked this week yet</source>
        <translation>На этой неделе агенты ещё не работали</translation>
    </message>
    <message>
        <source>%@ agent-hours this week, %@ of work for each of your messages</source>
        <translation>%@ агент-часов на этой неделе, %@ работы на каждое твоё сообщение</translation>
    </message>
    <message>
        <source>How runs ended</source>
        <translation>Чем закончились запуски</translation>
    </message>
    <message>
        <source>%lld without remarks</source>
        <translation>%lld без замечаний</translation>
    </message>
    <message>
        <source>%lld with remarks</source>
        <translation>%lld с замечаниями</translation>
    </message>
    <message>
        <source>of them %lld with remarks</source>
        <translation>из них %lld с замечаниями</translation>
    </message>
    <message>
        <source>Tasks given to agents</source>
        <translation>Задач поручено агентам</translation>
    </message>
    <message>
        <source>Advice from Codex</source>
        <translation>Советов от Codex</translation>
    </message>
    <message>
        <source>Questions to you</source>
        <translation>Вопросов к тебе</translation>
    </message>
    <message>
        <source>Commits</source>
        <translation>Коммиты</translation>
    </message>
    <message>
        <source>No run has ended this week yet</source>
        <translation>На этой неделе ещё ни один запуск не завершился</translation>
    </message>
    <message>
        <source>%lld accepted, %lld of them with remarks, %lld waited for you</source>
        <translation>Принято: %lld, из них %lld с замечаниями, %lld ждали тебя</translation>
    </message>
    <message>
        <source>Receipt</source>
        <translation>Чек</translation>
    </message>
    <message>
        <source>Receipt of the week</source>
        <translation>Чек недели</translation>
    </message>
    <message>
        <source>at API prices</source>
        <translation>по ценам API</translation>
    </message>
    <message>
        <source>Agents' answers</source>
        <translation>Ответы агентов</translation>
    </message>
    <message>
        <source>Read from cache</source>
        <translation>Прочитано из кэша</translation>
    </message>
    <message>
        <source>Written to cache</source>
        <translation>Записано в кэш</translation>
    </message>
    <message>
        <source>Codex, tokens</source>
        <translation>Codex, токены</translation>
    </message>
    <message>
        <source>Total, estimate</source>
        <translation>Итого, оценка</translation>
    </message>
    <message>
        <source>an estimate, not spending</source>
        <translation>оценка, а не траты</translation>
    </message>
    <message>
        <source>an estimate, not spending; some models unpriced</source>
        <translation>оценка, а не траты; у некоторых моделей нет цены</translation>
    </message>
    <message>
        <source>No tokens spent yet</source>
        <translation>Токены ещё не потрачены</translation>
    </message>
    <message>
        <source>%@ tokens</source>
        <translation>Токенов: %@</translation>
    </message>
    <message>
        <source>API prices · not spending · plan %@</source>
        <translation>цены API · не траты · план %@</translation>
    </message>
    <message>
        <source>About %@ at API prices, an estimate</source>
        <translation>Около %@ по ценам API, это оценка</translation>
    </message>
    <message>
        <source>Rhythm</source>
        <translation>Ритм</translation>
    </message>
    <message>
        <source>Rhythm of the week</source>
        <translation>Ритм недели</translation>
    </message>
    <message>
        <source>peak</source>
        <translation>пик</translation>
    </message>
    <message>
        <source>days with work</source>
        <translation>дни с работой</translation>
    </message>
    <message>
        <source>peak %@ · active days %lld/%lld</source>
        <translation>пик %@ · дни с работой %lld/%lld</translation>
    </message>
    <message>
        <source>Busiest at %@, %lld active days of %lld</source>
        <translation>Больше всего работы в %@, дней с работой: %lld из %lld</translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Изменения</translation>
    </message>
    <message>
        <source>Code changes</source>
        <translation>Изменения в коде</translation>
    </message>
    <message>
        <source>lines · %@</source>
        <translation>строк · %@</translation>
    </message>
    <message>
        <source>%@ lines added, %@ removed, %@</source>
        <translation>Строк добавлено: %@, удалено: %@, %@</translation>
    </message>
    <message>
        <source>Limits</source>
        <translation>Лимиты</translation>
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
        <source>waits for you</source>
        <translation>ждёт вас</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Сейчас</translation>
    </message>
    <message>
        <source>Working now</source>
        <translation>Работают сейчас</translation>
    </message>
    <message>
        <source>Nobody is working right now</source>
        <translation>Сейчас никто не работает</translation>
    </message>
    <message>
        <source>Weekly statistics are off</source>
        <translation>Недельная статистика выключена</translation>
    </message>
    <message>
        <source>The widget counts nothing until they are on.</source>
        <translation>Виджет ничего не считает, пока она не включена.</translation>
    </message>
    <message>
        <source>Turn on in Orvane</source>
        <translation>Включите в Orvane</translation>
    </message>
    <message>
        <source>Orvane is closed</source>
        <translation>Orvane закрыт</translation>
    </message>
    <message>
        <source>The Mac is out of reach</source>
        <translation>Компьютер вне связи</translation>
    </message>
    <message>
        <source>this calendar week</source>
        <translation>эта календарная неделя</translation>
    </message>
    <message>
        <source>now</source>
        <translation>сейчас</translation>
    </message>
    <message numerus="yes">
        <source>%lld agents</source>
        <translation>
            <numerusform>%lld агент</numerusform>
            <numerusform>%lld агента</numerusform>
            <numerusform>%lld агентов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld runs wait for you</source>
        <translation>
            <numerusform>%lld запуск ждёт вас</numerusform>
            <numerusform>%lld запуска ждут вас</numerusform>
            <numerusform>%lld запусков ждут вас</numerusform>
        </translation>
    </message>
</context>
</TS>
