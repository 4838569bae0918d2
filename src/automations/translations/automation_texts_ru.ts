<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Finished with changes. They wait in their copy for you.</source>
        <translation>Завершён с изменениями. Они ждут вас в своей копии.</translation>
    </message>
    <message>
        <source>Finished with a report.</source>
        <translation>Завершён с отчётом.</translation>
    </message>
    <message>
        <source>Finished, but the review could not be completed.</source>
        <translation>Завершён, но проверку не удалось довести до конца.</translation>
    </message>
    <message>
        <source>Needs your answer.</source>
        <translation>Нужен ваш ответ.</translation>
    </message>
    <message>
        <source>The run failed.</source>
        <translation>Запуск не удался.</translation>
    </message>
    <message>
        <source>Scheduled run · %@</source>
        <translation>Запуск по расписанию · %@</translation>
    </message>
    <message>
        <source>Catching up the run due %@ — the Mac was asleep or Orvane was closed</source>
        <translation>Догоняем запуск, который должен был пройти %@, — компьютер спал или Orvane был закрыт</translation>
    </message>
    <message>
        <source>Started by hand · %@</source>
        <translation>Запущен вручную · %@</translation>
    </message>
    <message>
        <source>%lld new since the last run:</source>
        <translation>Нового с прошлого запуска: %lld</translation>
    </message>
    <message>
        <source>%lld events since the last run:</source>
        <translation>Событий с прошлого запуска: %lld</translation>
    </message>
    <message>
        <source>and %lld more</source>
        <translation>и ещё %lld</translation>
    </message>
</context>
</TS>
