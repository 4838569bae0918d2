<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Another Corvathane run is working in this project. Wait for it to finish, or stop it, and send again.</source>
        <translation>В этом проекте работает другой запуск Corvathane. Дождитесь, пока он закончит, или остановите его и отправьте снова.</translation>
    </message>
    <message>
        <source>Choose a primary project folder before sending.</source>
        <translation>Перед отправкой выберите основную папку проекта.</translation>
    </message>
    <message>
        <source>Could not prepare the project context.</source>
        <translation>Не удалось подготовить контекст проекта.</translation>
    </message>
    <message>
        <source>“%@” is still working in this project. It may be waiting on you rather than finished, so nothing was stopped.</source>
        <translation>«%@» ещё работает в этом проекте. Возможно, он ждёт вас, а не закончил, поэтому ничего не остановлено.</translation>
    </message>
    <message>
        <source>Could not sign for this folder, so nothing was sent.</source>
        <translation>Не удалось подписать эту папку, поэтому ничего не отправлено.</translation>
    </message>
    <message>
        <source>Could not set the mode for this run, so nothing was sent. Check that the run folder is writable.</source>
        <translation>Не удалось задать режим этого запуска, поэтому ничего не отправлено. Проверьте, что в папку запуска можно писать.</translation>
    </message>
    <message>
        <source>The message was not delivered.</source>
        <translation>Сообщение не доставлено.</translation>
    </message>
    <message>
        <source>Claude Code no longer keeps this conversation, so it cannot be continued. Start a new chat — everything here stays.</source>
        <translation>Claude Code больше не хранит этот разговор, поэтому его не продолжить. Начните новый чат — всё здесь останется.</translation>
    </message>
    <message>
        <source>Corvathane could not resume this conversation. Your history is intact.</source>
        <translation>Corvathane не смог продолжить этот разговор. Ваша история цела.</translation>
    </message>
    <message>
        <source>This older chat has no resume id. Start a new chat to continue.</source>
        <translation>У этого более старого чата нет идентификатора для продолжения. Начните новый чат, чтобы продолжить.</translation>
    </message>
    <message>
        <source>Claude Code has not been trusted with this folder.</source>
        <translation>Claude Code ещё не получил доверия к этой папке.</translation>
    </message>
    <message>
        <source>Claude Code has not been set up on this Mac yet.</source>
        <translation>Claude Code ещё не настроен на этом компьютере.</translation>
    </message>
    <message>
        <source>There is no git here, so a run would have no way back and nothing to show a review.</source>
        <translation>Здесь нет git, поэтому у запуска не будет пути назад и нечего будет показать на проверку.</translation>
    </message>
    <message>
        <source>Claude Code asked something on its own screen while starting, and it was not answered in time. Send the message again and the question will be here.</source>
        <translation>Claude Code при запуске что-то спросил на своём экране, и ответа вовремя не было. Отправьте сообщение снова — и вопрос появится здесь.</translation>
    </message>
    <message>
        <source>Corvathane did not start.</source>
        <translation>Corvathane не запустился.</translation>
    </message>
    <message>
        <source>This project brings MCP servers Claude has to ask about. Answer under the message.</source>
        <translation>Этот проект приносит MCP-серверы, о которых Claude должен спросить. Ответьте под сообщением.</translation>
    </message>
    <message>
        <source>Could not read which MCP servers this project brings, so none were enabled. You can start without them.</source>
        <translation>Не удалось прочитать, какие MCP-серверы есть у этого проекта, поэтому ни один не включён. Можно начать без них.</translation>
    </message>
    <message>
        <source>The checkpoint would be too big, and I could not read which files make it so. Nothing was changed.</source>
        <translation>Контрольная точка была бы слишком большой, и я не смог прочитать, какие файлы её такой делают. Ничего не изменено.</translation>
    </message>
    <message>
        <source>A few big files would not fit in the checkpoint. Nothing was changed — choose what to do with them.</source>
        <translation>Несколько больших файлов не поместились бы в контрольную точку. Ничего не изменено — выберите, что с ними сделать.</translation>
    </message>
    <message>
        <source>The checkpoint would be too big because of files git already tracks. Nothing was changed.</source>
        <translation>Контрольная точка была бы слишком большой из-за файлов, которые git уже отслеживает. Ничего не изменено.</translation>
    </message>
    <message>
        <source>Taken back — it never reached the agent.</source>
        <translation>Забрано обратно — до агента оно не дошло.</translation>
    </message>
    <message>
        <source>It had already been read. Your next message will say it replaces this one.</source>
        <translation>Его уже прочитали. Ваше следующее сообщение скажет, что заменяет это.</translation>
    </message>
    <message>
        <source>Claude answered this one — you asked it to, because Codex had no window left.</source>
        <translation>На это ответил Claude — вы попросили, потому что у Codex не осталось окна.</translation>
    </message>
    <message>
        <source>Pausing after the current step</source>
        <translation>Ставлю на паузу после текущего шага</translation>
    </message>
    <message>
        <source>The task is paused — it stops after the current step.</source>
        <translation>Задача поставлена на паузу — она остановится после текущего шага.</translation>
    </message>
    <message>
        <source>That worker is no longer waiting for an answer — the question is gone.</source>
        <translation>Этот исполнитель больше не ждёт ответа — вопрос исчез.</translation>
    </message>
    <message>
        <source>Could not answer Claude.</source>
        <translation>Не удалось ответить Claude.</translation>
    </message>
    <message>
        <source>Could not record the answer.</source>
        <translation>Не удалось записать ответ.</translation>
    </message>
    <message>
        <source>Could not write the rule. Nothing was changed.</source>
        <translation>Не удалось записать правило. Ничего не изменено.</translation>
    </message>
    <message>
        <source>Added to .gitignore — sending your message.</source>
        <translation>Добавлено в .gitignore — отправляю ваше сообщение.</translation>
    </message>
    <message>
        <source>Left out of checkpoints — sending your message.</source>
        <translation>Исключено из контрольных точек — отправляю ваше сообщение.</translation>
    </message>
    <message numerus="yes">
        <source>and %lld more</source>
        <translation>
            <numerusform>и ещё %lld</numerusform>
            <numerusform>и ещё %lld</numerusform>
            <numerusform>и ещё %lld</numerusform>
        </translation>
    </message>
    <message>
        <source>Claude Code could not be started again to use the key. Stop its answer and send this again.</source>
        <translation>Не удалось перезапустить Claude Code, чтобы он использовал ключ. Остановите его ответ и отправьте это ещё раз.</translation>
    </message>
    <message>
        <source>Claude Code could not be started again to use the key: %@</source>
        <translation>Не удалось перезапустить Claude Code, чтобы он использовал ключ: %@</translation>
    </message>
</context>
</TS>
