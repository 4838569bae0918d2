<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>This product has nothing to work in yet. Add a folder or a repository in the panel on the right and I will take it on.</source>
        <translation>У этого продукта пока негде работать. Добавь папку или репозиторий на панели справа, и я возьмусь.</translation>
    </message>
    <message>
        <source>I could not place the work for certain. This product has one resource — “%@”. Confirm that is where it goes, or tell me otherwise.</source>
        <translation>Я не смог точно определить, где делать. У этого продукта один ресурс — «%@». Подтверди, что делать там, или скажи иначе.</translation>
    </message>
    <message>
        <source>Which of this product's resources should this be done in?</source>
        <translation>В каком из ресурсов этого продукта это сделать?</translation>
    </message>
    <message>
        <source>create and start “%@” in %@</source>
        <translation>создать и запустить «%@» в %@</translation>
    </message>
    <message>
        <source>create %lld INDEPENDENT variants — I will show them all in the gallery and filter nothing out in advance:</source>
        <translation>создать %lld НЕЗАВИСИМЫХ вариантов — покажу все в галерее и ничего не отсею заранее:</translation>
    </message>
    <message>
        <source>The variants run independently. When they are ready, open the gallery and go through each one.</source>
        <translation>Варианты идут независимо. Когда будут готовы, открой галерею и просмотри каждый.</translation>
    </message>
    <message>
        <source>take this as ONE job across %lld resources — one report at the end:</source>
        <translation>беру это как ОДНУ работу в нескольких ресурсах (%lld) — один отчёт в конце:</translation>
    </message>
    <message>
        <source>Resources run in parallel, the steps inside each run in order. One report for all of it at the end.</source>
        <translation>Ресурсы идут параллельно, шаги в каждом — по очереди. В конце один отчёт на всё.</translation>
    </message>
    <message>
        <source>take this as ONE job in %@ — %@ in order, one report at the end:</source>
        <translation>беру это как ОДНУ работу в %@ — %@ по очереди, один отчёт в конце:</translation>
    </message>
    <message numerus="yes">
        <source>%lld steps</source>
        <translation>
            <numerusform>%lld шаг</numerusform>
            <numerusform>%lld шага</numerusform>
            <numerusform>%lld шагов</numerusform>
        </translation>
    </message>
    <message>
        <source>At the end: one result for the whole job, not %@.</source>
        <translation>В конце: один результат на всю работу, а не %@.</translation>
    </message>
    <message>
        <source>%lld separate reports</source>
        <translation>отдельные отчёты (%lld)</translation>
    </message>
    <message>
        <source>Added to backlog</source>
        <translation>Добавлено в бэклог</translation>
    </message>
    <message>
        <source>I stopped hearing anything from the look for %lld min, so I ended it. Ask again and I will take another run at it.</source>
        <translation>От просмотра ничего не слышно уже %lld мин, так что я его остановил. Спроси ещё раз, и я посмотрю снова.</translation>
    </message>
    <message>
        <source>The look failed: %@</source>
        <translation>Просмотр не удался: %@</translation>
    </message>
    <message>
        <source>I cannot look right now: %@</source>
        <translation>Сейчас не могу посмотреть: %@</translation>
    </message>
    <message>
        <source>Variant %lld · %@</source>
        <translation>Вариант %lld · %@</translation>
    </message>
    <message>
        <source>Taken on. I will report the moment it is done.</source>
        <translation>Взял в работу. Скажу, как только будет готово.</translation>
    </message>
    <message>
        <source>Taken as ONE job of %lld streams. Dependents wait on their predecessors; one report for all of it at the end.</source>
        <translation>Взял как ОДНУ работу из потоков: %lld. Зависимые ждут предыдущих; в конце один отчёт на всё.</translation>
    </message>
    <message>
        <source>Taken as ONE job of %lld streams — started %lld. The rest wait on theirs; one report for all of it at the end.</source>
        <translation>Взял как ОДНУ работу из потоков: %lld — запущено %lld. Остальные ждут своих; в конце один отчёт на всё.</translation>
    </message>
    <message>
        <source>Not started yet: %@. Fix that and say “continue” — I will pick it up.</source>
        <translation>Пока не запущено: %@. Исправь это и скажи «продолжай» — я подхвачу.</translation>
    </message>
    <message>
        <source>Queued — I will start as soon as the resource frees up.</source>
        <translation>В очереди — начну, как только ресурс освободится.</translation>
    </message>
    <message>
        <source>Queued %lld streams — I will start as soon as the resource frees up.</source>
        <translation>В очереди потоков: %lld — начну, как только ресурс освободится.</translation>
    </message>
    <message>
        <source>Starting the queue.</source>
        <translation>Запускаю очередь.</translation>
    </message>
    <message>
        <source>Stopping every worker. Unfinished work stays on its branches.</source>
        <translation>Останавливаю всех воркеров. Незавершённая работа остаётся на своих ветках.</translation>
    </message>
    <message>
        <source>Dispatching the ready tasks by priority.</source>
        <translation>Запускаю готовые задачи по приоритету.</translation>
    </message>
    <message>
        <source>I lost the task draft — say it again.</source>
        <translation>Я потерял черновик задачи — скажи ещё раз.</translation>
    </message>
    <message>
        <source>That task is no longer in review — I am accepting nothing.</source>
        <translation>Эта задача уже не на проверке — ничего не принимаю.</translation>
    </message>
    <message>
        <source>I cannot see why this run stopped</source>
        <translation>Я не вижу, почему этот прогон остановился</translation>
    </message>
    <message>
        <source>Its working files are already cleared and it left no report, so I have nothing to show you. Tell me what to do and I will pass it on.</source>
        <translation>Его рабочие файлы уже убраны, а отчёта он не оставил, так что мне нечего тебе показать. Скажи, что делать, и я передам.</translation>
    </message>
    <message>
        <source>Run it again from scratch</source>
        <translation>Запустить заново с нуля</translation>
    </message>
    <message>
        <source>Drop this</source>
        <translation>Отказаться от этого</translation>
    </message>
    <message>
        <source>The run stopped — what do we do?</source>
        <translation>Прогон остановился — что делаем?</translation>
    </message>
    <message>
        <source>How should it go on?</source>
        <translation>Как ему продолжить?</translation>
    </message>
    <message>
        <source>Accept as it is</source>
        <translation>Принять как есть</translation>
    </message>
    <message>
        <source>Keep going — I will say what to fix</source>
        <translation>Продолжать — я скажу, что исправить</translation>
    </message>
</context>
</TS>
