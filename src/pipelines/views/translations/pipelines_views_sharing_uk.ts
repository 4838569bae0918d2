<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Codex did not read it: it is not available here. Only the static audit ran.</source>
        <translation>Codex його не читав: тут він недоступний. Відбувся лише статичний аудит.</translation>
    </message>
    <message>
        <source>Steps</source>
        <translation>Кроки</translation>
    </message>
    <message>
        <source>Skills it requires</source>
        <translation>Навички, яких він потребує</translation>
    </message>
    <message>
        <source>What the validator says</source>
        <translation>Що каже валідатор</translation>
    </message>
    <message>
        <source>Left behind, because a pipeline is only data: </source>
        <translation>Залишено, бо конвеєр — це лише дані: </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>Download and check</source>
        <translation>Завантажити й перевірити</translation>
    </message>
    <message>
        <source>Add to my pipelines</source>
        <translation>Додати до моїх конвеєрів</translation>
    </message>
    <message>
        <source>Import a pipeline</source>
        <translation>Імпорт конвеєра</translation>
    </message>
    <message>
        <source>From a GitHub repository somebody shared. It is downloaded into a quarantine, every prompt is read by the audit, and it arrives switched off until you have read it.</source>
        <translation>З репозиторію GitHub, яким хтось поділився. Його завантажують у карантин, аудит читає кожен промпт, і він приходить вимкненим, доки ви його не прочитаєте.</translation>
    </message>
    <message>
        <source>Repository</source>
        <translation>Репозиторій</translation>
    </message>
    <message>
        <source>owner/repository or https://github.com/owner/repository…</source>
        <translation>власник/репозиторій або https://github.com/owner/repository…</translation>
    </message>
    <message>
        <source>Folder inside it, if it holds several</source>
        <translation>Тека в ньому, якщо їх там кілька</translation>
    </message>
    <message>
        <source>This repository holds several. Which one?</source>
        <translation>У цьому репозиторії їх кілька. Який саме?</translation>
    </message>
    <message>
        <source>Downloading and reading every prompt. When Codex is here it reads them too, which can take a minute or two.</source>
        <translation>Завантажуємо й читаємо кожен промпт. Якщо тут є Codex, він теж їх читає, а це може тривати хвилину-дві.</translation>
    </message>
    <message>
        <source>Share “%@”</source>
        <translation>Поділитися «%@»</translation>
    </message>
    <message>
        <source>What leaves: the steps, their settings and prompts, and a readme. Your home folder in any path becomes ~, and a prompt that looks like it holds a key stops the export.</source>
        <translation>Що виходить назовні: кроки, їхні налаштування й промпти та readme. Ваша домашня тека в будь-якому шляху стає ~, а промпт, схожий на такий, що містить ключ, зупиняє експорт.</translation>
    </message>
    <message>
        <source>To a folder</source>
        <translation>До теки</translation>
    </message>
    <message>
        <source>Save to a folder…</source>
        <translation>Зберегти в теку…</translation>
    </message>
    <message>
        <source>To GitHub</source>
        <translation>На GitHub</translation>
    </message>
    <message>
        <source>Creates a new repository under your GitHub account and pushes the pipeline to it. Uses the GitHub CLI you are signed in to.</source>
        <translation>Створює новий репозиторій у вашому обліковому записі GitHub і надсилає туди конвеєр. Використовує GitHub CLI, у який ви ввійшли.</translation>
    </message>
    <message>
        <source>repository-name</source>
        <translation>назва-репозиторію</translation>
    </message>
    <message>
        <source>Private</source>
        <translation>Приватний</translation>
    </message>
    <message>
        <source>Publish as a private repository</source>
        <translation>Опублікувати як приватний репозиторій</translation>
    </message>
    <message>
        <source>Publish as a public repository</source>
        <translation>Опублікувати як публічний репозиторій</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>I have read its prompts and want to add it</source>
        <translation>Я прочитав його промпти й хочу його додати</translation>
    </message>
    <message>
        <source>Files in its folder</source>
        <translation>Файли в його теці</translation>
    </message>
    <message>
        <source>Not validated: the validator’s answer could not be read.</source>
        <translation>Не перевірено: відповідь валідатора не вдалося прочитати.</translation>
    </message>
</context>
</TS>
