<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Checks</source>
        <translation>Перевірки</translation>
    </message>
    <message>
        <source>Reviewer's notes</source>
        <translation>Нотатки рецензента</translation>
    </message>
    <message>
        <source>Planned</source>
        <translation>Заплановано</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>Виконується</translation>
    </message>
    <message>
        <source>Needs your answer</source>
        <translation>Потрібна ваша відповідь</translation>
    </message>
    <message>
        <source>Report ready</source>
        <translation>Звіт готовий</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Призупинено</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Partly done</source>
        <translation>Виконано частково</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Зупинено</translation>
    </message>
    <message>
        <source>Stopped — needs a look</source>
        <translation>Зупинено — варто поглянути</translation>
    </message>
    <message>
        <source>Groundwork: it brought the workspace to a known state. Its checks are below.</source>
        <translation>Підготовча робота: вона привела робочу теку до відомого стану. Її перевірки — нижче.</translation>
    </message>
    <message>
        <source>This stream had not started yet.</source>
        <translation>Цей потік ще не почався.</translation>
    </message>
    <message>
        <source>This stream was still running when the report was built.</source>
        <translation>Цей потік ще працював, коли складався звіт.</translation>
    </message>
    <message>
        <source>This stream failed before it produced a result. The checks and the reviewer's notes below are what it left behind.</source>
        <translation>Цей потік зазнав невдачі, перш ніж дав результат. Після нього лишилися перевірки й нотатки рецензента, що нижче.</translation>
    </message>
    <message>
        <source>This stream failed before it produced a result, and left nothing behind to look at.</source>
        <translation>Цей потік зазнав невдачі, перш ніж дав результат, і не лишив нічого, на що можна поглянути.</translation>
    </message>
    <message>
        <source>This stream produced no before/after — nothing visual was captured.</source>
        <translation>Цей потік не дав «до і після» — нічого видимого не знято.</translation>
    </message>
    <message>
        <source>No report yet for this task</source>
        <translation>Для цього завдання ще немає звіту</translation>
    </message>
    <message>
        <source>Nothing has finished in this product yet</source>
        <translation>У цьому продукті ще нічого не завершено</translation>
    </message>
    <message>
        <source>Could not build the report</source>
        <translation>Не вдалося скласти звіт</translation>
    </message>
    <message>
        <source>%@ — everything done so far</source>
        <translation>%@ — усе, що зроблено досі</translation>
    </message>
    <message numerus="yes">
        <source>%lld of %lld streams produced a result.</source>
        <translation>
            <numerusform>%lld з %lld потоків дав результат.</numerusform>
            <numerusform>%lld з %lld потоків дали результат.</numerusform>
            <numerusform>%lld з %lld потоків дали результат.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld failed — each one says why below.</source>
        <translation>
            <numerusform>%lld зазнав невдачі — нижче сказано чому.</numerusform>
            <numerusform>%lld зазнали невдачі — кожен нижче каже чому.</numerusform>
            <numerusform>%lld зазнали невдачі — кожен нижче каже чому.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld had not finished when this was written.</source>
        <translation>
            <numerusform>%lld ще не завершився, коли це писалося.</numerusform>
            <numerusform>%lld ще не завершилися, коли це писалося.</numerusform>
            <numerusform>%lld ще не завершилися, коли це писалося.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld more were asked for and never started.</source>
        <translation>
            <numerusform>Ще %lld просили, але він так і не почався.</numerusform>
            <numerusform>Ще %lld просили, але вони так і не почалися.</numerusform>
            <numerusform>Ще %lld просили, але вони так і не почалися.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld older finished tasks are not shown.</source>
        <translation>
            <numerusform>%lld давніше завершене завдання не показано.</numerusform>
            <numerusform>%lld давніше завершені завдання не показано.</numerusform>
            <numerusform>%lld давніше завершених завдань не показано.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld files changed, +%lld −%lld</source>
        <translation>
            <numerusform>%lld файл змінено, +%lld −%lld</numerusform>
            <numerusform>%lld файли змінено, +%lld −%lld</numerusform>
            <numerusform>%lld файлів змінено, +%lld −%lld</numerusform>
        </translation>
    </message>
    <message>
        <source>Which part do you mean?
%@</source>
        <translation>Яку частину ви маєте на увазі?
%@</translation>
    </message>
    <message>
        <source>Overall: %@</source>
        <translation>Загалом: %@</translation>
    </message>
</context>
</TS>
