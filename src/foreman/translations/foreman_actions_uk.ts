<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>This product has nothing to work in yet. Add a folder or a repository in the panel on the right and I will take it on.</source>
        <translation>У цього продукту ще немає, де працювати. Додай папку або репозиторій на панелі праворуч, і я візьмусь.</translation>
    </message>
    <message>
        <source>I could not place the work for certain. This product has one resource — “%@”. Confirm that is where it goes, or tell me otherwise.</source>
        <translation>Я не зміг точно визначити, де робити. У цього продукту один ресурс — «%@». Підтверди, що робити там, або скажи інакше.</translation>
    </message>
    <message>
        <source>Which of this product's resources should this be done in?</source>
        <translation>У якому з ресурсів цього продукту це зробити?</translation>
    </message>
    <message>
        <source>create and start “%@” in %@</source>
        <translation>створити й запустити «%@» у %@</translation>
    </message>
    <message>
        <source>create %lld INDEPENDENT variants — I will show them all in the gallery and filter nothing out in advance:</source>
        <translation>створити %lld НЕЗАЛЕЖНИХ варіантів — покажу всі в галереї й нічого не відсію заздалегідь:</translation>
    </message>
    <message>
        <source>The variants run independently. When they are ready, open the gallery and go through each one.</source>
        <translation>Варіанти йдуть незалежно. Коли будуть готові, відкрий галерею й переглянь кожен.</translation>
    </message>
    <message>
        <source>take this as ONE job across %lld resources — one report at the end:</source>
        <translation>беру це як ОДНУ роботу в кількох ресурсах (%lld) — один звіт наприкінці:</translation>
    </message>
    <message>
        <source>Resources run in parallel, the steps inside each run in order. One report for all of it at the end.</source>
        <translation>Ресурси йдуть паралельно, кроки в кожному — по черзі. Наприкінці один звіт на все.</translation>
    </message>
    <message>
        <source>take this as ONE job in %@ — %@ in order, one report at the end:</source>
        <translation>беру це як ОДНУ роботу в %@ — %@ по черзі, один звіт наприкінці:</translation>
    </message>
    <message numerus="yes">
        <source>%lld steps</source>
        <translation>
            <numerusform>%lld крок</numerusform>
            <numerusform>%lld кроки</numerusform>
            <numerusform>%lld кроків</numerusform>
        </translation>
    </message>
    <message>
        <source>At the end: one result for the whole job, not %@.</source>
        <translation>Наприкінці: один результат на всю роботу, а не %@.</translation>
    </message>
    <message>
        <source>%lld separate reports</source>
        <translation>окремі звіти (%lld)</translation>
    </message>
    <message>
        <source>Added to backlog</source>
        <translation>Додано в беклог</translation>
    </message>
    <message>
        <source>I stopped hearing anything from the look for %lld min, so I ended it. Ask again and I will take another run at it.</source>
        <translation>Від перегляду нічого не чути вже %lld хв, тож я його зупинив. Спитай ще раз, і я гляну знову.</translation>
    </message>
    <message>
        <source>The look failed: %@</source>
        <translation>Перегляд не вдався: %@</translation>
    </message>
    <message>
        <source>I cannot look right now: %@</source>
        <translation>Зараз не можу глянути: %@</translation>
    </message>
    <message>
        <source>Variant %lld · %@</source>
        <translation>Варіант %lld · %@</translation>
    </message>
    <message>
        <source>Taken on. I will report the moment it is done.</source>
        <translation>Взяв у роботу. Скажу, щойно буде готово.</translation>
    </message>
    <message>
        <source>Taken as ONE job of %lld streams. Dependents wait on their predecessors; one report for all of it at the end.</source>
        <translation>Взяв як ОДНУ роботу з потоків: %lld. Залежні чекають на попередні; наприкінці один звіт на все.</translation>
    </message>
    <message>
        <source>Taken as ONE job of %lld streams — started %lld. The rest wait on theirs; one report for all of it at the end.</source>
        <translation>Взяв як ОДНУ роботу з потоків: %lld — запущено %lld. Решта чекають на свої; наприкінці один звіт на все.</translation>
    </message>
    <message>
        <source>Not started yet: %@. Fix that and say “continue” — I will pick it up.</source>
        <translation>Поки не запущено: %@. Виправ це й скажи «продовжуй» — я підхоплю.</translation>
    </message>
    <message>
        <source>Queued — I will start as soon as the resource frees up.</source>
        <translation>У черзі — почну, щойно ресурс звільниться.</translation>
    </message>
    <message>
        <source>Queued %lld streams — I will start as soon as the resource frees up.</source>
        <translation>У черзі потоків: %lld — почну, щойно ресурс звільниться.</translation>
    </message>
    <message>
        <source>Starting the queue.</source>
        <translation>Запускаю чергу.</translation>
    </message>
    <message>
        <source>Stopping every worker. Unfinished work stays on its branches.</source>
        <translation>Зупиняю всіх воркерів. Незавершена робота лишається на своїх гілках.</translation>
    </message>
    <message>
        <source>Dispatching the ready tasks by priority.</source>
        <translation>Запускаю готові задачі за пріоритетом.</translation>
    </message>
    <message>
        <source>I lost the task draft — say it again.</source>
        <translation>Я загубив чернетку задачі — скажи ще раз.</translation>
    </message>
    <message>
        <source>That task is no longer in review — I am accepting nothing.</source>
        <translation>Ця задача вже не на перевірці — нічого не приймаю.</translation>
    </message>
    <message>
        <source>I cannot see why this run stopped</source>
        <translation>Я не бачу, чому цей прогін зупинився</translation>
    </message>
    <message>
        <source>Its working files are already cleared and it left no report, so I have nothing to show you. Tell me what to do and I will pass it on.</source>
        <translation>Його робочі файли вже прибрано, а звіту він не лишив, тож мені нічого тобі показати. Скажи, що робити, і я передам.</translation>
    </message>
    <message>
        <source>Run it again from scratch</source>
        <translation>Запустити знову з нуля</translation>
    </message>
    <message>
        <source>Drop this</source>
        <translation>Облишити це</translation>
    </message>
    <message>
        <source>The run stopped — what do we do?</source>
        <translation>Прогін зупинився — що робимо?</translation>
    </message>
    <message>
        <source>How should it go on?</source>
        <translation>Як йому продовжити?</translation>
    </message>
    <message>
        <source>Accept as it is</source>
        <translation>Прийняти як є</translation>
    </message>
    <message>
        <source>Keep going — I will say what to fix</source>
        <translation>Продовжувати — я скажу, що виправити</translation>
    </message>
</context>
</TS>
