<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Claude Code can now work in “%@”.</source>
        <translation>Claude Code тепер може працювати в «%@».</translation>
    </message>
    <message>
        <source>Claude Code can now work in the folders it asked about.</source>
        <translation>Claude Code тепер може працювати в папках, про які питав.</translation>
    </message>
    <message>
        <source>Could not write the trust setting. Open a terminal in the folder and run `claude` once.</source>
        <translation>Не вдалося записати налаштування довіри. Відкрийте термінал у папці й один раз запустіть `claude`.</translation>
    </message>
    <message>
        <source>Could not write Claude Code's settings. Open Terminal, run `claude` once and pick a theme.</source>
        <translation>Не вдалося записати налаштування Claude Code. Відкрийте термінал, один раз запустіть `claude` і виберіть тему.</translation>
    </message>
    <message>
        <source>Claude Code is ready for work.</source>
        <translation>Claude Code готовий до роботи.</translation>
    </message>
    <message>
        <source>Git will be created in “%@” when work starts there.</source>
        <translation>Git буде створено в «%@», коли там почнеться робота.</translation>
    </message>
    <message>
        <source>Could not record the answer.</source>
        <translation>Не вдалося записати відповідь.</translation>
    </message>
    <message>
        <source>There are uncommitted changes in this folder, and I could not read them. Nothing was committed.</source>
        <translation>У цій папці є незакомічені зміни, і я не зміг їх прочитати. Нічого не закомічено.</translation>
    </message>
    <message>
        <source>The folder has uncommitted changes. Nothing was committed — choose what to do with them.</source>
        <translation>У папці є незакомічені зміни. Нічого не закомічено — виберіть, що з ними робити.</translation>
    </message>
    <message>
        <source>The folder is clean — sending your message.</source>
        <translation>Папка чиста — надсилаю ваше повідомлення.</translation>
    </message>
    <message>
        <source>“%@” starts as soon as the folder has no uncommitted changes.</source>
        <translation>«%@» почнеться, щойно в папці не залишиться незакомічених змін.</translation>
    </message>
    <message>
        <source>The folder is clean — starting “%@”.</source>
        <translation>Папка чиста — запускаю «%@».</translation>
    </message>
    <message>
        <source>Could not write Claude Code's settings. Open a terminal, run `claude` once and answer Yes to the API key.</source>
        <translation>Не вдалося записати налаштування Claude Code. Відкрийте термінал, один раз запустіть `claude` і дайте відповідь «Yes» щодо API-ключа.</translation>
    </message>
    <message>
        <source>Claude Code may now use the API key in its environment.</source>
        <translation>Тепер Claude Code може використовувати API-ключ зі свого середовища.</translation>
    </message>
</context>
</TS>
