<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>The previous run has not finished yet.</source>
        <translation>Предыдущий запуск ещё не завершился.</translation>
    </message>
    <message>
        <source>The previous run's changes are still waiting for you — merge or discard them first, so the next run does not pile work on top of work nobody has looked at.</source>
        <translation>Изменения предыдущего запуска всё ещё ждут вас — сначала слейте или отбросьте их, чтобы следующий запуск не накладывал работу поверх работы, которую никто не посмотрел.</translation>
    </message>
    <message>
        <source>An earlier run of this automation is still working in its folder.</source>
        <translation>Предыдущий запуск этой автоматизации ещё работает в её папке.</translation>
    </message>
    <message>
        <source>Its folder is no longer connected to the product.</source>
        <translation>Её папка больше не подключена к продукту.</translation>
    </message>
    <message>
        <source>The folder %@ is not there any more.</source>
        <translation>Папки %@ больше нет.</translation>
    </message>
    <message>
        <source>Claude's weekly limit is used up until %@.</source>
        <translation>Недельный лимит Claude исчерпан до %@.</translation>
    </message>
    <message>
        <source>An agent made this automation in a chat. Read its brief, then start this run or skip it.</source>
        <translation>Эту автоматизацию создал агент в чате. Прочитайте её описание, затем запустите этот запуск или пропустите его.</translation>
    </message>
    <message>
        <source>An agent changed its brief in a chat. Read it, then start this run or skip it.</source>
        <translation>Агент изменил её описание в чате. Прочитайте его, затем запустите этот запуск или пропустите его.</translation>
    </message>
    <message>
        <source>Wants to run. Open Orvane to start it or skip it.</source>
        <translation>Хочет запуститься. Откройте Orvane, чтобы запустить или пропустить.</translation>
    </message>
    <message>
        <source>Automation «%@» did not start on schedule (%@): %@ The next run happens once this one is settled.</source>
        <translation>Автоматизация «%@» не запустилась по расписанию (%@): %@ Следующий запуск произойдёт, как только с этим будет решено.</translation>
    </message>
    <message>
        <source>Automation «%@» skipped a run</source>
        <translation>Автоматизация «%@» пропустила запуск</translation>
    </message>
    <message>
        <source>The Mac was asleep or Orvane was closed at that time.</source>
        <translation>В это время компьютер спал или Orvane был закрыт.</translation>
    </message>
    <message>
        <source>The folder is not a git repository, so there is nothing to make a separate copy of.</source>
        <translation>Эта папка не git-репозиторий, поэтому отдельную копию сделать нельзя.</translation>
    </message>
    <message>
        <source>You skipped this run.</source>
        <translation>Вы пропустили этот запуск.</translation>
    </message>
    <message>
        <source>Something else is being done with this copy right now.</source>
        <translation>С этой копией прямо сейчас делается что-то другое.</translation>
    </message>
</context>
</TS>
