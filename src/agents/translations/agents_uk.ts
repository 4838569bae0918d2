<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>The call to Codex failed.</source>
        <translation>Звернення до Codex не вдалося.</translation>
    </message>
    <message>
        <source>Codex printed its usage instead of an answer.</source>
        <translation>Codex показав довідку про запуск замість відповіді.</translation>
    </message>
    <message>
        <source>It answered with nothing.</source>
        <translation>Відповідь порожня.</translation>
    </message>
    <message>
        <source>Started in the background — its answer does not come back here.</source>
        <translation>Запущено у фоні — його відповідь сюди не повернеться.</translation>
    </message>
    <message>
        <source>A permission was refused.</source>
        <translation>У дозволі відмовлено.</translation>
    </message>
    <message>
        <source>He hit the limit on steps for one answer and stopped there.</source>
        <translation>Він досяг межі кроків для однієї відповіді й на цьому зупинився.</translation>
    </message>
    <message>
        <source>The session failed part-way through.</source>
        <translation>Сесія зірвалася на півдорозі.</translation>
    </message>
    <message>
        <source>The session ended without an answer.</source>
        <translation>Сесія завершилася без відповіді.</translation>
    </message>
    <message>
        <source>Claude Code has not been trusted with “%@” yet.</source>
        <translation>Claude Code ще не довіряє «%@».</translation>
    </message>
    <message>
        <source>reads %@</source>
        <translation>читає %@</translation>
    </message>
    <message>
        <source>edits %@</source>
        <translation>редагує %@</translation>
    </message>
    <message>
        <source>searches the code</source>
        <translation>шукає в коді</translation>
    </message>
    <message>
        <source>described %@</source>
        <translation>виконує: %@</translation>
    </message>
    <message>
        <source>runs %@</source>
        <translation>запускає %@</translation>
    </message>
    <message>
        <source>started a sub-agent</source>
        <translation>запустив допоміжного агента</translation>
    </message>
    <message>
        <source>applies %@</source>
        <translation>застосовує %@</translation>
    </message>
    <message>
        <source>reads documentation</source>
        <translation>читає документацію</translation>
    </message>
    <message>
        <source>plans the next step</source>
        <translation>планує наступний крок</translation>
    </message>
    <message>
        <source>starts planning</source>
        <translation>береться планувати</translation>
    </message>
    <message>
        <source>reads the output of a background task</source>
        <translation>читає вивід фонового завдання</translation>
    </message>
    <message>
        <source>asks you: %@</source>
        <translation>питає вас: %@</translation>
    </message>
    <message>
        <source>asks you a question</source>
        <translation>ставить вам запитання</translation>
    </message>
    <message>
        <source>uses %@</source>
        <translation>користується %@</translation>
    </message>
    <message>
        <source>drives the app on a device</source>
        <translation>керує застосунком на пристрої</translation>
    </message>
    <message>
        <source>drives the browser</source>
        <translation>керує браузером</translation>
    </message>
    <message>
        <source>generates an image</source>
        <translation>створює зображення</translation>
    </message>
    <message>
        <source>deploys</source>
        <translation>розгортає</translation>
    </message>
    <message>
        <source>works with %@</source>
        <translation>працює з %@</translation>
    </message>
    <message>
        <source>asks %@</source>
        <translation>питає %@</translation>
    </message>
    <message>
        <source>working</source>
        <translation>працює</translation>
    </message>
    <message>
        <source>Codex could not be started.</source>
        <translation>Не вдалося запустити Codex.</translation>
    </message>
    <message>
        <source>Stopped. The thread is intact — carry on when you want.</source>
        <translation>Зупинено. Розмова ціла — продовжуйте, коли захочете.</translation>
    </message>
    <message>
        <source>Codex ran past half an hour on one message and was stopped. The thread is intact — ask again.</source>
        <translation>Codex працював над одним повідомленням понад пів години, і його зупинено. Розмова ціла — запитайте ще раз.</translation>
    </message>
    <message>
        <source>Codex stopped without answering (exit %lld).</source>
        <translation>Codex завершився без відповіді (код виходу %lld).</translation>
    </message>
    <message>
        <source>Codex refused the turn — it has no quota left.</source>
        <translation>Codex відмовився відповідати — його ліміт вичерпано.</translation>
    </message>
    <message>
        <source>Codex has used %@%% of its week.</source>
        <translation>Codex використав %@%% свого тижневого ліміту.</translation>
    </message>
    <message>
        <source>Codex has used %@%% of its week and comes back %@.</source>
        <translation>Codex використав %@%% свого тижневого ліміту й повернеться %@.</translation>
    </message>
    <message>
        <source>Codex refused the turn — out of quota. Claude answered this one.</source>
        <translation>Codex відмовився відповідати — ліміт вичерпано. На це повідомлення відповів Claude.</translation>
    </message>
    <message>
        <source>Codex has used %@%% of its week — Claude answered this one.</source>
        <translation>Codex використав %@%% свого тижневого ліміту — на це повідомлення відповів Claude.</translation>
    </message>
    <message>
        <source>Codex has used %@%% of its week and resets %@ — Claude answered this one.</source>
        <translation>Codex використав %@%% свого тижневого ліміту, ліміт оновиться %@ — на це повідомлення відповів Claude.</translation>
    </message>
</context>
</TS>
