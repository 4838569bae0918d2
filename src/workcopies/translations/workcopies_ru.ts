<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Could not tell which branch to start from.</source>
        <translation>Не удалось определить, от какой ветки начать.</translation>
    </message>
    <message>
        <source>There is no branch “%@” to start from.</source>
        <translation>Нет ветки «%@», от которой можно начать.</translation>
    </message>
    <message>
        <source>Only %lld GB left on the disk — not enough for a separate copy and a build.</source>
        <translation>На диске осталось всего %lld ГБ — мало для отдельной копии и сборки.</translation>
    </message>
    <message>
        <source>git could not make the copy: %@</source>
        <translation>git не смог создать копию: %@</translation>
    </message>
    <message>
        <source>The changes conflict with the branch. They are still in the copy — open it to resolve them.</source>
        <translation>Изменения конфликтуют с веткой. Они остаются в копии — откройте её, чтобы разрешить конфликт.</translation>
    </message>
    <message>
        <source>The changes conflict with the branch in %@. They are still in the copy — open it to resolve them.</source>
        <translation>Изменения конфликтуют с веткой в %@. Они остаются в копии — откройте её, чтобы разрешить конфликт.</translation>
    </message>
    <message>
        <source>Your folder has uncommitted changes on %@. Commit or put them aside, then merge again.</source>
        <translation>В вашей папке есть незафиксированные изменения на %@. Зафиксируйте их или отложите, затем слейте снова.</translation>
    </message>
    <message>
        <source>The branch is open in another checkout (%@), so it was not moved under it.</source>
        <translation>Ветка открыта в другой рабочей копии (%@), поэтому её не сдвинули из-под неё.</translation>
    </message>
    <message>
        <source>The folder is not a git repository, so there is nothing to make a separate copy of.</source>
        <translation>Эта папка не git-репозиторий, поэтому отдельную копию сделать нельзя.</translation>
    </message>
    <message>
        <source>The copy's folder is not the one Orvane made, so it was left alone.</source>
        <translation>Папка копии — не та, которую создал Orvane, поэтому её не трогали.</translation>
    </message>
    <message>
        <source>The branch moved while merging. Nothing was changed — merge again.</source>
        <translation>Ветка сдвинулась во время слияния. Ничего не изменено — слейте снова.</translation>
    </message>
    <message>
        <source>There is nothing in the copy to merge.</source>
        <translation>В копии нечего сливать.</translation>
    </message>
    <message>
        <source>Not merged: files in your folder that git does not track are where the copy puts its own: %@. Move them aside, then merge again — the copy keeps its work until then.</source>
        <translation>Не слито: в вашей папке есть файлы, которые git не отслеживает, как раз там, куда копия кладёт свои: %@. Уберите их в сторону, затем слейте снова — до тех пор копия хранит свою работу.</translation>
    </message>
    <message>
        <source>Not merged: files in your folder that git does not track are where the copy puts its own: %@ and %lld more. Move them aside, then merge again — the copy keeps its work until then.</source>
        <translation>Не слито: в вашей папке есть файлы, которые git не отслеживает, как раз там, куда копия кладёт свои: %@ и ещё %lld. Уберите их в сторону, затем слейте снова — до тех пор копия хранит свою работу.</translation>
    </message>
    <message>
        <source>Could not keep the run's reports, so its copy was left in place.</source>
        <translation>Не удалось сохранить отчёты запуска, поэтому его копия оставлена на месте.</translation>
    </message>
    <message>
        <source>git did not say what is in the copy, so nothing was changed in it.</source>
        <translation>git не сообщил, что есть в копии, поэтому в ней ничего не изменено.</translation>
    </message>
    <message>
        <source>The copy has changes nobody has decided about, so it was left as it is.</source>
        <translation>В копии есть изменения, по которым никто не принял решения, поэтому она оставлена как есть.</translation>
    </message>
    <message>
        <source>Could not mark the automation's folder as free.</source>
        <translation>Не удалось пометить папку автоматизации как свободную.</translation>
    </message>
    <message>
        <source>git did not finish rebasing the copy, so nothing was merged.</source>
        <translation>git не завершил перебазирование копии, поэтому ничего не слито.</translation>
    </message>
    <message>
        <source>git could not tell whether the branch “%@” is free.</source>
        <translation>git не смог сказать, свободна ли ветка «%@».</translation>
    </message>
    <message>
        <source>What it did while you were away:</source>
        <translation>Что он сделал, пока вас не было:</translation>
    </message>
    <message>
        <source>%@ earlier steps are past the window</source>
        <translation>Ещё %@ предыдущих шагов остались за пределами окна</translation>
    </message>
    <message>
        <source>The last thing it said:</source>
        <translation>Последнее, что он сказал:</translation>
    </message>
    <message>
        <source>More than one session was running in this project at the time, and I cannot tell which one was this run — so I will not guess at its trail.</source>
        <translation>В этом проекте тогда работало несколько сессий, и я не могу сказать, какая из них была этим запуском, — так что не буду угадывать его след.</translation>
    </message>
    <message>
        <source>This run started at %@ and never wrote a single step — its task most likely never reached the worker. Running it again is the fix.</source>
        <translation>Этот запуск начался в %@ и не записал ни одного шага — скорее всего, его задача так и не дошла до исполнителя. Запустите его снова.</translation>
    </message>
    <message>
        <source>I cannot find the session log for this run — there is no trail to show.</source>
        <translation>Не могу найти журнал сессии этого запуска — следа показать нечего.</translation>
    </message>
    <message>
        <source>This work has no folder on disk, so there is no trail to read.</source>
        <translation>У этой работы нет папки на диске, поэтому читать след неоткуда.</translation>
    </message>
    <message>
        <source>Paused “%@” to let urgent work through. It goes back in the queue automatically.</source>
        <translation>«%@» приостановлена, чтобы пропустить срочную работу. Она вернётся в очередь автоматически.</translation>
    </message>
    <message>
        <source>Back to “%@” — the urgent work is done.</source>
        <translation>Возвращаемся к «%@» — срочная работа выполнена.</translation>
    </message>
    <message>
        <source>Checks in “%@” passed: %@.</source>
        <translation>Проверки в «%@» пройдены: %@.</translation>
    </message>
    <message>
        <source>Checks in “%@” failed: %@.</source>
        <translation>Проверки в «%@» не пройдены: %@.</translation>
    </message>
    <message>
        <source>Checks in “%@” did not finish: %@.</source>
        <translation>Проверки в «%@» не завершились: %@.</translation>
    </message>
    <message>
        <source>Nothing in “%@” could be checked automatically.</source>
        <translation>В «%@» ничего не удалось проверить автоматически.</translation>
    </message>
    <message>
        <source>this run no longer has a record of that folder</source>
        <translation>у этого запуска больше нет записи об этой папке</translation>
    </message>
    <message>
        <source>the check left no result</source>
        <translation>проверка не оставила результата</translation>
    </message>
    <message>
        <source>Could not check “%@”: %@.</source>
        <translation>Не удалось проверить «%@»: %@.</translation>
    </message>
</context>
</TS>
