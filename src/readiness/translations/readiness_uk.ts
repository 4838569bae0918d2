<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>not on PATH</source>
        <translation>немає в PATH</translation>
    </message>
    <message>
        <source>Claude is not installed</source>
        <translation>Claude не встановлено</translation>
    </message>
    <message>
        <source>Orvane runs work through the Claude CLI on your subscription, and cannot start any work without it. Homebrew has the signed build.</source>
        <translation>Orvane виконує роботу через Claude CLI за вашою підпискою і без нього не може почати жодної роботи. Встановіть його власним інсталятором Anthropic.</translation>
    </message>
    <message>
        <source>Codex is not installed</source>
        <translation>Codex не встановлено</translation>
    </message>
    <message>
        <source>Codex independently reviews finished work before you see it. Homebrew has the build OpenAI signed and Apple notarised.</source>
        <translation>Codex незалежно перевіряє завершену роботу, перш ніж ви її побачите. Встановіть його через npm, як радить OpenAI.</translation>
    </message>
    <message>
        <source>Claude answers</source>
        <translation>Claude відповідає</translation>
    </message>
    <message>
        <source>A real one-shot call came back, so the subscription is live.</source>
        <translation>Справжній разовий виклик повернувся, отже підписка діє.</translation>
    </message>
    <message>
        <source>Codex answers</source>
        <translation>Codex відповідає</translation>
    </message>
    <message>
        <source>A real read-only call came back, so reviews can run.</source>
        <translation>Справжній виклик лише для читання повернувся, отже перевірки можуть працювати.</translation>
    </message>
    <message>
        <source>Orvane could not start a shell to reach the CLI.</source>
        <translation>Orvane не зміг запустити оболонку, щоб дістатися до CLI.</translation>
    </message>
    <message>
        <source>Claude could not be asked</source>
        <translation>Не вдалося звернутися до Claude</translation>
    </message>
    <message>
        <source>Codex could not be asked</source>
        <translation>Не вдалося звернутися до Codex</translation>
    </message>
    <message>
        <source>The launcher is on PATH and the program it starts is not there — an install that did not finish, or a file removed since. Installing it again puts the missing file back.</source>
        <translation>Запускач є в PATH, а програми, яку він запускає, немає — встановлення не завершилося або файл відтоді видалено. Повторне встановлення поверне відсутній файл.</translation>
    </message>
    <message>
        <source>The installed binary was made for another processor. Installing it again through Homebrew fetches the one this Mac runs.</source>
        <translation>Встановлену програму зібрано для іншого процесора. Повторне встановлення завантажить збірку для цього комп’ютера.</translation>
    </message>
    <message>
        <source>macOS refused to run it and gave its reason below: a malware signature, a damaged file, or a developer it cannot verify. The Homebrew build is signed by its vendor and notarised by Apple, which is what that check looks for.</source>
        <translation>Система відмовилася її запускати й назвала причину нижче: пошкоджений файл або заборона на запуск. Повторне встановлення від виробника зазвичай це виправляє.</translation>
    </message>
    <message>
        <source>It says the account is the problem. Signing in happens in a terminal — a login cannot be done for you.</source>
        <translation>Вона каже, що проблема в обліковому записі. Вхід виконується в терміналі — увійти за вас неможливо.</translation>
    </message>
    <message>
        <source>The call failed and the output does not say why, so Orvane will not guess. What it printed is below.</source>
        <translation>Виклик не вдався, а з виводу не зрозуміло чому, тож Orvane не вгадуватиме. Що програма вивела — нижче.</translation>
    </message>
    <message>
        <source>Claude will not run</source>
        <translation>Claude не запускається</translation>
    </message>
    <message>
        <source>Claude is built for a different Mac</source>
        <translation>Claude зібрано для іншого процесора</translation>
    </message>
    <message>
        <source>macOS blocked Claude</source>
        <translation>Система заблокувала Claude</translation>
    </message>
    <message>
        <source>Claude is not signed in</source>
        <translation>Claude не виконав вхід</translation>
    </message>
    <message>
        <source>Claude does not answer</source>
        <translation>Claude не відповідає</translation>
    </message>
    <message>
        <source>Codex will not run</source>
        <translation>Codex не запускається</translation>
    </message>
    <message>
        <source>Codex is built for a different Mac</source>
        <translation>Codex зібрано для іншого процесора</translation>
    </message>
    <message>
        <source>macOS blocked Codex</source>
        <translation>Система заблокувала Codex</translation>
    </message>
    <message>
        <source>Codex is not signed in</source>
        <translation>Codex не виконав вхід</translation>
    </message>
    <message>
        <source>Codex does not answer</source>
        <translation>Codex не відповідає</translation>
    </message>
</context>
</TS>
