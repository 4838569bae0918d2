<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>The call to Codex failed.</source>
        <translation>Обращение к Codex не удалось.</translation>
    </message>
    <message>
        <source>Codex printed its usage instead of an answer.</source>
        <translation>Codex показал справку о запуске вместо ответа.</translation>
    </message>
    <message>
        <source>It answered with nothing.</source>
        <translation>Ответ пустой.</translation>
    </message>
    <message>
        <source>Started in the background — its answer does not come back here.</source>
        <translation>Запущено в фоне — его ответ сюда не вернётся.</translation>
    </message>
    <message>
        <source>A permission was refused.</source>
        <translation>В разрешении отказано.</translation>
    </message>
    <message>
        <source>He hit the limit on steps for one answer and stopped there.</source>
        <translation>Он достиг предела шагов для одного ответа и на этом остановился.</translation>
    </message>
    <message>
        <source>The session failed part-way through.</source>
        <translation>Сессия сорвалась на полпути.</translation>
    </message>
    <message>
        <source>The session ended without an answer.</source>
        <translation>Сессия завершилась без ответа.</translation>
    </message>
    <message>
        <source>Claude Code has not been trusted with “%@” yet.</source>
        <translation>Claude Code ещё не доверяет «%@».</translation>
    </message>
    <message>
        <source>reads %@</source>
        <translation>читает %@</translation>
    </message>
    <message>
        <source>edits %@</source>
        <translation>редактирует %@</translation>
    </message>
    <message>
        <source>searches the code</source>
        <translation>ищет в коде</translation>
    </message>
    <message>
        <source>described %@</source>
        <translation>выполняет: %@</translation>
    </message>
    <message>
        <source>runs %@</source>
        <translation>запускает %@</translation>
    </message>
    <message>
        <source>started a sub-agent</source>
        <translation>запустил вспомогательного агента</translation>
    </message>
    <message>
        <source>applies %@</source>
        <translation>применяет %@</translation>
    </message>
    <message>
        <source>reads documentation</source>
        <translation>читает документацию</translation>
    </message>
    <message>
        <source>plans the next step</source>
        <translation>планирует следующий шаг</translation>
    </message>
    <message>
        <source>starts planning</source>
        <translation>приступает к планированию</translation>
    </message>
    <message>
        <source>reads the output of a background task</source>
        <translation>читает вывод фоновой задачи</translation>
    </message>
    <message>
        <source>asks you: %@</source>
        <translation>спрашивает вас: %@</translation>
    </message>
    <message>
        <source>asks you a question</source>
        <translation>задаёт вам вопрос</translation>
    </message>
    <message>
        <source>uses %@</source>
        <translation>использует %@</translation>
    </message>
    <message>
        <source>drives the app on a device</source>
        <translation>управляет приложением на устройстве</translation>
    </message>
    <message>
        <source>drives the browser</source>
        <translation>управляет браузером</translation>
    </message>
    <message>
        <source>generates an image</source>
        <translation>создаёт изображение</translation>
    </message>
    <message>
        <source>deploys</source>
        <translation>развёртывает</translation>
    </message>
    <message>
        <source>works with %@</source>
        <translation>работает с %@</translation>
    </message>
    <message>
        <source>asks %@</source>
        <translation>спрашивает %@</translation>
    </message>
    <message>
        <source>working</source>
        <translation>работает</translation>
    </message>
    <message>
        <source>Codex could not be started.</source>
        <translation>Не удалось запустить Codex.</translation>
    </message>
    <message>
        <source>Stopped. The thread is intact — carry on when you want.</source>
        <translation>Остановлено. Разговор цел — продолжайте, когда захотите.</translation>
    </message>
    <message>
        <source>Codex ran past half an hour on one message and was stopped. The thread is intact — ask again.</source>
        <translation>Codex работал над одним сообщением больше получаса, и его остановили. Разговор цел — спросите ещё раз.</translation>
    </message>
    <message>
        <source>Codex stopped without answering (exit %lld).</source>
        <translation>Codex завершился без ответа (код выхода %lld).</translation>
    </message>
    <message>
        <source>Codex refused the turn — it has no quota left.</source>
        <translation>Codex отказался отвечать — его лимит исчерпан.</translation>
    </message>
    <message>
        <source>Codex has used %@%% of its week.</source>
        <translation>Codex использовал %@%% своего недельного лимита.</translation>
    </message>
    <message>
        <source>Codex has used %@%% of its week and comes back %@.</source>
        <translation>Codex использовал %@%% своего недельного лимита и вернётся %@.</translation>
    </message>
    <message>
        <source>Codex refused the turn — out of quota. Claude answered this one.</source>
        <translation>Codex отказался отвечать — лимит исчерпан. На это сообщение ответил Claude.</translation>
    </message>
    <message>
        <source>Codex has used %@%% of its week — Claude answered this one.</source>
        <translation>Codex использовал %@%% своего недельного лимита — на это сообщение ответил Claude.</translation>
    </message>
    <message>
        <source>Codex has used %@%% of its week and resets %@ — Claude answered this one.</source>
        <translation>Codex использовал %@%% своего недельного лимита, лимит обновится %@ — на это сообщение ответил Claude.</translation>
    </message>
</context>
</TS>
