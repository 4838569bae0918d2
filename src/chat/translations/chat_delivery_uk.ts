<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Another Corvathane run is working in this project. Wait for it to finish, or stop it, and send again.</source>
        <translation>У цьому проєкті працює інший запуск Corvathane. Дочекайтеся, поки він закінчить, або зупиніть його й надішліть знову.</translation>
    </message>
    <message>
        <source>Choose a primary project folder before sending.</source>
        <translation>Перед надсиланням виберіть основну папку проєкту.</translation>
    </message>
    <message>
        <source>Could not prepare the project context.</source>
        <translation>Не вдалося підготувати контекст проєкту.</translation>
    </message>
    <message>
        <source>“%@” is still working in this project. It may be waiting on you rather than finished, so nothing was stopped.</source>
        <translation>«%@» ще працює в цьому проєкті. Можливо, він чекає на вас, а не закінчив, тож нічого не зупинено.</translation>
    </message>
    <message>
        <source>Could not sign for this folder, so nothing was sent.</source>
        <translation>Не вдалося підписати цю папку, тож нічого не надіслано.</translation>
    </message>
    <message>
        <source>Could not set the mode for this run, so nothing was sent. Check that the run folder is writable.</source>
        <translation>Не вдалося задати режим цього запуску, тож нічого не надіслано. Перевірте, що в папку запуску можна писати.</translation>
    </message>
    <message>
        <source>The message was not delivered.</source>
        <translation>Повідомлення не доставлено.</translation>
    </message>
    <message>
        <source>Claude Code no longer keeps this conversation, so it cannot be continued. Start a new chat — everything here stays.</source>
        <translation>Claude Code більше не зберігає цю розмову, тож її не продовжити. Почніть новий чат — усе тут залишиться.</translation>
    </message>
    <message>
        <source>Corvathane could not resume this conversation. Your history is intact.</source>
        <translation>Corvathane не зміг продовжити цю розмову. Ваша історія ціла.</translation>
    </message>
    <message>
        <source>This older chat has no resume id. Start a new chat to continue.</source>
        <translation>Цей старіший чат не має ідентифікатора для продовження. Почніть новий чат, щоб продовжити.</translation>
    </message>
    <message>
        <source>Claude Code has not been trusted with this folder.</source>
        <translation>Claude Code ще не отримав довіри до цієї папки.</translation>
    </message>
    <message>
        <source>Claude Code has not been set up on this Mac yet.</source>
        <translation>Claude Code ще не налаштовано на цьому комп’ютері.</translation>
    </message>
    <message>
        <source>There is no git here, so a run would have no way back and nothing to show a review.</source>
        <translation>Тут немає git, тож запуск не матиме шляху назад і нічого не покаже на перевірку.</translation>
    </message>
    <message>
        <source>Claude Code asked something on its own screen while starting, and it was not answered in time. Send the message again and the question will be here.</source>
        <translation>Claude Code під час запуску щось запитав на своєму екрані, і відповіді вчасно не було. Надішліть повідомлення знову — і питання з’явиться тут.</translation>
    </message>
    <message>
        <source>Corvathane did not start.</source>
        <translation>Corvathane не запустився.</translation>
    </message>
    <message>
        <source>This project brings MCP servers Claude has to ask about. Answer under the message.</source>
        <translation>Цей проєкт приносить MCP-сервери, про які Claude має запитати. Дайте відповідь під повідомленням.</translation>
    </message>
    <message>
        <source>Could not read which MCP servers this project brings, so none were enabled. You can start without them.</source>
        <translation>Не вдалося прочитати, які MCP-сервери має цей проєкт, тож жоден не ввімкнено. Можна почати без них.</translation>
    </message>
    <message>
        <source>The checkpoint would be too big, and I could not read which files make it so. Nothing was changed.</source>
        <translation>Контрольна точка була б завеликою, і я не зміг прочитати, які файли її такою роблять. Нічого не змінено.</translation>
    </message>
    <message>
        <source>A few big files would not fit in the checkpoint. Nothing was changed — choose what to do with them.</source>
        <translation>Кілька великих файлів не вмістилися б у контрольну точку. Нічого не змінено — виберіть, що з ними зробити.</translation>
    </message>
    <message>
        <source>The checkpoint would be too big because of files git already tracks. Nothing was changed.</source>
        <translation>Контрольна точка була б завеликою через файли, які git уже відстежує. Нічого не змінено.</translation>
    </message>
    <message>
        <source>Taken back — it never reached the agent.</source>
        <translation>Забрано назад — до агента воно не дійшло.</translation>
    </message>
    <message>
        <source>It had already been read. Your next message will say it replaces this one.</source>
        <translation>Його вже прочитано. Ваше наступне повідомлення скаже, що замінює це.</translation>
    </message>
    <message>
        <source>Claude answered this one — you asked it to, because Codex had no window left.</source>
        <translation>На це відповів Claude — ви попросили, бо в Codex не лишилося вікна.</translation>
    </message>
    <message>
        <source>Pausing after the current step</source>
        <translation>Ставлю на паузу після поточного кроку</translation>
    </message>
    <message>
        <source>The task is paused — it stops after the current step.</source>
        <translation>Задачу поставлено на паузу — вона зупиниться після поточного кроку.</translation>
    </message>
    <message>
        <source>That worker is no longer waiting for an answer — the question is gone.</source>
        <translation>Цей виконавець уже не чекає на відповідь — питання зникло.</translation>
    </message>
    <message>
        <source>Could not answer Claude.</source>
        <translation>Не вдалося відповісти Claude.</translation>
    </message>
    <message>
        <source>Could not record the answer.</source>
        <translation>Не вдалося записати відповідь.</translation>
    </message>
    <message>
        <source>Could not write the rule. Nothing was changed.</source>
        <translation>Не вдалося записати правило. Нічого не змінено.</translation>
    </message>
    <message>
        <source>Added to .gitignore — sending your message.</source>
        <translation>Додано до .gitignore — надсилаю ваше повідомлення.</translation>
    </message>
    <message>
        <source>Left out of checkpoints — sending your message.</source>
        <translation>Виключено з контрольних точок — надсилаю ваше повідомлення.</translation>
    </message>
    <message numerus="yes">
        <source>and %lld more</source>
        <translation>
            <numerusform>і ще %lld</numerusform>
            <numerusform>і ще %lld</numerusform>
            <numerusform>і ще %lld</numerusform>
        </translation>
    </message>
    <message>
        <source>Claude Code could not be started again to use the key. Stop its answer and send this again.</source>
        <translation>Не вдалося перезапустити Claude Code, щоб він використав ключ. Зупиніть його відповідь і надішліть це ще раз.</translation>
    </message>
    <message>
        <source>Claude Code could not be started again to use the key: %@</source>
        <translation>Не вдалося перезапустити Claude Code, щоб він використав ключ: %@</translation>
    </message>
</context>
</TS>
