<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Delete “%@”?</source>
        <translation>Удалить «%@»?</translation>
    </message>
    <message>
        <source>the default branch</source>
        <translation>основной ветки</translation>
    </message>
    <message>
        <source>Each run checks %@ in a copy of its own and leaves nothing to merge</source>
        <translation>Каждый запуск проверяет %@ в собственной копии и не оставляет ничего для слияния</translation>
    </message>
    <message>
        <source>Each run does the job in a folder of its own, with no git and nothing to merge</source>
        <translation>Каждый запуск выполняет задание в собственной папке, без git и без слияния</translation>
    </message>
    <message>
        <source>Reads %@</source>
        <translation>Читает %@</translation>
    </message>
    <message>
        <source>May use %@ without asking</source>
        <translation>Может без спроса пользоваться %@</translation>
    </message>
    <message>
        <source>Each run starts from %@ in a copy of its own</source>
        <translation>Каждый запуск начинается с %@ в собственной копии</translation>
    </message>
    <message>
        <source>Asks you before each run</source>
        <translation>Спрашивает вас перед каждым запуском</translation>
    </message>
    <message>
        <source>Writes a report after a run that did something</source>
        <translation>Пишет отчёт после запуска, который что-то сделал</translation>
    </message>
    <message>
        <source>No report: you hear about it only when it fails or needs you</source>
        <translation>Без отчёта: вы узнаёте о нём, только когда он не удался или нуждается в вас</translation>
    </message>
    <message>
        <source>Next: %@</source>
        <translation>Далее: %@</translation>
    </message>
    <message>
        <source>Has not looked yet</source>
        <translation>Ещё не проверяло</translation>
    </message>
    <message>
        <source>Last looked %@</source>
        <translation>Последняя проверка: %@</translation>
    </message>
    <message>
        <source>Learning what is already there</source>
        <translation>Запоминает, что уже есть</translation>
    </message>
    <message>
        <source>%lld found, gathering before a run</source>
        <translation>Найдено: %lld, собирает перед запуском</translation>
    </message>
    <message>
        <source>version %@</source>
        <translation>версия %@</translation>
    </message>
    <message>
        <source>Open Mail</source>
        <translation>Открыть почту</translation>
    </message>
    <message>
        <source>Start now</source>
        <translation>Начать сейчас</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Пропустить</translation>
    </message>
    <message>
        <source>Answer</source>
        <translation>Ответить</translation>
    </message>
    <message>
        <source>Open conversation</source>
        <translation>Открыть разговор</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Остановить</translation>
    </message>
    <message>
        <source>Review changes</source>
        <translation>Посмотреть изменения</translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation>Показать в файлах</translation>
    </message>
    <message>
        <source>Merge into %@</source>
        <translation>Слить в %@</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Its copy is gone, so there is nothing to merge here. This marks the run as dealt with — use it when you have already merged it by hand — so the next run is no longer held back.</source>
        <translation>Его копии уже нет, поэтому сливать здесь нечего. Это отмечает запуск как разобранный — воспользуйтесь этим, если уже слили его вручную, — чтобы следующий запуск больше не ждал.</translation>
    </message>
    <message>
        <source>Discard changes</source>
        <translation>Отбросить изменения</translation>
    </message>
    <message>
        <source>Open report</source>
        <translation>Открыть отчёт</translation>
    </message>
    <message>
        <source>Writing the report…</source>
        <translation>Отчёт пишется…</translation>
    </message>
    <message>
        <source>Evidence only, no written report</source>
        <translation>Только свидетельства, без письменного отчёта</translation>
    </message>
    <message>
        <source>This run left screenshots or a recording but did not write down what it did or how it was checked.</source>
        <translation>Этот запуск оставил снимки экрана или запись, но не описал, что сделал и как это проверено.</translation>
    </message>
    <message>
        <source>Throw these changes away?</source>
        <translation>Выбросить эти изменения?</translation>
    </message>
    <message>
        <source>The changes and their branch are deleted. Your folder is not touched.</source>
        <translation>Изменения и их ветка будут удалены. Вашей папки это не коснётся.</translation>
    </message>
    <message>
        <source>The run is marked thrown away, and its branch is removed if it is still in your repo. Your folder is not touched.</source>
        <translation>Запуск будет отмечен как отброшенный, а его ветка удалена, если она ещё есть в вашем репозитории. Вашей папки это не коснётся.</translation>
    </message>
    <message>
        <source>It could not be merged by itself, so the chat is merging it.</source>
        <translation>Слияние само не удалось, поэтому его сливает чат.</translation>
    </message>
    <message>
        <source>Merged into %@</source>
        <translation>Слито в %@</translation>
    </message>
    <message>
        <source>Branch %@, started from %@ (%@)</source>
        <translation>Ветка %@, начата от %@ (%@)</translation>
    </message>
    <message>
        <source>Changes in the copy</source>
        <translation>Изменения в копии</translation>
    </message>
    <message>
        <source>Nothing has changed in the copy.</source>
        <translation>В копии ничего не изменилось.</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Оставить</translation>
    </message>
    <message>
        <source>All automations</source>
        <translation>Все автоматизации</translation>
    </message>
    <message>
        <source>Run now</source>
        <translation>Запустить сейчас</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>More actions</source>
        <translation>Другие действия</translation>
    </message>
    <message>
        <source>Delete automation…</source>
        <translation>Удалить автоматизацию…</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Включено</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Выключено</translation>
    </message>
    <message>
        <source>Runs</source>
        <translation>Запуски</translation>
    </message>
    <message>
        <source>No runs yet. Run now to see the first one.</source>
        <translation>Запусков ещё нет. Запустите сейчас, чтобы увидеть первый.</translation>
    </message>
    <message>
        <source>Switch back on</source>
        <translation>Включить снова</translation>
    </message>
    <message>
        <source>What it does</source>
        <translation>Что она делает</translation>
    </message>
    <message>
        <source>It stops running. The conversations of its runs stay in the product's archive.</source>
        <translation>Она больше не будет запускаться. Разговоры её запусков останутся в архиве продукта.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message numerus="yes">
        <source>%lld runs with nothing new</source>
        <translation>
            <numerusform>%lld запуск без нового</numerusform>
            <numerusform>%lld запуска без нового</numerusform>
            <numerusform>%lld запусков без нового</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld skipped</source>
        <translation>
            <numerusform>%lld пропущен</numerusform>
            <numerusform>%lld пропущено</numerusform>
            <numerusform>%lld пропущено</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld changed files</source>
        <translation>
            <numerusform>%lld изменённый файл</numerusform>
            <numerusform>%lld изменённых файла</numerusform>
            <numerusform>%lld изменённых файлов</numerusform>
        </translation>
    </message>
    <message>
        <source>Choose the calendar folder…</source>
        <translation>Выбрать папку календаря…</translation>
    </message>
    <message>
        <source>Check readiness</source>
        <translation>Проверить готовность</translation>
    </message>
</context>
</TS>
