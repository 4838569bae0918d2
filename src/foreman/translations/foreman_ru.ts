<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>The foreman could not be started.</source>
        <translation>Бригадира не удалось запустить.</translation>
    </message>
    <message>
        <source>it stopped without saying why</source>
        <translation>она остановилась, не сказав почему</translation>
    </message>
    <message>
        <source>The foreman's session ended (%@).</source>
        <translation>Сессия бригадира завершилась (%@).</translation>
    </message>
    <message>
        <source>He went quiet and stopped answering.</source>
        <translation>Он замолчал и перестал отвечать.</translation>
    </message>
    <message>
        <source>The session was stopped.</source>
        <translation>Сессия остановлена.</translation>
    </message>
    <message>
        <source>I stopped my own session: it came up with access it was not given (%@). Say it again and I will answer from what I already know.</source>
        <translation>Я остановил собственную сессию: она поднялась с доступом, которого ей не давали (%@). Скажи ещё раз, и я отвечу из того, что уже знаю.</translation>
    </message>
    <message>
        <source>Collecting everything this product has been through — opening it now.</source>
        <translation>Собираю всё, через что прошёл этот продукт, — сейчас открою.</translation>
    </message>
    <message>
        <source>the folder “%@” is not at its saved path</source>
        <translation>папки «%@» нет по сохранённому пути</translation>
    </message>
    <message>
        <source>I will not start — fix the project path and I will pick it up</source>
        <translation>Не начну — исправь путь к проекту, и я подхвачу</translation>
    </message>
    <message>
        <source>I cannot read the folder “%@” — that is a system permission only you can grant</source>
        <translation>Я не могу прочитать папку «%@» — это системное разрешение, которое можешь дать только ты</translation>
    </message>
    <message>
        <source>I will not start — give Orvane access to the folder and I will pick it up</source>
        <translation>Не начну — дай Orvane доступ к папке, и я подхвачу</translation>
    </message>
    <message>
        <source>“%@” is connected read-only, and the work changes it</source>
        <translation>«%@» подключён только на чтение, а работа его меняет</translation>
    </message>
    <message>
        <source>I will do the rest and describe the needed changes for “%@” in writing</source>
        <translation>Сделаю остальное, а нужные изменения для «%@» опишу письменно</translation>
    </message>
    <message>
        <source>all of the work lands in “%@”, and it is read-only — there is nowhere to write</source>
        <translation>вся работа ложится в «%@», а он только на чтение — писать некуда</translation>
    </message>
    <message>
        <source>I will not start — grant write access or tell me which resource to work in</source>
        <translation>Не начну — дай доступ на запись или скажи, в каком ресурсе работать</translation>
    </message>
    <message>
        <source>“%@” has nothing to verify the result with — no tests, no build</source>
        <translation>в «%@» нечем проверить результат — ни тестов, ни сборки</translation>
    </message>
    <message>
        <source>I will verify by running it and show before/after, but there will be no proof from tests</source>
        <translation>Проверю запуском и покажу до/после, но доказательства из тестов не будет</translation>
    </message>
    <message>
        <source>“%@” has uncommitted changes in it</source>
        <translation>в «%@» есть незакоммиченные изменения</translation>
    </message>
    <message>
        <source>before starting I will ask what to do with them — nothing is committed without you</source>
        <translation>перед стартом спрошу, что с ними делать — без тебя ничего не коммитится</translation>
    </message>
    <message>
        <source>I will not start until this exists — it is a one-time action on your side</source>
        <translation>Не начну, пока этого нет — это разовое действие с твоей стороны</translation>
    </message>
    <message>
        <source>“%@” needs things this machine does not have: %@</source>
        <translation>«%@» нужно то, чего нет на этой машине: %@</translation>
    </message>
    <message>
        <source>I will do the rest and leave that part unproven — tell me if you grant access</source>
        <translation>Сделаю остальное, а эту часть оставлю без доказательства — скажи, если дашь доступ</translation>
    </message>
    <message>
        <source>another job is already running in “%@”</source>
        <translation>в «%@» уже идёт другая работа</translation>
    </message>
    <message>
        <source>I will queue and start when it frees up</source>
        <translation>Встану в очередь и начну, когда освободится</translation>
    </message>
    <message>
        <source>“%@” is not under git, so there is no one-move undo</source>
        <translation>«%@» не под git, так что откатить одним движением не выйдет</translation>
    </message>
    <message>
        <source>I will start a history so the changes can be read and rolled back</source>
        <translation>Заведу историю, чтобы изменения можно было прочитать и откатить</translation>
    </message>
    <message>
        <source>One thing stops the work before it starts:</source>
        <translation>Одно останавливает работу ещё до старта:</translation>
    </message>
    <message>
        <source>These stop the work before it starts:</source>
        <translation>Вот что останавливает работу ещё до старта:</translation>
    </message>
    <message>
        <source>One thing to settle so the night does not stall:</source>
        <translation>Одно нужно решить, чтобы ночь не встала:</translation>
    </message>
    <message>
        <source>A few things to settle so the night does not stall:</source>
        <translation>Несколько вещей нужно решить, чтобы ночь не встала:</translation>
    </message>
    <message>
        <source>If that is right — press Yes. If not, tell me how, and I will redo the plan.</source>
        <translation>Если так — жми «Да». Если нет — скажи как, и я переделаю план.</translation>
    </message>
    <message>
        <source>AGREED CONTRACT (the user confirmed this — act exactly so):</source>
        <translation>СОГЛАСОВАННЫЙ КОНТРАКТ (пользователь это подтвердил — действуй именно так):</translation>
    </message>
    <message>
        <source>Do not ask about this again and do not pretend you did not know.</source>
        <translation>Не спрашивай об этом снова и не делай вид, что не знал.</translation>
    </message>
    <message>
        <source>I moved one step so the plan can actually run:</source>
        <translation>Я перенёс один шаг, чтобы план действительно мог идти:</translation>
    </message>
    <message>
        <source>I moved a few steps so the plan can actually run:</source>
        <translation>Я перенёс несколько шагов, чтобы план действительно мог идти:</translation>
    </message>
    <message>
        <source>“%@” is read-only, so I will do “%@” as a written description of the needed changes in %@</source>
        <translation>«%@» только на чтение, так что «%@» сделаю как письменное описание нужных изменений в %@</translation>
    </message>
</context>
</TS>
