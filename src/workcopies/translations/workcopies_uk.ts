<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Could not tell which branch to start from.</source>
        <translation>Не вдалося визначити, від якої гілки почати.</translation>
    </message>
    <message>
        <source>There is no branch “%@” to start from.</source>
        <translation>Немає гілки «%@», від якої можна почати.</translation>
    </message>
    <message>
        <source>Only %lld GB left on the disk — not enough for a separate copy and a build.</source>
        <translation>На диску лишилося лише %lld ГБ — замало для окремої копії та збирання.</translation>
    </message>
    <message>
        <source>git could not make the copy: %@</source>
        <translation>git не зміг створити копію: %@</translation>
    </message>
    <message>
        <source>The changes conflict with the branch. They are still in the copy — open it to resolve them.</source>
        <translation>Зміни конфліктують із гілкою. Вони лишаються в копії — відкрийте її, щоб розв’язати конфлікт.</translation>
    </message>
    <message>
        <source>The changes conflict with the branch in %@. They are still in the copy — open it to resolve them.</source>
        <translation>Зміни конфліктують із гілкою в %@. Вони лишаються в копії — відкрийте її, щоб розв’язати конфлікт.</translation>
    </message>
    <message>
        <source>Your folder has uncommitted changes on %@. Commit or put them aside, then merge again.</source>
        <translation>У вашій теці є незафіксовані зміни на %@. Зафіксуйте їх або відкладіть, а потім злийте знову.</translation>
    </message>
    <message>
        <source>The branch is open in another checkout (%@), so it was not moved under it.</source>
        <translation>Гілка відкрита в іншій робочій копії (%@), тож її не зрушено з-під неї.</translation>
    </message>
    <message>
        <source>The folder is not a git repository, so there is nothing to make a separate copy of.</source>
        <translation>Ця тека не є git-репозиторієм, тож окрему копію зробити не можна.</translation>
    </message>
    <message>
        <source>The copy's folder is not the one Orvane made, so it was left alone.</source>
        <translation>Тека копії — не та, яку створив Orvane, тож її не чіпали.</translation>
    </message>
    <message>
        <source>The branch moved while merging. Nothing was changed — merge again.</source>
        <translation>Гілка зрушила під час злиття. Нічого не змінено — злийте знову.</translation>
    </message>
    <message>
        <source>There is nothing in the copy to merge.</source>
        <translation>У копії немає нічого для злиття.</translation>
    </message>
    <message>
        <source>Not merged: files in your folder that git does not track are where the copy puts its own: %@. Move them aside, then merge again — the copy keeps its work until then.</source>
        <translation>Не злито: у вашій теці є файли, яких git не відстежує, саме там, куди копія кладе свої: %@. Відкладіть їх убік, а потім злийте знову — доти копія зберігає свою роботу.</translation>
    </message>
    <message>
        <source>Not merged: files in your folder that git does not track are where the copy puts its own: %@ and %lld more. Move them aside, then merge again — the copy keeps its work until then.</source>
        <translation>Не злито: у вашій теці є файли, яких git не відстежує, саме там, куди копія кладе свої: %@ і ще %lld. Відкладіть їх убік, а потім злийте знову — доти копія зберігає свою роботу.</translation>
    </message>
    <message>
        <source>Could not keep the run's reports, so its copy was left in place.</source>
        <translation>Не вдалося зберегти звіти запуску, тож його копію залишено на місці.</translation>
    </message>
    <message>
        <source>git did not say what is in the copy, so nothing was changed in it.</source>
        <translation>git не повідомив, що є в копії, тож у ній нічого не змінено.</translation>
    </message>
    <message>
        <source>The copy has changes nobody has decided about, so it was left as it is.</source>
        <translation>У копії є зміни, щодо яких ніхто не ухвалив рішення, тож її залишено як є.</translation>
    </message>
    <message>
        <source>Could not mark the automation's folder as free.</source>
        <translation>Не вдалося позначити теку автоматизації як вільну.</translation>
    </message>
    <message>
        <source>git did not finish rebasing the copy, so nothing was merged.</source>
        <translation>git не завершив перебазування копії, тож нічого не злито.</translation>
    </message>
    <message>
        <source>git could not tell whether the branch “%@” is free.</source>
        <translation>git не зміг сказати, чи вільна гілка «%@».</translation>
    </message>
    <message>
        <source>What it did while you were away:</source>
        <translation>Що він зробив, поки вас не було:</translation>
    </message>
    <message>
        <source>%@ earlier steps are past the window</source>
        <translation>Ще %@ попередніх кроків лишилися за межами вікна</translation>
    </message>
    <message>
        <source>The last thing it said:</source>
        <translation>Останнє, що він сказав:</translation>
    </message>
    <message>
        <source>More than one session was running in this project at the time, and I cannot tell which one was this run — so I will not guess at its trail.</source>
        <translation>У цьому проєкті тоді працювало кілька сесій, і я не можу сказати, яка з них була цим запуском, — тож не вгадуватиму його слід.</translation>
    </message>
    <message>
        <source>This run started at %@ and never wrote a single step — its task most likely never reached the worker. Running it again is the fix.</source>
        <translation>Цей запуск почався о %@ і не записав жодного кроку — найімовірніше, його завдання так і не дійшло до виконавця. Запустіть його знову.</translation>
    </message>
    <message>
        <source>I cannot find the session log for this run — there is no trail to show.</source>
        <translation>Не можу знайти журнал сесії цього запуску — сліду показати нема.</translation>
    </message>
    <message>
        <source>This work has no folder on disk, so there is no trail to read.</source>
        <translation>Ця робота не має теки на диску, тож сліду для читання нема.</translation>
    </message>
    <message>
        <source>Paused “%@” to let urgent work through. It goes back in the queue automatically.</source>
        <translation>«%@» призупинено, щоб пропустити термінову роботу. Вона повернеться в чергу автоматично.</translation>
    </message>
    <message>
        <source>Back to “%@” — the urgent work is done.</source>
        <translation>Повертаємося до «%@» — термінову роботу виконано.</translation>
    </message>
    <message>
        <source>Checks in “%@” passed: %@.</source>
        <translation>Перевірки в «%@» пройдено: %@.</translation>
    </message>
    <message>
        <source>Checks in “%@” failed: %@.</source>
        <translation>Перевірки в «%@» не пройдено: %@.</translation>
    </message>
    <message>
        <source>Checks in “%@” did not finish: %@.</source>
        <translation>Перевірки в «%@» не завершилися: %@.</translation>
    </message>
    <message>
        <source>Nothing in “%@” could be checked automatically.</source>
        <translation>У «%@» нічого не вдалося перевірити автоматично.</translation>
    </message>
    <message>
        <source>this run no longer has a record of that folder</source>
        <translation>цей запуск більше не має запису про ту теку</translation>
    </message>
    <message>
        <source>the check left no result</source>
        <translation>перевірка не залишила результату</translation>
    </message>
    <message>
        <source>Could not check “%@”: %@.</source>
        <translation>Не вдалося перевірити «%@»: %@.</translation>
    </message>
</context>
</TS>
