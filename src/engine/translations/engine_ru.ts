<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>I cannot read the folder of “%@” (%@). Check that your user may open it, or connect another path.</source>
        <translation>Я не могу прочитать папку «%@» (%@). Проверьте, есть ли у вашего пользователя доступ к ней, или подключите другой путь.</translation>
    </message>
    <message>
        <source>The folder of “%@” is not there (%@). Was it moved or deleted? Update the project's path and start again.</source>
        <translation>Папки «%@» нет (%@). Её переместили или удалили? Обновите путь проекта и запустите снова.</translation>
    </message>
    <message>
        <source>This build carries no engine — nothing to install.</source>
        <translation>Эта сборка не содержит движка — устанавливать нечего.</translation>
    </message>
    <message>
        <source>The engine needs python3 and git, and this system does not have them yet. Install them (for example: sudo apt install python3 git), then install the engine again.</source>
        <translation>Движку нужны python3 и git, а в этой системе их пока нет. Установите их (например: sudo apt install python3 git), затем установите движок снова.</translation>
    </message>
    <message>
        <source>Another installation is already running.</source>
        <translation>Уже идёт другая установка.</translation>
    </message>
    <message>
        <source>The engine's version file could not be replaced, so nothing was copied.</source>
        <translation>Не удалось заменить файл версии движка, поэтому ничего не скопировано.</translation>
    </message>
    <message>
        <source>The engine was copied but carries no installer.</source>
        <translation>Движок скопирован, но в нём нет установщика.</translation>
    </message>
    <message>
        <source>The engine was installed, but its version could not be written down.</source>
        <translation>Движок установлен, но записать его версию не удалось.</translation>
    </message>
    <message>
        <source>“%@” is working</source>
        <translation>«%@» работает</translation>
    </message>
    <message>
        <source>“%@” is being reviewed</source>
        <translation>«%@» сейчас проверяют</translation>
    </message>
    <message>
        <source>“%@” has a message it has not delivered yet</source>
        <translation>У «%@» есть ещё не доставленное сообщение</translation>
    </message>
    <message>
        <source>“%@” is still being supervised</source>
        <translation>«%@» всё ещё под наблюдением</translation>
    </message>
    <message>
        <source>a %@ from an earlier run is still going</source>
        <translation>%@ из прошлого запуска всё ещё работает</translation>
    </message>
    <message>
        <source>a worker session is still open in tmux</source>
        <translation>сеанс исполнителя всё ещё открыт в tmux</translation>
    </message>
    <message>
        <source>This engine has no Vusk yet.</source>
        <translation>В этом движке ещё нет Vusk.</translation>
    </message>
    <message>
        <source>Paste the key first.</source>
        <translation>Сначала вставьте ключ.</translation>
    </message>
    <message>
        <source>That does not look like a TypeSafe API key.</source>
        <translation>Это не похоже на ключ API TypeSafe.</translation>
    </message>
    <message>
        <source>The system keyring did not take the key.</source>
        <translation>Системное хранилище ключей не приняло ключ.</translation>
    </message>
    <message>
        <source>The message queue cannot be read.</source>
        <translation>Очередь сообщений невозможно прочитать.</translation>
    </message>
    <message>
        <source>The engine keeps the message queue busy.</source>
        <translation>Движок держит очередь сообщений занятой.</translation>
    </message>
    <message>
        <source>The engine could not take the message back (exit %@).</source>
        <translation>Движку не удалось забрать сообщение (код выхода %@).</translation>
    </message>
    <message>
        <source>Codex read this too</source>
        <translation>Codex тоже это прочитал</translation>
    </message>
    <message>
        <source>Codex</source>
        <translation>Codex</translation>
    </message>
    <message>
        <source>Wait for Codex</source>
        <translation>Подождать Codex</translation>
    </message>
    <message>
        <source>Go on with Claude instead</source>
        <translation>Продолжить с Claude</translation>
    </message>
    <message>
        <source>Nothing finishes until Codex has read it. The work is kept exactly as it is.</source>
        <translation>Ничего не завершится, пока Codex это не прочитает. Работа сохраняется в точности как есть.</translation>
    </message>
    <message>
        <source>A separate Claude takes Codex's place for this run — same job, same read-only access, no memory of this conversation.</source>
        <translation>Отдельный Claude заменяет Codex в этом запуске — та же работа, тот же доступ только для чтения, без памяти об этом разговоре.</translation>
    </message>
    <message>
        <source>no reset time given</source>
        <translation>время сброса не указано</translation>
    </message>
    <message>
        <source>back around %@</source>
        <translation>вернётся около %@</translation>
    </message>
    <message>
        <source>Codex is signed out — wait for it, or go on with Claude?</source>
        <translation>Codex вышел из учётной записи — подождать его или продолжить с Claude?</translation>
    </message>
    <message>
        <source>Codex did not answer in time — wait for it, or go on with Claude?</source>
        <translation>Codex не ответил вовремя — подождать его или продолжить с Claude?</translation>
    </message>
    <message>
        <source>Codex answered nothing — wait for it, or go on with Claude?</source>
        <translation>Codex ничего не ответил — подождать его или продолжить с Claude?</translation>
    </message>
    <message>
        <source>The stand-in changed files instead of reading them — wait for Codex, or let Claude try again?</source>
        <translation>Заместитель изменил файлы вместо того, чтобы их прочитать, — подождать Codex или дать Claude попробовать ещё раз?</translation>
    </message>
    <message>
        <source>Codex stopped with an error — wait for it, or go on with Claude?</source>
        <translation>Codex остановился с ошибкой — подождать его или продолжить с Claude?</translation>
    </message>
    <message>
        <source>Codex has no window left (%@) — wait for it, or go on with Claude?</source>
        <translation>У Codex не осталось окна (%@) — подождать его или продолжить с Claude?</translation>
    </message>
    <message>
        <source>Wait — that is what you asked for by default.</source>
        <translation>Подождать — именно это вы выбрали по умолчанию.</translation>
    </message>
    <message>
        <source>Nothing happens until you answer. The run stays parked.</source>
        <translation>Ничего не произойдёт, пока вы не ответите. Запуск остаётся на паузе.</translation>
    </message>
    <message>
        <source>It carries something that looks like an access key. Take it out of the prompt first: everyone binds their own keys.</source>
        <translation>В нём есть что-то похожее на ключ доступа. Сначала уберите его из подсказки: каждый подключает собственные ключи.</translation>
    </message>
    <message>
        <source>“%@” cannot be used as a pipeline id.</source>
        <translation>«%@» нельзя использовать как идентификатор конвейера.</translation>
    </message>
    <message>
        <source>Claude Code is asking on its own screen.</source>
        <translation>Claude Code спрашивает на своём экране.</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Продолжить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Another copy of Orvane drives the engine in this folder; nothing was sent.</source>
        <translation>Другая копия Orvane управляет движком в этой папке; ничего не отправлено.</translation>
    </message>
    <message>
        <source>Its pipeline.json cannot be read as a pipeline (%@).</source>
        <translation>Его pipeline.json не удаётся прочитать как конвейер (%@).</translation>
    </message>
    <message>
        <source>Nobody answered in time: the worker went on with the option it recommends.</source>
        <translation>Никто не ответил вовремя: исполнитель продолжил с вариантом, который сам советует.</translation>
    </message>
    <message>
        <source>The checks sent the work back:</source>
        <translation>Проверки вернули работу:</translation>
    </message>
    <message>
        <source>The skill check sent the work back:</source>
        <translation>Проверка навыка вернула работу:</translation>
    </message>
    <message>
        <source>The review sent the work back:</source>
        <translation>Ревью вернуло работу:</translation>
    </message>
</context>
</TS>
