<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>This run's report is no longer there.</source>
        <translation>Звіту цього запуску вже немає.</translation>
    </message>
    <message>
        <source>This report was not opened: Orvane opens a run's report only from the run's own folders, and this one lies elsewhere or is not a plain file.</source>
        <translation>Звіт не відкрито: Orvane відкриває звіт запуску лише з власних тек запуску, а цей лежить деінде або не є звичайним файлом.</translation>
    </message>
    <message>
        <source>Something else is being done with this copy right now.</source>
        <translation>З цією копією саме зараз робиться щось інше.</translation>
    </message>
    <message>
        <source>It is still working. Wait for it to finish.</source>
        <translation>Він ще працює. Зачекайте, поки він закінчить.</translation>
    </message>
    <message>
        <source>An agent is still working in this copy's folder, so the copy was left as it is.</source>
        <translation>У папці цієї копії ще працює агент, тому копію залишено як є.</translation>
    </message>
    <message>
        <source>This run has no copy to merge.</source>
        <translation>У цього запуску немає копії, яку можна злити.</translation>
    </message>
    <message>
        <source>This copy has no chat to finish the merge.</source>
        <translation>У цієї копії немає розмови, яка б завершила злиття.</translation>
    </message>
    <message>
        <source>Merge this copy into %@. Orvane could not do it by itself: your folder has uncommitted changes, or the branches have diverged. Keep my uncommitted changes, do not commit them.</source>
        <translation>Злий цю копію в %@. Orvane не зміг зробити це сам: у моїй папці є незафіксовані зміни або гілки розійшлися. Збережи мої незафіксовані зміни, не фіксуй їх.</translation>
    </message>
    <message>
        <source>Its copy is being merged or cleaned up right now. Send again in a moment.</source>
        <translation>Його копію саме зараз зливають або прибирають. Надішліть ще раз за мить.</translation>
    </message>
    <message>
        <source>This run's copy has already been cleaned up, so there is nowhere to continue it. Start the automation again for a fresh run.</source>
        <translation>Копію цього запуску вже прибрано, тож продовжити його ніде. Запустіть автоматизацію знову, щоб почати новий запуск.</translation>
    </message>
    <message>
        <source>This run's folder is gone, so there is nowhere to continue it. Start the automation again for a fresh run.</source>
        <translation>Папки цього запуску більше немає, тож продовжити його ніде. Запустіть автоматизацію знову, щоб почати новий запуск.</translation>
    </message>
    <message>
        <source>This run has no copy to work in.</source>
        <translation>У цього запуску немає копії, у якій можна працювати.</translation>
    </message>
    <message>
        <source>The engine's agents could not all be read just now, so the copy was left as it is. Try again in a moment.</source>
        <translation>Не вдалося зараз прочитати всіх агентів рушія, тож копію залишено як є. Спробуйте ще раз за мить.</translation>
    </message>
</context>
</TS>
