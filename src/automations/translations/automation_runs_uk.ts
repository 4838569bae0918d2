<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>The previous run has not finished yet.</source>
        <translation>Попередній запуск ще не завершився.</translation>
    </message>
    <message>
        <source>The previous run's changes are still waiting for you — merge or discard them first, so the next run does not pile work on top of work nobody has looked at.</source>
        <translation>Зміни попереднього запуску ще чекають на вас — спершу злийте або відкиньте їх, щоб наступний запуск не складав роботу поверх роботи, яку ніхто не переглянув.</translation>
    </message>
    <message>
        <source>An earlier run of this automation is still working in its folder.</source>
        <translation>Попередній запуск цієї автоматизації ще працює в її теці.</translation>
    </message>
    <message>
        <source>Its folder is no longer connected to the product.</source>
        <translation>Її теку більше не під’єднано до продукту.</translation>
    </message>
    <message>
        <source>The folder %@ is not there any more.</source>
        <translation>Теки %@ більше немає.</translation>
    </message>
    <message>
        <source>Claude's weekly limit is used up until %@.</source>
        <translation>Тижневий ліміт Claude вичерпано до %@.</translation>
    </message>
    <message>
        <source>An agent made this automation in a chat. Read its brief, then start this run or skip it.</source>
        <translation>Цю автоматизацію створив агент у чаті. Прочитайте її опис, тоді запустіть цей запуск або пропустіть його.</translation>
    </message>
    <message>
        <source>An agent changed its brief in a chat. Read it, then start this run or skip it.</source>
        <translation>Агент змінив її опис у чаті. Прочитайте його, тоді запустіть цей запуск або пропустіть його.</translation>
    </message>
    <message>
        <source>Wants to run. Open Orvane to start it or skip it.</source>
        <translation>Хоче запуститися. Відкрийте Orvane, щоб запустити або пропустити.</translation>
    </message>
    <message>
        <source>Automation «%@» did not start on schedule (%@): %@ The next run happens once this one is settled.</source>
        <translation>Автоматизація «%@» не запустилася за розкладом (%@): %@ Наступний запуск відбудеться, щойно з цим буде вирішено.</translation>
    </message>
    <message>
        <source>Automation «%@» skipped a run</source>
        <translation>Автоматизація «%@» пропустила запуск</translation>
    </message>
    <message>
        <source>The Mac was asleep or Orvane was closed at that time.</source>
        <translation>Тоді комп’ютер спав або Orvane було закрито.</translation>
    </message>
    <message>
        <source>The folder is not a git repository, so there is nothing to make a separate copy of.</source>
        <translation>Ця тека не є git-репозиторієм, тож окрему копію зробити не можна.</translation>
    </message>
    <message>
        <source>You skipped this run.</source>
        <translation>Ви пропустили цей запуск.</translation>
    </message>
    <message>
        <source>Something else is being done with this copy right now.</source>
        <translation>З цією копією саме зараз робиться щось інше.</translation>
    </message>
</context>
</TS>
