<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Could not make the automation's own folder in %@.</source>
        <translation>Не удалось создать собственную папку автоматизации в %@.</translation>
    </message>
    <message>
        <source>A newer run of «%@» is working in its folder now. Send this again once it has finished.</source>
        <translation>Более новый запуск «%@» сейчас работает в её папке. Отправьте это снова, когда он закончит.</translation>
    </message>
    <message>
        <source>It could not start: its folder has no git.</source>
        <translation>Не удалось запуститься: в его папке нет git.</translation>
    </message>
    <message>
        <source>It could not start: its folder has uncommitted changes.</source>
        <translation>Не удалось запуститься: в его папке есть незакоммиченные изменения.</translation>
    </message>
    <message>
        <source>It could not start: the project's MCP servers have not been allowed or refused yet.</source>
        <translation>Не удалось запуститься: MCP-серверы проекта ещё не разрешены и не отклонены.</translation>
    </message>
    <message>
        <source>It could not start: the folder is too big for a checkpoint.</source>
        <translation>Не удалось запуститься: папка слишком велика для контрольной точки.</translation>
    </message>
    <message>
        <source>This run has no copy to work in.</source>
        <translation>У этого запуска нет копии, в которой можно работать.</translation>
    </message>
    <message>
        <source>This run's folder is gone, so there is nowhere to continue it. Start the automation again for a fresh run.</source>
        <translation>Папки этого запуска больше нет, так что продолжить его негде. Запустите автоматизацию снова, чтобы начать новый запуск.</translation>
    </message>
    <message>
        <source>This run's copy has already been cleaned up, so there is nowhere to continue it. Start the automation again for a fresh run.</source>
        <translation>Копия этого запуска уже убрана, так что продолжить его негде. Запустите автоматизацию снова, чтобы начать новый запуск.</translation>
    </message>
    <message>
        <source>Its copy is being merged or cleaned up right now. Send again in a moment.</source>
        <translation>Его копию прямо сейчас сливают или убирают. Отправьте ещё раз через мгновение.</translation>
    </message>
</context>
</TS>
