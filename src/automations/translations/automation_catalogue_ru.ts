<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Summary of what changed</source>
        <translation>Сводка изменений</translation>
    </message>
    <message>
        <source>Each weekday morning: what moved in the repository, and what looks risky or unfinished.</source>
        <translation>Каждое утро по будням: что изменилось в репозитории и что выглядит рискованным или незавершённым.</translation>
    </message>
    <message>
        <source>Summarise what changed in this repository since the previous run, or in the last day if there was none: the commits, the areas that changed most, new TODOs. Point out anything that looks risky or unfinished. Change no files.</source>
        <translation>Подведи итог, что изменилось в этом репозитории с предыдущего запуска, а если его не было — за последние сутки: коммиты, части, которые изменились больше всего, новые TODO. Укажи на всё, что выглядит рискованным или незавершённым. Не меняй никаких файлов.</translation>
    </message>
    <message>
        <source>Find bugs in recent commits</source>
        <translation>Поиск ошибок в новых коммитах</translation>
    </message>
    <message>
        <source>Each night: reads the day's commits for real defects and reports them with file and line.</source>
        <translation>Каждую ночь: читает коммиты за день в поисках настоящих дефектов и сообщает о них с файлом и строкой.</translation>
    </message>
    <message>
        <source>Review the commits made since the previous run. Look for real defects: wrong logic, crashes, missed edge cases, unsafe concurrency, leaked resources. Report each one with its file, line and why it is wrong. Fix one only when the fix is small and you can show it with a test; otherwise leave the code as it is.</source>
        <translation>Просмотри коммиты, сделанные с предыдущего запуска. Ищи настоящие дефекты: неверную логику, падения, пропущенные граничные случаи, небезопасную параллельность, утечки ресурсов. О каждом сообщи с файлом, строкой и объяснением, почему это ошибка. Исправляй, только если исправление небольшое и ты можешь показать его тестом; иначе оставь код как есть.</translation>
    </message>
    <message>
        <source>Fix a failing build or tests</source>
        <translation>Починить сборку или тесты</translation>
    </message>
    <message>
        <source>Each night: builds and runs the tests, and fixes what is clearly broken.</source>
        <translation>Каждую ночь: собирает проект, запускает тесты и исправляет то, что явно сломано.</translation>
    </message>
    <message>
        <source>Build the project and run its tests. If something fails, find the cause and fix it when the fix is clear. Never weaken or delete a test to make it pass. If everything passes, say so and change nothing. If the build or the tests cannot run on this Mac, say exactly what is missing.</source>
        <translation>Собери проект и запусти его тесты. Если что-то падает, найди причину и исправь её, когда исправление очевидно. Никогда не ослабляй и не удаляй тест, чтобы он прошёл. Если всё проходит, так и скажи и ничего не меняй. Если сборка или тесты не могут запуститься на этом компьютере, точно скажи, чего не хватает.</translation>
    </message>
    <message>
        <source>Add missing tests</source>
        <translation>Добавить недостающие тесты</translation>
    </message>
    <message>
        <source>Weekly: adds focused tests to important code that has none, without touching that code.</source>
        <translation>Еженедельно: добавляет точечные тесты к важному коду без тестов, не трогая сам код.</translation>
    </message>
    <message>
        <source>Find code that matters and has no tests, starting with recently changed logic. Add focused tests that check real behaviour, then run the whole test suite. Do not change the code under test. If the coverage is already sound, say so.</source>
        <translation>Найди важный код без тестов, начиная с недавно изменённой логики. Добавь точечные тесты, проверяющие настоящее поведение, затем запусти весь набор тестов. Не меняй тестируемый код. Если покрытие уже достаточное, так и скажи.</translation>
    </message>
    <message>
        <source>Security review</source>
        <translation>Проверка безопасности</translation>
    </message>
    <message>
        <source>Weekly: committed secrets and vulnerable dependencies, reported without the secret values.</source>
        <translation>Еженедельно: закоммиченные секреты и уязвимые зависимости — в отчёте без значений секретов.</translation>
    </message>
    <message>
        <source>Look for committed secrets, keys and tokens, and for dependencies with known vulnerabilities. Report each finding with its file and line, never the secret itself. Say that a leaked key has to be revoked or rotated — removing it from the code does not undo the leak — and do not rewrite git history. Fix only what can be fixed without changing behaviour, and name the checks you could not run.</source>
        <translation>Ищи закоммиченные секреты, ключи и токены, а также зависимости с известными уязвимостями. О каждой находке сообщи с файлом и строкой, но никогда не приводи сам секрет. Скажи, что утёкший ключ нужно отозвать или заменить — удаление из кода не отменяет утечку, — и не переписывай историю git. Исправляй только то, что можно исправить без изменения поведения, и назови проверки, которые не удалось выполнить.</translation>
    </message>
    <message>
        <source>Docs that match the code</source>
        <translation>Документация, соответствующая коду</translation>
    </message>
    <message>
        <source>Weekly: corrects what the README and docs say that is no longer true.</source>
        <translation>Еженедельно: исправляет в README и документации то, что уже не соответствует действительности.</translation>
    </message>
    <message>
        <source>Compare the README and the docs with what the code actually does. Correct statements that are no longer true — facts only, not the style. If everything still holds, say so.</source>
        <translation>Сравни README и документацию с тем, что на самом деле делает код. Исправь утверждения, которые уже не соответствуют действительности, — только факты, не стиль. Если всё по-прежнему верно, так и скажи.</translation>
    </message>
    <message>
        <source>Dependency updates</source>
        <translation>Обновления зависимостей</translation>
    </message>
    <message>
        <source>Weekly: applies patch and minor updates, runs the tests, and lists the major ones.</source>
        <translation>Еженедельно: применяет патч- и минорные обновления, запускает тесты и перечисляет мажорные.</translation>
    </message>
    <message>
        <source>Check the project's dependencies for newer versions. Apply patch and minor updates, then build and run the tests. List major updates without applying them. Leave anything that breaks the build as it was and say why. If this project's package manager is not available here, say so instead of guessing.</source>
        <translation>Проверь, есть ли более новые версии зависимостей проекта. Примени патч- и минорные обновления, затем собери проект и запусти тесты. Перечисли мажорные обновления, не применяя их. Оставь как было всё, что ломает сборку, и объясни почему. Если менеджер пакетов этого проекта здесь недоступен, так и скажи, а не гадай.</translation>
    </message>
    <message>
        <source>The project's package manager on this Mac.</source>
        <translation>Менеджер пакетов проекта на этом компьютере.</translation>
    </message>
    <message>
        <source>Release notes draft</source>
        <translation>Черновик заметок к выпуску</translation>
    </message>
    <message>
        <source>Every Friday: what is new and fixed since the last tag, as a draft to edit.</source>
        <translation>Каждую пятницу: что нового и исправленного с последнего тега — в виде черновика для правки.</translation>
    </message>
    <message>
        <source>Write release notes for the changes since the last tag, or since the previous run if there are no tags: what is new, what is fixed, what changes for the people who use it. Save them as artifacts/release-notes.md. Do not tag, push or edit the changelog.</source>
        <translation>Напиши заметки к выпуску об изменениях с последнего тега, а если тегов нет — с предыдущего запуска: что нового, что исправлено, что меняется для тех, кто этим пользуется. Сохрани их как artifacts/release-notes.md. Не ставь тегов, ничего не пушь и не правь changelog.</translation>
    </message>
    <message>
        <source>A library you use released</source>
        <translation>Вышел выпуск используемой библиотеки</translation>
    </message>
    <message>
        <source>When a dependency publishes a release: whether it matters here, and how to upgrade.</source>
        <translation>Когда зависимость публикует выпуск: важен ли он здесь и как обновиться.</translation>
    </message>
    <message>
        <source>A library or tool this project uses published a release — it is listed below. Read its release notes and say whether it matters here: fixes we need, breaking changes, security notes. Change nothing; if it is worth upgrading, say how.</source>
        <translation>Библиотека или инструмент, которым пользуется этот проект, опубликовал выпуск — он приведён ниже. Прочитай заметки к выпуску и скажи, важно ли это здесь: нужные нам исправления, несовместимые изменения, замечания по безопасности. Ничего не меняй; если обновление того стоит, скажи, как его сделать.</translation>
    </message>
    <message>
        <source>The release feed's address — on GitHub it ends in /releases.atom.</source>
        <translation>Адрес ленты выпусков — на GitHub он заканчивается на /releases.atom.</translation>
    </message>
    <message>
        <source>Keep up with another repository</source>
        <translation>Успевать за другим репозиторием</translation>
    </message>
    <message>
        <source>When another repository gets commits: makes the matching changes here.</source>
        <translation>Когда в другом репозитории появляются коммиты: вносит соответствующие изменения здесь.</translation>
    </message>
    <message>
        <source>New commits landed in the repository this one follows — they are listed below. Find the ones that need a matching change here: API, data models, features. Make those changes, then build and test. List what you did not bring over and why.</source>
        <translation>В репозитории, за которым следит этот, появились новые коммиты — они приведены ниже. Найди те, что требуют соответствующего изменения здесь: API, модели данных, функции. Внеси эти изменения, затем собери и протестируй. Перечисли, что ты не перенёс, и почему.</translation>
    </message>
    <message>
        <source>The repository to follow, on this Mac.</source>
        <translation>Репозиторий, за которым следить, на этом компьютере.</translation>
    </message>
    <message>
        <source>Letters that need an answer</source>
        <translation>Письма, требующие ответа</translation>
    </message>
    <message>
        <source>When letters you choose arrive in Mail: what each asks, and a draft reply. Sends nothing.</source>
        <translation>Когда приходят выбранные вами письма: о чём просит каждое, и черновик ответа. Ничего не отправляет.</translation>
    </message>
    <message>
        <source>New letters arrived — they are below. Sum each one up in a line or two, say what it asks of me, and draft a reply where one is needed, in your answer rather than as files. Send nothing.</source>
        <translation>Пришли новые письма — они ниже. Кратко изложи каждое в одной-двух строках, скажи, о чём меня просят, и напиши черновик ответа, где он нужен, — в своём ответе, а не в файлах. Ничего не отправляй.</translation>
    </message>
    <message>
        <source>Mail open on this Mac, Orvane allowed to read it, and a sender or subject to listen for.</source>
        <translation>Почтовая программа на этом компьютере, разрешение Orvane её читать и отправитель или тема, которых ждать.</translation>
    </message>
    <message>
        <source>For any repository</source>
        <translation>Для любого репозитория</translation>
    </message>
    <message>
        <source>Need a little setup</source>
        <translation>Требуют небольшой настройки</translation>
    </message>
</context>
</TS>
