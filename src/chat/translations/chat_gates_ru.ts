<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Claude Code can now work in “%@”.</source>
        <translation>Claude Code теперь может работать в «%@».</translation>
    </message>
    <message>
        <source>Claude Code can now work in the folders it asked about.</source>
        <translation>Claude Code теперь может работать в папках, о которых спрашивал.</translation>
    </message>
    <message>
        <source>Could not write the trust setting. Open a terminal in the folder and run `claude` once.</source>
        <translation>Не удалось записать настройку доверия. Откройте терминал в папке и один раз запустите `claude`.</translation>
    </message>
    <message>
        <source>Could not write Claude Code's settings. Open Terminal, run `claude` once and pick a theme.</source>
        <translation>Не удалось записать настройки Claude Code. Откройте терминал, один раз запустите `claude` и выберите тему.</translation>
    </message>
    <message>
        <source>Claude Code is ready for work.</source>
        <translation>Claude Code готов к работе.</translation>
    </message>
    <message>
        <source>Git will be created in “%@” when work starts there.</source>
        <translation>Git будет создан в «%@», когда там начнётся работа.</translation>
    </message>
    <message>
        <source>Could not record the answer.</source>
        <translation>Не удалось записать ответ.</translation>
    </message>
    <message>
        <source>There are uncommitted changes in this folder, and I could not read them. Nothing was committed.</source>
        <translation>В этой папке есть незакоммиченные изменения, и я не смог их прочитать. Ничего не закоммичено.</translation>
    </message>
    <message>
        <source>The folder has uncommitted changes. Nothing was committed — choose what to do with them.</source>
        <translation>В папке есть незакоммиченные изменения. Ничего не закоммичено — выберите, что с ними делать.</translation>
    </message>
    <message>
        <source>The folder is clean — sending your message.</source>
        <translation>Папка чистая — отправляю ваше сообщение.</translation>
    </message>
    <message>
        <source>“%@” starts as soon as the folder has no uncommitted changes.</source>
        <translation>«%@» начнётся, как только в папке не останется незакоммиченных изменений.</translation>
    </message>
    <message>
        <source>The folder is clean — starting “%@”.</source>
        <translation>Папка чистая — запускаю «%@».</translation>
    </message>
    <message>
        <source>Could not write Claude Code's settings. Open a terminal, run `claude` once and answer Yes to the API key.</source>
        <translation>Не удалось записать настройки Claude Code. Откройте терминал, один раз запустите `claude` и ответьте «Yes» насчёт API-ключа.</translation>
    </message>
    <message>
        <source>Claude Code may now use the API key in its environment.</source>
        <translation>Теперь Claude Code может использовать API-ключ из своего окружения.</translation>
    </message>
</context>
</TS>
