<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Codex did not read it: it is not available here. Only the static audit ran.</source>
        <translation>Codex его не читал: здесь он недоступен. Прошёл только статический аудит.</translation>
    </message>
    <message>
        <source>Steps</source>
        <translation>Шаги</translation>
    </message>
    <message>
        <source>Skills it requires</source>
        <translation>Навыки, которые ему нужны</translation>
    </message>
    <message>
        <source>What the validator says</source>
        <translation>Что говорит валидатор</translation>
    </message>
    <message>
        <source>Left behind, because a pipeline is only data: </source>
        <translation>Оставлено, потому что конвейер — это только данные: </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Download and check</source>
        <translation>Скачать и проверить</translation>
    </message>
    <message>
        <source>Add to my pipelines</source>
        <translation>Добавить в мои конвейеры</translation>
    </message>
    <message>
        <source>Import a pipeline</source>
        <translation>Импорт конвейера</translation>
    </message>
    <message>
        <source>From a GitHub repository somebody shared. It is downloaded into a quarantine, every prompt is read by the audit, and it arrives switched off until you have read it.</source>
        <translation>Из репозитория GitHub, которым кто-то поделился. Его скачивают в карантин, аудит читает каждый промпт, и он приходит выключенным, пока вы его не прочитаете.</translation>
    </message>
    <message>
        <source>Repository</source>
        <translation>Репозиторий</translation>
    </message>
    <message>
        <source>owner/repository or https://github.com/owner/repository…</source>
        <translation>владелец/репозиторий или https://github.com/owner/repository…</translation>
    </message>
    <message>
        <source>Folder inside it, if it holds several</source>
        <translation>Папка в нём, если их там несколько</translation>
    </message>
    <message>
        <source>This repository holds several. Which one?</source>
        <translation>В этом репозитории их несколько. Какой именно?</translation>
    </message>
    <message>
        <source>Downloading and reading every prompt. When Codex is here it reads them too, which can take a minute or two.</source>
        <translation>Скачиваем и читаем каждый промпт. Если здесь есть Codex, он тоже их читает, а это может занять минуту-другую.</translation>
    </message>
    <message>
        <source>Share “%@”</source>
        <translation>Поделиться «%@»</translation>
    </message>
    <message>
        <source>What leaves: the steps, their settings and prompts, and a readme. Your home folder in any path becomes ~, and a prompt that looks like it holds a key stops the export.</source>
        <translation>Что уходит наружу: шаги, их настройки и промпты, а также readme. Ваша домашняя папка в любом пути становится ~, а промпт, похожий на содержащий ключ, останавливает экспорт.</translation>
    </message>
    <message>
        <source>To a folder</source>
        <translation>В папку</translation>
    </message>
    <message>
        <source>Save to a folder…</source>
        <translation>Сохранить в папку…</translation>
    </message>
    <message>
        <source>To GitHub</source>
        <translation>На GitHub</translation>
    </message>
    <message>
        <source>Creates a new repository under your GitHub account and pushes the pipeline to it. Uses the GitHub CLI you are signed in to.</source>
        <translation>Создаёт новый репозиторий в вашей учётной записи GitHub и отправляет туда конвейер. Использует GitHub CLI, в который вы вошли.</translation>
    </message>
    <message>
        <source>repository-name</source>
        <translation>имя-репозитория</translation>
    </message>
    <message>
        <source>Private</source>
        <translation>Приватный</translation>
    </message>
    <message>
        <source>Publish as a private repository</source>
        <translation>Опубликовать как приватный репозиторий</translation>
    </message>
    <message>
        <source>Publish as a public repository</source>
        <translation>Опубликовать как публичный репозиторий</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>I have read its prompts and want to add it</source>
        <translation>Я прочитал его промпты и хочу его добавить</translation>
    </message>
    <message>
        <source>Files in its folder</source>
        <translation>Файлы в его папке</translation>
    </message>
    <message>
        <source>Not validated: the validator’s answer could not be read.</source>
        <translation>Не проверено: ответ валидатора не удалось прочитать.</translation>
    </message>
</context>
</TS>
