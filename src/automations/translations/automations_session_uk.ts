<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Could not make the automation's own folder in %@.</source>
        <translation>Не вдалося створити власну папку автоматизації в %@.</translation>
    </message>
    <message>
        <source>A newer run of «%@» is working in its folder now. Send this again once it has finished.</source>
        <translation>Новіший запуск «%@» зараз працює в її папці. Надішліть це знову, коли він закінчить.</translation>
    </message>
    <message>
        <source>It could not start: its folder has no git.</source>
        <translation>Не вдалося запуститися: у його папці немає git.</translation>
    </message>
    <message>
        <source>It could not start: its folder has uncommitted changes.</source>
        <translation>Не вдалося запуститися: у його папці є незбережені в коміті зміни.</translation>
    </message>
    <message>
        <source>It could not start: the project's MCP servers have not been allowed or refused yet.</source>
        <translation>Не вдалося запуститися: MCP-сервери проєкту ще не дозволено і не відхилено.</translation>
    </message>
    <message>
        <source>It could not start: the folder is too big for a checkpoint.</source>
        <translation>Не вдалося запуститися: папка завелика для контрольної точки.</translation>
    </message>
    <message>
        <source>This run has no copy to work in.</source>
        <translation>У цього запуску немає копії, у якій можна працювати.</translation>
    </message>
    <message>
        <source>This run's folder is gone, so there is nowhere to continue it. Start the automation again for a fresh run.</source>
        <translation>Папки цього запуску більше немає, тож продовжити його ніде. Запустіть автоматизацію знову, щоб почати новий запуск.</translation>
    </message>
    <message>
        <source>This run's copy has already been cleaned up, so there is nowhere to continue it. Start the automation again for a fresh run.</source>
        <translation>Копію цього запуску вже прибрано, тож продовжити його ніде. Запустіть автоматизацію знову, щоб почати новий запуск.</translation>
    </message>
    <message>
        <source>Its copy is being merged or cleaned up right now. Send again in a moment.</source>
        <translation>Його копію саме зараз зливають або прибирають. Надішліть ще раз за мить.</translation>
    </message>
</context>
</TS>
