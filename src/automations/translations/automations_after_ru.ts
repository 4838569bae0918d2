<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>This run's report is no longer there.</source>
        <translation>Отчёта этого запуска больше нет.</translation>
    </message>
    <message>
        <source>This report was not opened: Orvane opens a run's report only from the run's own folders, and this one lies elsewhere or is not a plain file.</source>
        <translation>Отчёт не открыт: Orvane открывает отчёт запуска только из собственных папок запуска, а этот лежит в другом месте или не является обычным файлом.</translation>
    </message>
    <message>
        <source>Something else is being done with this copy right now.</source>
        <translation>С этой копией прямо сейчас делается что-то другое.</translation>
    </message>
    <message>
        <source>It is still working. Wait for it to finish.</source>
        <translation>Он ещё работает. Подождите, пока он закончит.</translation>
    </message>
    <message>
        <source>An agent is still working in this copy's folder, so the copy was left as it is.</source>
        <translation>В папке этой копии ещё работает агент, поэтому копия оставлена как есть.</translation>
    </message>
    <message>
        <source>This run has no copy to merge.</source>
        <translation>У этого запуска нет копии, которую можно слить.</translation>
    </message>
    <message>
        <source>This copy has no chat to finish the merge.</source>
        <translation>У этой копии нет разговора, который завершил бы слияние.</translation>
    </message>
    <message>
        <source>Merge this copy into %@. Orvane could not do it by itself: your folder has uncommitted changes, or the branches have diverged. Keep my uncommitted changes, do not commit them.</source>
        <translation>Слей эту копию в %@. Orvane не смог сделать это сам: в моей папке есть незафиксированные изменения или ветки разошлись. Сохрани мои незафиксированные изменения, не фиксируй их.</translation>
    </message>
    <message>
        <source>Its copy is being merged or cleaned up right now. Send again in a moment.</source>
        <translation>Его копию прямо сейчас сливают или убирают. Отправьте ещё раз через мгновение.</translation>
    </message>
    <message>
        <source>This run's copy has already been cleaned up, so there is nowhere to continue it. Start the automation again for a fresh run.</source>
        <translation>Копия этого запуска уже убрана, так что продолжить его негде. Запустите автоматизацию снова, чтобы начать новый запуск.</translation>
    </message>
    <message>
        <source>This run's folder is gone, so there is nowhere to continue it. Start the automation again for a fresh run.</source>
        <translation>Папки этого запуска больше нет, так что продолжить его негде. Запустите автоматизацию снова, чтобы начать новый запуск.</translation>
    </message>
    <message>
        <source>This run has no copy to work in.</source>
        <translation>У этого запуска нет копии, в которой можно работать.</translation>
    </message>
    <message>
        <source>The engine's agents could not all be read just now, so the copy was left as it is. Try again in a moment.</source>
        <translation>Не удалось сейчас прочитать всех агентов движка, поэтому копия оставлена как есть. Попробуйте ещё раз через мгновение.</translation>
    </message>
</context>
</TS>
