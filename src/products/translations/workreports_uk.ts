<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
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
    <message>
        <source>Which part do you mean?
%@</source>
        <translation>Яку частину ви маєте на увазі?
%@</translation>
    </message>
</context>
</TS>
