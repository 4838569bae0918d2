<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Spinning up</source>
        <translation>Запускается</translation>
    </message>
    <message>
        <source>Doing the work</source>
        <translation>Делает работу</translation>
    </message>
    <message>
        <source>Waiting for a decision</source>
        <translation>Ждёт решения</translation>
    </message>
    <message>
        <source>Paused on a limit</source>
        <translation>Пауза из-за лимита</translation>
    </message>
    <message>
        <source>Being reviewed</source>
        <translation>На проверке</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Завершено</translation>
    </message>
    <message>
        <source>Blocked</source>
        <translation>Заблокировано</translation>
    </message>
    <message>
        <source>Gone quiet</source>
        <translation>Затих</translation>
    </message>
    <message>
        <source>Waiting for the network</source>
        <translation>Ждёт сеть</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Без работы</translation>
    </message>
    <message>
        <source>Waiting its turn</source>
        <translation>Ждёт своей очереди</translation>
    </message>
    <message>
        <source>Part of this is in — the report says what is missing</source>
        <translation>Часть сделана — в отчёте сказано, чего не хватает</translation>
    </message>
    <message>
        <source>It stopped without asking anything — open the trail to see where</source>
        <translation>Остановилось, ничего не спросив — открой след, чтобы увидеть где</translation>
    </message>
    <message>
        <source>The worker was stopped before it finished, so there is no result. You can run it again or drop it.</source>
        <translation>Исполнителя остановили до завершения, поэтому результата нет. Можно запустить снова или отбросить.</translation>
    </message>
    <message>
        <source>The run disappeared before finishing and left no result. You can run it again or drop it.</source>
        <translation>Запуск исчез до завершения и не оставил результата. Можно запустить снова или отбросить.</translation>
    </message>
    <message>
        <source>This run did not finish. You can run it again or drop it.</source>
        <translation>Этот запуск не завершился. Можно запустить снова или отбросить.</translation>
    </message>
    <message>
        <source>Orvane could not read this run's changes, so it will not offer to merge them. Open the project to look, or ask for changes.</source>
        <translation>Orvane не смог прочитать изменения этого запуска, поэтому не предложит их слить. Открой проект, чтобы посмотреть, или попроси изменений.</translation>
    </message>
    <message>
        <source>Take this on</source>
        <translation>Взяться за это</translation>
    </message>
    <message>
        <source>Not needed</source>
        <translation>Не нужно</translation>
    </message>
    <message>
        <source>Start now</source>
        <translation>Начать сейчас</translation>
    </message>
    <message>
        <source>Drop it</source>
        <translation>Отбросить</translation>
    </message>
    <message>
        <source>Give an instruction</source>
        <translation>Дать указание</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>What needs deciding?</source>
        <translation>Что нужно решить?</translation>
    </message>
    <message>
        <source>Open the report</source>
        <translation>Открыть отчёт</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Продолжить</translation>
    </message>
    <message>
        <source>Run it again</source>
        <translation>Запустить снова</translation>
    </message>
    <message>
        <source>What happened?</source>
        <translation>Что случилось?</translation>
    </message>
    <message>
        <source>Open the answer</source>
        <translation>Открыть ответ</translation>
    </message>
    <message>
        <source>That answers it</source>
        <translation>Это ответ</translation>
    </message>
    <message>
        <source>Ask for changes</source>
        <translation>Попросить изменений</translation>
    </message>
    <message>
        <source>Turn this into work</source>
        <translation>Превратить в работу</translation>
    </message>
    <message>
        <source>Open the project</source>
        <translation>Открыть проект</translation>
    </message>
    <message>
        <source>Cannot read the changes</source>
        <translation>Не удаётся прочитать изменения</translation>
    </message>
    <message>
        <source>Merge it</source>
        <translation>Слить</translation>
    </message>
    <message>
        <source>Open a pull request into %@</source>
        <translation>Открыть pull request в %@</translation>
    </message>
    <message>
        <source>Merge into %@</source>
        <translation>Слить в %@</translation>
    </message>
    <message>
        <source>Nothing needed changing</source>
        <translation>Ничего не нужно было менять</translation>
    </message>
    <message>
        <source>Answered</source>
        <translation>Ответ дан</translation>
    </message>
    <message>
        <source>Changes made</source>
        <translation>Изменения внесены</translation>
    </message>
    <message>
        <source>This task has no project folder, so there is nothing to accept it into.</source>
        <translation>У этой задачи нет папки проекта, так что её некуда принять.</translation>
    </message>
    <message>
        <source>This work is being accepted already — wait for it to finish.</source>
        <translation>Эту работу уже принимают — дождитесь, пока это закончится.</translation>
    </message>
</context>
</TS>
