<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>not on PATH</source>
        <translation>нет в PATH</translation>
    </message>
    <message>
        <source>Claude is not installed</source>
        <translation>Claude не установлен</translation>
    </message>
    <message>
        <source>Orvane runs work through the Claude CLI on your subscription, and cannot start any work without it. Homebrew has the signed build.</source>
        <translation>Orvane выполняет работу через Claude CLI по вашей подписке и без него не может начать никакой работы. Установите его собственным установщиком Anthropic.</translation>
    </message>
    <message>
        <source>Codex is not installed</source>
        <translation>Codex не установлен</translation>
    </message>
    <message>
        <source>Codex independently reviews finished work before you see it. Homebrew has the build OpenAI signed and Apple notarised.</source>
        <translation>Codex независимо проверяет законченную работу, прежде чем вы её увидите. Установите его через npm, как советует OpenAI.</translation>
    </message>
    <message>
        <source>Claude answers</source>
        <translation>Claude отвечает</translation>
    </message>
    <message>
        <source>A real one-shot call came back, so the subscription is live.</source>
        <translation>Настоящий разовый вызов вернулся, значит подписка действует.</translation>
    </message>
    <message>
        <source>Codex answers</source>
        <translation>Codex отвечает</translation>
    </message>
    <message>
        <source>A real read-only call came back, so reviews can run.</source>
        <translation>Настоящий вызов только для чтения вернулся, значит проверки могут работать.</translation>
    </message>
    <message>
        <source>Orvane could not start a shell to reach the CLI.</source>
        <translation>Orvane не смог запустить оболочку, чтобы добраться до CLI.</translation>
    </message>
    <message>
        <source>Claude could not be asked</source>
        <translation>Не удалось обратиться к Claude</translation>
    </message>
    <message>
        <source>Codex could not be asked</source>
        <translation>Не удалось обратиться к Codex</translation>
    </message>
    <message>
        <source>The launcher is on PATH and the program it starts is not there — an install that did not finish, or a file removed since. Installing it again puts the missing file back.</source>
        <translation>Запускатель есть в PATH, а программы, которую он запускает, нет — установка не завершилась или файл с тех пор удалён. Повторная установка вернёт недостающий файл.</translation>
    </message>
    <message>
        <source>The installed binary was made for another processor. Installing it again through Homebrew fetches the one this Mac runs.</source>
        <translation>Установленная программа собрана для другого процессора. Повторная установка загрузит сборку для этого компьютера.</translation>
    </message>
    <message>
        <source>macOS refused to run it and gave its reason below: a malware signature, a damaged file, or a developer it cannot verify. The Homebrew build is signed by its vendor and notarised by Apple, which is what that check looks for.</source>
        <translation>Система отказалась её запускать и назвала причину ниже: повреждённый файл или запрет на запуск. Повторная установка от производителя обычно это исправляет.</translation>
    </message>
    <message>
        <source>It says the account is the problem. Signing in happens in a terminal — a login cannot be done for you.</source>
        <translation>Она говорит, что проблема в учётной записи. Вход выполняется в терминале — войти за вас невозможно.</translation>
    </message>
    <message>
        <source>The call failed and the output does not say why, so Orvane will not guess. What it printed is below.</source>
        <translation>Вызов не удался, а из вывода непонятно почему, поэтому Orvane не будет гадать. Что программа вывела — ниже.</translation>
    </message>
    <message>
        <source>Claude will not run</source>
        <translation>Claude не запускается</translation>
    </message>
    <message>
        <source>Claude is built for a different Mac</source>
        <translation>Claude собран для другого процессора</translation>
    </message>
    <message>
        <source>macOS blocked Claude</source>
        <translation>Система заблокировала Claude</translation>
    </message>
    <message>
        <source>Claude is not signed in</source>
        <translation>Claude не выполнил вход</translation>
    </message>
    <message>
        <source>Claude does not answer</source>
        <translation>Claude не отвечает</translation>
    </message>
    <message>
        <source>Codex will not run</source>
        <translation>Codex не запускается</translation>
    </message>
    <message>
        <source>Codex is built for a different Mac</source>
        <translation>Codex собран для другого процессора</translation>
    </message>
    <message>
        <source>macOS blocked Codex</source>
        <translation>Система заблокировала Codex</translation>
    </message>
    <message>
        <source>Codex is not signed in</source>
        <translation>Codex не выполнил вход</translation>
    </message>
    <message>
        <source>Codex does not answer</source>
        <translation>Codex не отвечает</translation>
    </message>
</context>
</TS>
