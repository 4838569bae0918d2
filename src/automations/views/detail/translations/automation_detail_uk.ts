<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Delete “%@”?</source>
        <translation>Видалити «%@»?</translation>
    </message>
    <message>
        <source>the default branch</source>
        <translation>основної гілки</translation>
    </message>
    <message>
        <source>Each run checks %@ in a copy of its own and leaves nothing to merge</source>
        <translation>Кожен запуск перевіряє %@ у власній копії й не лишає нічого для злиття</translation>
    </message>
    <message>
        <source>Each run does the job in a folder of its own, with no git and nothing to merge</source>
        <translation>Кожен запуск виконує завдання у власній папці, без git і без злиття</translation>
    </message>
    <message>
        <source>Reads %@</source>
        <translation>Читає %@</translation>
    </message>
    <message>
        <source>May use %@ without asking</source>
        <translation>Може без запиту користуватися %@</translation>
    </message>
    <message>
        <source>Each run starts from %@ in a copy of its own</source>
        <translation>Кожен запуск починається з %@ у власній копії</translation>
    </message>
    <message>
        <source>Asks you before each run</source>
        <translation>Питає вас перед кожним запуском</translation>
    </message>
    <message>
        <source>Writes a report after a run that did something</source>
        <translation>Пише звіт після запуску, який щось зробив</translation>
    </message>
    <message>
        <source>No report: you hear about it only when it fails or needs you</source>
        <translation>Без звіту: ви дізнаєтеся про нього, лише коли він не вдався або потребує вас</translation>
    </message>
    <message>
        <source>Next: %@</source>
        <translation>Далі: %@</translation>
    </message>
    <message>
        <source>Has not looked yet</source>
        <translation>Ще не перевіряло</translation>
    </message>
    <message>
        <source>Last looked %@</source>
        <translation>Востаннє перевіряло: %@</translation>
    </message>
    <message>
        <source>Learning what is already there</source>
        <translation>Запам’ятовує, що вже є</translation>
    </message>
    <message>
        <source>%lld found, gathering before a run</source>
        <translation>Знайдено: %lld, збирає перед запуском</translation>
    </message>
    <message>
        <source>version %@</source>
        <translation>версія %@</translation>
    </message>
    <message>
        <source>Open Mail</source>
        <translation>Відкрити пошту</translation>
    </message>
    <message>
        <source>Start now</source>
        <translation>Почати зараз</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Пропустити</translation>
    </message>
    <message>
        <source>Answer</source>
        <translation>Відповісти</translation>
    </message>
    <message>
        <source>Open conversation</source>
        <translation>Відкрити розмову</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Зупинити</translation>
    </message>
    <message>
        <source>Review changes</source>
        <translation>Переглянути зміни</translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation>Показати у файлах</translation>
    </message>
    <message>
        <source>Merge into %@</source>
        <translation>Злити в %@</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Its copy is gone, so there is nothing to merge here. This marks the run as dealt with — use it when you have already merged it by hand — so the next run is no longer held back.</source>
        <translation>Його копії вже немає, тож зливати тут нічого. Це позначає запуск як опрацьований — скористайтеся цим, якщо вже злили його вручну, — щоб наступний запуск більше не чекав.</translation>
    </message>
    <message>
        <source>Discard changes</source>
        <translation>Відкинути зміни</translation>
    </message>
    <message>
        <source>Open report</source>
        <translation>Відкрити звіт</translation>
    </message>
    <message>
        <source>Writing the report…</source>
        <translation>Звіт пишеться…</translation>
    </message>
    <message>
        <source>Evidence only, no written report</source>
        <translation>Лише свідчення, без письмового звіту</translation>
    </message>
    <message>
        <source>This run left screenshots or a recording but did not write down what it did or how it was checked.</source>
        <translation>Цей запуск лишив знімки екрана або запис, але не описав, що зробив і як це перевірено.</translation>
    </message>
    <message>
        <source>Throw these changes away?</source>
        <translation>Викинути ці зміни?</translation>
    </message>
    <message>
        <source>The changes and their branch are deleted. Your folder is not touched.</source>
        <translation>Зміни та їхню гілку буде видалено. Вашої папки це не торкнеться.</translation>
    </message>
    <message>
        <source>The run is marked thrown away, and its branch is removed if it is still in your repo. Your folder is not touched.</source>
        <translation>Запуск буде позначено як відкинутий, а його гілку видалено, якщо вона ще є у вашому репозиторії. Вашої папки це не торкнеться.</translation>
    </message>
    <message>
        <source>It could not be merged by itself, so the chat is merging it.</source>
        <translation>Саме злиття не вдалося, тож його зливає чат.</translation>
    </message>
    <message>
        <source>Merged into %@</source>
        <translation>Злито в %@</translation>
    </message>
    <message>
        <source>Branch %@, started from %@ (%@)</source>
        <translation>Гілка %@, почата від %@ (%@)</translation>
    </message>
    <message>
        <source>Changes in the copy</source>
        <translation>Зміни в копії</translation>
    </message>
    <message>
        <source>Nothing has changed in the copy.</source>
        <translation>У копії нічого не змінилося.</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Закрити</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Залишити</translation>
    </message>
    <message>
        <source>All automations</source>
        <translation>Усі автоматизації</translation>
    </message>
    <message>
        <source>Run now</source>
        <translation>Запустити зараз</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Змінити</translation>
    </message>
    <message>
        <source>More actions</source>
        <translation>Інші дії</translation>
    </message>
    <message>
        <source>Delete automation…</source>
        <translation>Видалити автоматизацію…</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Увімкнено</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Вимкнено</translation>
    </message>
    <message>
        <source>Runs</source>
        <translation>Запуски</translation>
    </message>
    <message>
        <source>No runs yet. Run now to see the first one.</source>
        <translation>Запусків ще немає. Запустіть зараз, щоб побачити перший.</translation>
    </message>
    <message>
        <source>Switch back on</source>
        <translation>Увімкнути знову</translation>
    </message>
    <message>
        <source>What it does</source>
        <translation>Що вона робить</translation>
    </message>
    <message>
        <source>It stops running. The conversations of its runs stay in the product's archive.</source>
        <translation>Вона більше не запускатиметься. Розмови її запусків залишаться в архіві продукту.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Видалити</translation>
    </message>
    <message numerus="yes">
        <source>%lld runs with nothing new</source>
        <translation>
            <numerusform>%lld запуск без нового</numerusform>
            <numerusform>%lld запуски без нового</numerusform>
            <numerusform>%lld запусків без нового</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld skipped</source>
        <translation>
            <numerusform>%lld пропущено</numerusform>
            <numerusform>%lld пропущено</numerusform>
            <numerusform>%lld пропущено</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld changed files</source>
        <translation>
            <numerusform>%lld змінений файл</numerusform>
            <numerusform>%lld змінені файли</numerusform>
            <numerusform>%lld змінених файлів</numerusform>
        </translation>
    </message>
    <message>
        <source>Choose the calendar folder…</source>
        <translation>Вибрати теку календаря…</translation>
    </message>
    <message>
        <source>Check readiness</source>
        <translation>Перевірити готовність</translation>
    </message>
</context>
</TS>
