<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Added</source>
        <translation>Додано</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>Видалено</translation>
    </message>
    <message>
        <source>Renamed</source>
        <translation>Перейменовано</translation>
    </message>
    <message>
        <source>Changed</source>
        <translation>Змінено</translation>
    </message>
    <message>
        <source>New, not tracked by git yet</source>
        <translation>Новий, git його ще не відстежує</translation>
    </message>
    <message>
        <source>Unresolved merge conflict</source>
        <translation>Невирішений конфлікт злиття</translation>
    </message>
    <message>
        <source>Show fewer</source>
        <translation>Показати менше</translation>
    </message>
    <message>
        <source>Watching the folder</source>
        <translation>Стежу за папкою</translation>
    </message>
    <message>
        <source>Earlier messages that stopped here go out too, in the order you wrote them.</source>
        <translation>Раніші повідомлення, що зупинилися тут, теж підуть — у тому порядку, в якому ви їх написали.</translation>
    </message>
    <message>
        <source>Start, leave my changes</source>
        <translation>Почати, не чіпати мої зміни</translation>
    </message>
    <message>
        <source>Your files and what you staged stay exactly as they are. A snapshot is kept to restore them from, and review counts only what the run changes.</source>
        <translation>Ваші файли й те, що ви додали до індексу, лишаються точно такими, як є. Зберігається знімок, з якого їх можна відновити, а перевірка враховує лише те, що змінить запуск.</translation>
    </message>
    <message>
        <source>Commit as me…</source>
        <translation>Закомітити від мого імені…</translation>
    </message>
    <message>
        <source>Make the first commit…</source>
        <translation>Зробити перший коміт…</translation>
    </message>
    <message>
        <source>This repository has no commits yet, so a run has nothing to measure its work against. The first commit is yours.</source>
        <translation>У цьому репозиторії ще немає жодного коміту, тож запускові нема з чим порівнювати свою роботу. Перший коміт — за вами.</translation>
    </message>
    <message>
        <source>Make it here, or in your own tool: the message goes out once there is a commit.</source>
        <translation>Зробіть його тут або у своєму інструменті: повідомлення піде, щойно з’явиться коміт.</translation>
    </message>
    <message>
        <source>This folder has uncommitted changes. They are as you left them, and nothing was committed.</source>
        <translation>У цій папці є незакомічені зміни. Вони такі, як ви їх залишили, і нічого не закомічено.</translation>
    </message>
    <message>
        <source>Pick an option, or commit or stash them yourself. The message goes out once the folder is clean.</source>
        <translation>Виберіть варіант або самі закомітьте чи відкладіть їх у stash. Повідомлення піде, щойно папка стане чистою.</translation>
    </message>
    <message>
        <source>“%@” did not start: the folder has uncommitted changes. Nothing was committed.</source>
        <translation>«%@» не почалося: у папці є незакомічені зміни. Нічого не закомічено.</translation>
    </message>
    <message>
        <source>I’ll sort it out — start when it’s clean</source>
        <translation>Я розберуся — почати, коли папка стане чистою</translation>
    </message>
    <message>
        <source>“%@” did not start: the project brings MCP servers Claude has to ask about, and an MCP server can run code.</source>
        <translation>«%@» не почалося: проєкт має власні MCP-сервери, про які Claude мусить спитати, а MCP-сервер може виконувати код.</translation>
    </message>
    <message>
        <source>Enable them and start</source>
        <translation>Увімкнути їх і почати</translation>
    </message>
    <message>
        <source>Start without them</source>
        <translation>Почати без них</translation>
    </message>
    <message>
        <source>Could not read which MCP servers these are, so they cannot be enabled.</source>
        <translation>Не вдалося прочитати, що це за MCP-сервери, тож увімкнути їх не можна.</translation>
    </message>
    <message numerus="yes">
        <source>and %lld more</source>
        <translation>
            <numerusform>і ще %lld</numerusform>
            <numerusform>і ще %lld</numerusform>
            <numerusform>і ще %lld</numerusform>
        </translation>
    </message>
</context>
</TS>
