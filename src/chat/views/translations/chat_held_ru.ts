<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>in git</source>
        <translation>в git</translation>
    </message>
    <message>
        <source>Git already tracks this file</source>
        <translation>Git уже отслеживает этот файл</translation>
    </message>
    <message>
        <source>Leaving them out changes nothing in the project: git just stops offering them for commits here.</source>
        <translation>Если оставить их вне контрольных точек, в проекте ничего не изменится: git просто перестанет предлагать их для коммитов здесь.</translation>
    </message>
    <message>
        <source>Leave out of the checkpoint and send</source>
        <translation>Не брать в контрольную точку и отправить</translation>
    </message>
    <message>
        <source>The rule goes into git’s local exclude list for this folder, not into your files. The files stay where they are.</source>
        <translation>Правило попадёт в локальный список исключений git для этой папки, а не в ваши файлы. Файлы останутся на месте.</translation>
    </message>
    <message>
        <source>Add to .gitignore and send</source>
        <translation>Добавить в .gitignore и отправить</translation>
    </message>
    <message>
        <source>The same rule in the project’s .gitignore. That file is yours, so it will show up as a change.</source>
        <translation>То же правило в .gitignore проекта. Этот файл ваш, поэтому он появится как изменение.</translation>
    </message>
    <message>
        <source>Show fewer</source>
        <translation>Показать меньше</translation>
    </message>
    <message>
        <source>This project brings its own MCP servers. Claude asks whether to enable them before it starts, and in the background nobody can answer. An MCP server can run code, so it is your call.</source>
        <translation>В этом проекте свои MCP-серверы. Claude спрашивает, включать ли их, прежде чем начать, а в фоне ответить некому. MCP-сервер может выполнять код, так что решать вам.</translation>
    </message>
    <message>
        <source>Send without them</source>
        <translation>Отправить без них</translation>
    </message>
    <message>
        <source>Enable and send</source>
        <translation>Включить и отправить</translation>
    </message>
    <message>
        <source>Explain what happened</source>
        <translation>Объяснить, что произошло</translation>
    </message>
    <message>
        <source>Working out what happened…</source>
        <translation>Выясняю, что произошло…</translation>
    </message>
    <message>
        <source>Explained</source>
        <translation>Объяснено</translation>
    </message>
    <message>
        <source>for %@</source>
        <translation>для %@</translation>
    </message>
    <message>
        <source>Hide the explanation</source>
        <translation>Скрыть объяснение</translation>
    </message>
    <message>
        <source>Show the explanation</source>
        <translation>Показать объяснение</translation>
    </message>
    <message>
        <source>Step by step</source>
        <translation>Шаг за шагом</translation>
    </message>
    <message>
        <source>This result has changed since the explanation was written.</source>
        <translation>Этот результат изменился с тех пор, как было написано объяснение.</translation>
    </message>
    <message>
        <source>Go through it step by step</source>
        <translation>Пройти шаг за шагом</translation>
    </message>
    <message>
        <source>Going through it…</source>
        <translation>Прохожу шаг за шагом…</translation>
    </message>
    <message>
        <source>Explain again</source>
        <translation>Объяснить ещё раз</translation>
    </message>
    <message>
        <source>Explaining again…</source>
        <translation>Объясняю ещё раз…</translation>
    </message>
    <message>
        <source>Ask again — after editing your background in Settings, or when this result has moved on.</source>
        <translation>Спросить ещё раз — после изменения вашего опыта в Настройках или когда этот результат ушёл дальше.</translation>
    </message>
    <message>
        <source>With these files the checkpoint would take %1$@, over its %2$@ limit. They are where you left them, and nothing was changed.</source>
        <translation>С этими файлами контрольная точка займёт %1$@, больше её лимита %2$@. Они там, где вы их оставили, и ничего не изменено.</translation>
    </message>
    <message>
        <source>A file here is bigger than a checkpoint takes in one piece (%@). It is where you left it, and nothing was changed.</source>
        <translation>Здесь есть файл больше, чем контрольная точка берёт за раз (%@). Он там, где вы его оставили, и ничего не изменено.</translation>
    </message>
    <message>
        <source>Git already tracks the files marked “in git”, and a rule cannot leave them out. Commit them yourself or move them out of the folder.</source>
        <translation>Git уже отслеживает файлы с пометкой «в git», и правило не может их исключить. Закоммитьте их сами или перенесите из папки.</translation>
    </message>
    <message>
        <source>Even with the rest left out, the checkpoint would still be too big.</source>
        <translation>Даже без остальных контрольная точка всё равно будет слишком большой.</translation>
    </message>
    <message>
        <source>There are more big files. The rest will be listed after these.</source>
        <translation>Есть ещё большие файлы. Остальные будут показаны после этих.</translation>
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
