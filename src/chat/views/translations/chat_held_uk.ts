<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>in git</source>
        <translation>у git</translation>
    </message>
    <message>
        <source>Git already tracks this file</source>
        <translation>Git уже відстежує цей файл</translation>
    </message>
    <message>
        <source>Leaving them out changes nothing in the project: git just stops offering them for commits here.</source>
        <translation>Якщо їх залишити поза контрольними точками, у проєкті нічого не зміниться: git просто перестане пропонувати їх для комітів тут.</translation>
    </message>
    <message>
        <source>Leave out of the checkpoint and send</source>
        <translation>Не брати в контрольну точку й надіслати</translation>
    </message>
    <message>
        <source>The rule goes into git’s local exclude list for this folder, not into your files. The files stay where they are.</source>
        <translation>Правило потрапить до локального списку винятків git для цієї теки, а не у ваші файли. Файли залишаться там, де є.</translation>
    </message>
    <message>
        <source>Add to .gitignore and send</source>
        <translation>Додати до .gitignore і надіслати</translation>
    </message>
    <message>
        <source>The same rule in the project’s .gitignore. That file is yours, so it will show up as a change.</source>
        <translation>Те саме правило в .gitignore проєкту. Цей файл ваш, тож він з’явиться як зміна.</translation>
    </message>
    <message>
        <source>Show fewer</source>
        <translation>Показати менше</translation>
    </message>
    <message>
        <source>This project brings its own MCP servers. Claude asks whether to enable them before it starts, and in the background nobody can answer. An MCP server can run code, so it is your call.</source>
        <translation>Цей проєкт має власні MCP-сервери. Claude питає, чи вмикати їх, перш ніж почати, а у фоні відповісти нікому. MCP-сервер може виконувати код, тож вирішувати вам.</translation>
    </message>
    <message>
        <source>Send without them</source>
        <translation>Надіслати без них</translation>
    </message>
    <message>
        <source>Enable and send</source>
        <translation>Увімкнути й надіслати</translation>
    </message>
    <message>
        <source>Explain what happened</source>
        <translation>Пояснити, що сталося</translation>
    </message>
    <message>
        <source>Working out what happened…</source>
        <translation>З’ясовую, що сталося…</translation>
    </message>
    <message>
        <source>Explained</source>
        <translation>Пояснено</translation>
    </message>
    <message>
        <source>for %@</source>
        <translation>для %@</translation>
    </message>
    <message>
        <source>Hide the explanation</source>
        <translation>Сховати пояснення</translation>
    </message>
    <message>
        <source>Show the explanation</source>
        <translation>Показати пояснення</translation>
    </message>
    <message>
        <source>Step by step</source>
        <translation>Крок за кроком</translation>
    </message>
    <message>
        <source>This result has changed since the explanation was written.</source>
        <translation>Цей результат змінився відтоді, як написали пояснення.</translation>
    </message>
    <message>
        <source>Go through it step by step</source>
        <translation>Пройти крок за кроком</translation>
    </message>
    <message>
        <source>Going through it…</source>
        <translation>Проходжу крок за кроком…</translation>
    </message>
    <message>
        <source>Explain again</source>
        <translation>Пояснити ще раз</translation>
    </message>
    <message>
        <source>Explaining again…</source>
        <translation>Пояснюю ще раз…</translation>
    </message>
    <message>
        <source>Ask again — after editing your background in Settings, or when this result has moved on.</source>
        <translation>Запитати ще раз — після зміни вашого досвіду в Налаштуваннях або коли цей результат пішов далі.</translation>
    </message>
    <message>
        <source>With these files the checkpoint would take %1$@, over its %2$@ limit. They are where you left them, and nothing was changed.</source>
        <translation>З цими файлами контрольна точка займе %1$@, понад її ліміт %2$@. Вони там, де ви їх залишили, і нічого не змінено.</translation>
    </message>
    <message>
        <source>A file here is bigger than a checkpoint takes in one piece (%@). It is where you left it, and nothing was changed.</source>
        <translation>Тут є файл, більший, ніж контрольна точка бере за раз (%@). Він там, де ви його залишили, і нічого не змінено.</translation>
    </message>
    <message>
        <source>Git already tracks the files marked “in git”, and a rule cannot leave them out. Commit them yourself or move them out of the folder.</source>
        <translation>Git уже відстежує файли з позначкою «у git», і правило не може їх виключити. Закомітьте їх самі або перенесіть із теки.</translation>
    </message>
    <message>
        <source>Even with the rest left out, the checkpoint would still be too big.</source>
        <translation>Навіть без решти контрольна точка все одно буде завеликою.</translation>
    </message>
    <message>
        <source>There are more big files. The rest will be listed after these.</source>
        <translation>Є ще великі файли. Решту буде показано після цих.</translation>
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
