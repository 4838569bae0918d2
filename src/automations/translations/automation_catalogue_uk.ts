<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Summary of what changed</source>
        <translation>Підсумок змін</translation>
    </message>
    <message>
        <source>Each weekday morning: what moved in the repository, and what looks risky or unfinished.</source>
        <translation>Щобудня зранку: що змінилося в репозиторії і що виглядає ризикованим або незавершеним.</translation>
    </message>
    <message>
        <source>Summarise what changed in this repository since the previous run, or in the last day if there was none: the commits, the areas that changed most, new TODOs. Point out anything that looks risky or unfinished. Change no files.</source>
        <translation>Підсумуй, що змінилося в цьому репозиторії від попереднього запуску, а якщо його не було — за останню добу: коміти, частини, що змінилися найбільше, нові TODO. Вкажи на все, що виглядає ризикованим або незавершеним. Не змінюй жодних файлів.</translation>
    </message>
    <message>
        <source>Find bugs in recent commits</source>
        <translation>Пошук помилок у нових комітах</translation>
    </message>
    <message>
        <source>Each night: reads the day's commits for real defects and reports them with file and line.</source>
        <translation>Щоночі: читає коміти за день у пошуках справжніх дефектів і повідомляє про них із файлом і рядком.</translation>
    </message>
    <message>
        <source>Review the commits made since the previous run. Look for real defects: wrong logic, crashes, missed edge cases, unsafe concurrency, leaked resources. Report each one with its file, line and why it is wrong. Fix one only when the fix is small and you can show it with a test; otherwise leave the code as it is.</source>
        <translation>Переглянь коміти, зроблені від попереднього запуску. Шукай справжні дефекти: хибну логіку, падіння, пропущені граничні випадки, небезпечну паралельність, витоки ресурсів. Про кожен повідом із файлом, рядком і поясненням, чому це помилка. Виправляй лише тоді, коли виправлення невелике і ти можеш показати його тестом; інакше залиш код як є.</translation>
    </message>
    <message>
        <source>Fix a failing build or tests</source>
        <translation>Полагодити збірку або тести</translation>
    </message>
    <message>
        <source>Each night: builds and runs the tests, and fixes what is clearly broken.</source>
        <translation>Щоночі: збирає проєкт, запускає тести й виправляє те, що явно зламано.</translation>
    </message>
    <message>
        <source>Build the project and run its tests. If something fails, find the cause and fix it when the fix is clear. Never weaken or delete a test to make it pass. If everything passes, say so and change nothing. If the build or the tests cannot run on this Mac, say exactly what is missing.</source>
        <translation>Збери проєкт і запусти його тести. Якщо щось падає, знайди причину й виправ її, коли виправлення очевидне. Ніколи не послаблюй і не видаляй тест, щоб він пройшов. Якщо все проходить, так і скажи й нічого не змінюй. Якщо збірка або тести не можуть запуститися на цьому комп’ютері, точно скажи, чого бракує.</translation>
    </message>
    <message>
        <source>Add missing tests</source>
        <translation>Додати відсутні тести</translation>
    </message>
    <message>
        <source>Weekly: adds focused tests to important code that has none, without touching that code.</source>
        <translation>Щотижня: додає цілеспрямовані тести до важливого коду без тестів, не змінюючи сам код.</translation>
    </message>
    <message>
        <source>Find code that matters and has no tests, starting with recently changed logic. Add focused tests that check real behaviour, then run the whole test suite. Do not change the code under test. If the coverage is already sound, say so.</source>
        <translation>Знайди важливий код без тестів, починаючи з нещодавно зміненої логіки. Додай цілеспрямовані тести, що перевіряють справжню поведінку, потім запусти весь набір тестів. Не змінюй код, що тестується. Якщо покриття вже достатнє, так і скажи.</translation>
    </message>
    <message>
        <source>Security review</source>
        <translation>Перевірка безпеки</translation>
    </message>
    <message>
        <source>Weekly: committed secrets and vulnerable dependencies, reported without the secret values.</source>
        <translation>Щотижня: закомічені секрети та вразливі залежності — у звіті без значень секретів.</translation>
    </message>
    <message>
        <source>Look for committed secrets, keys and tokens, and for dependencies with known vulnerabilities. Report each finding with its file and line, never the secret itself. Say that a leaked key has to be revoked or rotated — removing it from the code does not undo the leak — and do not rewrite git history. Fix only what can be fixed without changing behaviour, and name the checks you could not run.</source>
        <translation>Шукай закомічені секрети, ключі й токени, а також залежності з відомими вразливостями. Про кожну знахідку повідом із файлом і рядком, але ніколи не наводь сам секрет. Скажи, що ключ, який витік, треба відкликати або замінити — видалення з коду не скасовує витоку, — і не переписуй історію git. Виправляй лише те, що можна виправити без зміни поведінки, і назви перевірки, які не вдалося виконати.</translation>
    </message>
    <message>
        <source>Docs that match the code</source>
        <translation>Документація, що відповідає коду</translation>
    </message>
    <message>
        <source>Weekly: corrects what the README and docs say that is no longer true.</source>
        <translation>Щотижня: виправляє в README і документації те, що вже не відповідає дійсності.</translation>
    </message>
    <message>
        <source>Compare the README and the docs with what the code actually does. Correct statements that are no longer true — facts only, not the style. If everything still holds, say so.</source>
        <translation>Порівняй README і документацію з тим, що насправді робить код. Виправ твердження, які вже не відповідають дійсності, — лише факти, не стиль. Якщо все ще правильно, так і скажи.</translation>
    </message>
    <message>
        <source>Dependency updates</source>
        <translation>Оновлення залежностей</translation>
    </message>
    <message>
        <source>Weekly: applies patch and minor updates, runs the tests, and lists the major ones.</source>
        <translation>Щотижня: застосовує патч- і мінорні оновлення, запускає тести й перелічує мажорні.</translation>
    </message>
    <message>
        <source>Check the project's dependencies for newer versions. Apply patch and minor updates, then build and run the tests. List major updates without applying them. Leave anything that breaks the build as it was and say why. If this project's package manager is not available here, say so instead of guessing.</source>
        <translation>Перевір, чи є новіші версії залежностей проєкту. Застосуй патч- і мінорні оновлення, потім збери проєкт і запусти тести. Перелічи мажорні оновлення, не застосовуючи їх. Залиш як було все, що ламає збірку, і поясни чому. Якщо менеджер пакетів цього проєкту тут недоступний, так і скажи, а не вгадуй.</translation>
    </message>
    <message>
        <source>The project's package manager on this Mac.</source>
        <translation>Менеджер пакетів проєкту на цьому комп’ютері.</translation>
    </message>
    <message>
        <source>Release notes draft</source>
        <translation>Чернетка нотаток до випуску</translation>
    </message>
    <message>
        <source>Every Friday: what is new and fixed since the last tag, as a draft to edit.</source>
        <translation>Щоп’ятниці: що нового й виправленого від останнього тегу — як чернетка для редагування.</translation>
    </message>
    <message>
        <source>Write release notes for the changes since the last tag, or since the previous run if there are no tags: what is new, what is fixed, what changes for the people who use it. Save them as artifacts/release-notes.md. Do not tag, push or edit the changelog.</source>
        <translation>Напиши нотатки до випуску про зміни від останнього тегу, а якщо тегів немає — від попереднього запуску: що нового, що виправлено, що змінюється для тих, хто цим користується. Збережи їх як artifacts/release-notes.md. Не став тегів, нічого не пуш і не редагуй changelog.</translation>
    </message>
    <message>
        <source>A library you use released</source>
        <translation>Вийшов випуск бібліотеки, якою ви користуєтеся</translation>
    </message>
    <message>
        <source>When a dependency publishes a release: whether it matters here, and how to upgrade.</source>
        <translation>Коли залежність публікує випуск: чи важливий він тут і як оновитися.</translation>
    </message>
    <message>
        <source>A library or tool this project uses published a release — it is listed below. Read its release notes and say whether it matters here: fixes we need, breaking changes, security notes. Change nothing; if it is worth upgrading, say how.</source>
        <translation>Бібліотека або інструмент, яким користується цей проєкт, опублікував випуск — він наведений нижче. Прочитай нотатки до випуску й скажи, чи це важливо тут: потрібні нам виправлення, несумісні зміни, примітки щодо безпеки. Нічого не змінюй; якщо оновлення варте уваги, скажи, як його зробити.</translation>
    </message>
    <message>
        <source>The release feed's address — on GitHub it ends in /releases.atom.</source>
        <translation>Адреса стрічки випусків — на GitHub вона закінчується на /releases.atom.</translation>
    </message>
    <message>
        <source>Keep up with another repository</source>
        <translation>Встигати за іншим репозиторієм</translation>
    </message>
    <message>
        <source>When another repository gets commits: makes the matching changes here.</source>
        <translation>Коли в іншому репозиторії з’являються коміти: робить відповідні зміни тут.</translation>
    </message>
    <message>
        <source>New commits landed in the repository this one follows — they are listed below. Find the ones that need a matching change here: API, data models, features. Make those changes, then build and test. List what you did not bring over and why.</source>
        <translation>У репозиторії, за яким стежить цей, з’явилися нові коміти — вони наведені нижче. Знайди ті, що потребують відповідної зміни тут: API, моделі даних, функції. Зроби ці зміни, потім збери й протестуй. Перелічи, що ти не переніс, і чому.</translation>
    </message>
    <message>
        <source>The repository to follow, on this Mac.</source>
        <translation>Репозиторій, за яким стежити, на цьому комп’ютері.</translation>
    </message>
    <message>
        <source>Letters that need an answer</source>
        <translation>Листи, що потребують відповіді</translation>
    </message>
    <message>
        <source>When letters you choose arrive in Mail: what each asks, and a draft reply. Sends nothing.</source>
        <translation>Коли надходять вибрані вами листи: про що просить кожен, і чернетка відповіді. Нічого не надсилає.</translation>
    </message>
    <message>
        <source>New letters arrived — they are below. Sum each one up in a line or two, say what it asks of me, and draft a reply where one is needed, in your answer rather than as files. Send nothing.</source>
        <translation>Надійшли нові листи — вони нижче. Підсумуй кожен одним-двома рядками, скажи, про що мене просять, і напиши чернетку відповіді, де вона потрібна, — у своїй відповіді, а не у файлах. Нічого не надсилай.</translation>
    </message>
    <message>
        <source>Mail open on this Mac, Orvane allowed to read it, and a sender or subject to listen for.</source>
        <translation>Поштова програма на цьому комп’ютері, дозвіл Orvane її читати та відправник або тема, на які чекати.</translation>
    </message>
    <message>
        <source>For any repository</source>
        <translation>Для будь-якого репозиторію</translation>
    </message>
    <message>
        <source>Need a little setup</source>
        <translation>Потребують трохи налаштування</translation>
    </message>
</context>
</TS>
