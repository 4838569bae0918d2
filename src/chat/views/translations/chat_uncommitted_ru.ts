<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Added</source>
        <translation>Добавлено</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>Удалено</translation>
    </message>
    <message>
        <source>Renamed</source>
        <translation>Переименовано</translation>
    </message>
    <message>
        <source>Changed</source>
        <translation>Изменено</translation>
    </message>
    <message>
        <source>New, not tracked by git yet</source>
        <translation>Новый, git его ещё не отслеживает</translation>
    </message>
    <message>
        <source>Unresolved merge conflict</source>
        <translation>Неразрешённый конфликт слияния</translation>
    </message>
    <message>
        <source>Show fewer</source>
        <translation>Показать меньше</translation>
    </message>
    <message>
        <source>Watching the folder</source>
        <translation>Слежу за папкой</translation>
    </message>
    <message>
        <source>Earlier messages that stopped here go out too, in the order you wrote them.</source>
        <translation>Более ранние сообщения, остановившиеся здесь, тоже уйдут — в том порядке, в каком вы их написали.</translation>
    </message>
    <message>
        <source>Start, leave my changes</source>
        <translation>Начать, не трогать мои изменения</translation>
    </message>
    <message>
        <source>Your files and what you staged stay exactly as they are. A snapshot is kept to restore them from, and review counts only what the run changes.</source>
        <translation>Ваши файлы и то, что вы добавили в индекс, остаются в точности как есть. Сохраняется снимок, из которого их можно восстановить, а проверка учитывает только то, что изменит запуск.</translation>
    </message>
    <message>
        <source>Commit as me…</source>
        <translation>Закоммитить от моего имени…</translation>
    </message>
    <message>
        <source>Make the first commit…</source>
        <translation>Сделать первый коммит…</translation>
    </message>
    <message>
        <source>This repository has no commits yet, so a run has nothing to measure its work against. The first commit is yours.</source>
        <translation>В этом репозитории ещё нет ни одного коммита, так что запуску не с чем сравнивать свою работу. Первый коммит — за вами.</translation>
    </message>
    <message>
        <source>Make it here, or in your own tool: the message goes out once there is a commit.</source>
        <translation>Сделайте его здесь или в своём инструменте: сообщение уйдёт, как только появится коммит.</translation>
    </message>
    <message>
        <source>This folder has uncommitted changes. They are as you left them, and nothing was committed.</source>
        <translation>В этой папке есть незакоммиченные изменения. Они такие, как вы их оставили, и ничего не закоммичено.</translation>
    </message>
    <message>
        <source>Pick an option, or commit or stash them yourself. The message goes out once the folder is clean.</source>
        <translation>Выберите вариант или сами закоммитьте либо уберите их в stash. Сообщение уйдёт, как только папка станет чистой.</translation>
    </message>
    <message>
        <source>“%@” did not start: the folder has uncommitted changes. Nothing was committed.</source>
        <translation>«%@» не началось: в папке есть незакоммиченные изменения. Ничего не закоммичено.</translation>
    </message>
    <message>
        <source>I’ll sort it out — start when it’s clean</source>
        <translation>Я разберусь — начать, когда папка станет чистой</translation>
    </message>
    <message>
        <source>“%@” did not start: the project brings MCP servers Claude has to ask about, and an MCP server can run code.</source>
        <translation>«%@» не началось: у проекта есть свои MCP-серверы, о которых Claude должен спросить, а MCP-сервер может выполнять код.</translation>
    </message>
    <message>
        <source>Enable them and start</source>
        <translation>Включить их и начать</translation>
    </message>
    <message>
        <source>Start without them</source>
        <translation>Начать без них</translation>
    </message>
    <message>
        <source>Could not read which MCP servers these are, so they cannot be enabled.</source>
        <translation>Не удалось прочитать, что это за MCP-серверы, поэтому включить их нельзя.</translation>
    </message>
    <message numerus="yes">
        <source>and %lld more</source>
        <translation>
            <numerusform>и ещё %lld</numerusform>
            <numerusform>и ещё %lld</numerusform>
            <numerusform>и ещё %lld</numerusform>
        </translation>
    </message>
</context>
</TS>
