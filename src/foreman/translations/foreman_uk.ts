<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>The foreman could not be started.</source>
        <translation>Бригадира не вдалося запустити.</translation>
    </message>
    <message>
        <source>it stopped without saying why</source>
        <translation>вона зупинилась, не сказавши чому</translation>
    </message>
    <message>
        <source>The foreman's session ended (%@).</source>
        <translation>Сесія бригадира завершилась (%@).</translation>
    </message>
    <message>
        <source>He went quiet and stopped answering.</source>
        <translation>Він замовк і перестав відповідати.</translation>
    </message>
    <message>
        <source>The session was stopped.</source>
        <translation>Сесію зупинено.</translation>
    </message>
    <message>
        <source>I stopped my own session: it came up with access it was not given (%@). Say it again and I will answer from what I already know.</source>
        <translation>Я зупинив власну сесію: вона піднялась із доступом, якого їй не давали (%@). Скажи ще раз, і я відповім з того, що вже знаю.</translation>
    </message>
    <message>
        <source>Collecting everything this product has been through — opening it now.</source>
        <translation>Збираю все, що пройшов цей продукт, — зараз відкрию.</translation>
    </message>
    <message>
        <source>the folder “%@” is not at its saved path</source>
        <translation>теки «%@» немає за збереженим шляхом</translation>
    </message>
    <message>
        <source>I will not start — fix the project path and I will pick it up</source>
        <translation>Не почну — виправ шлях до проєкту, і я підхоплю</translation>
    </message>
    <message>
        <source>I cannot read the folder “%@” — that is a system permission only you can grant</source>
        <translation>Я не можу прочитати теку «%@» — це системний дозвіл, який можеш дати лише ти</translation>
    </message>
    <message>
        <source>I will not start — give Orvane access to the folder and I will pick it up</source>
        <translation>Не почну — дай Orvane доступ до теки, і я підхоплю</translation>
    </message>
    <message>
        <source>“%@” is connected read-only, and the work changes it</source>
        <translation>«%@» підключено лише на читання, а робота його змінює</translation>
    </message>
    <message>
        <source>I will do the rest and describe the needed changes for “%@” in writing</source>
        <translation>Зроблю решту, а потрібні зміни для «%@» опишу письмово</translation>
    </message>
    <message>
        <source>all of the work lands in “%@”, and it is read-only — there is nowhere to write</source>
        <translation>уся робота лягає в «%@», а він лише на читання — писати нікуди</translation>
    </message>
    <message>
        <source>I will not start — grant write access or tell me which resource to work in</source>
        <translation>Не почну — дай доступ на запис або скажи, в якому ресурсі працювати</translation>
    </message>
    <message>
        <source>“%@” has nothing to verify the result with — no tests, no build</source>
        <translation>у «%@» нема чим перевірити результат — ні тестів, ні збирання</translation>
    </message>
    <message>
        <source>I will verify by running it and show before/after, but there will be no proof from tests</source>
        <translation>Перевірю запуском і покажу до/після, але доказу з тестів не буде</translation>
    </message>
    <message>
        <source>“%@” has uncommitted changes in it</source>
        <translation>у «%@» є незакомічені зміни</translation>
    </message>
    <message>
        <source>before starting I will ask what to do with them — nothing is committed without you</source>
        <translation>перед стартом спитаю, що з ними робити — без тебе нічого не комітиться</translation>
    </message>
    <message>
        <source>I will not start until this exists — it is a one-time action on your side</source>
        <translation>Не почну, доки цього нема — це одноразова дія з твого боку</translation>
    </message>
    <message>
        <source>“%@” needs things this machine does not have: %@</source>
        <translation>«%@» потребує того, чого нема на цій машині: %@</translation>
    </message>
    <message>
        <source>I will do the rest and leave that part unproven — tell me if you grant access</source>
        <translation>Зроблю решту, а цю частину залишу без доказу — скажи, якщо даси доступ</translation>
    </message>
    <message>
        <source>another job is already running in “%@”</source>
        <translation>у «%@» вже йде інша робота</translation>
    </message>
    <message>
        <source>I will queue and start when it frees up</source>
        <translation>Стану в чергу й почну, коли звільниться</translation>
    </message>
    <message>
        <source>“%@” is not under git, so there is no one-move undo</source>
        <translation>«%@» не під git, тож відкотити одним рухом не вийде</translation>
    </message>
    <message>
        <source>I will start a history so the changes can be read and rolled back</source>
        <translation>Заведу історію, щоб зміни можна було прочитати й відкотити</translation>
    </message>
    <message>
        <source>One thing stops the work before it starts:</source>
        <translation>Одне зупиняє роботу ще до старту:</translation>
    </message>
    <message>
        <source>These stop the work before it starts:</source>
        <translation>Ось що зупиняє роботу ще до старту:</translation>
    </message>
    <message>
        <source>One thing to settle so the night does not stall:</source>
        <translation>Одне треба вирішити, щоб ніч не стала:</translation>
    </message>
    <message>
        <source>A few things to settle so the night does not stall:</source>
        <translation>Кілька речей треба вирішити, щоб ніч не стала:</translation>
    </message>
    <message>
        <source>If that is right — press Yes. If not, tell me how, and I will redo the plan.</source>
        <translation>Якщо так — тисни «Так». Якщо ні — скажи як, і я перероблю план.</translation>
    </message>
    <message>
        <source>AGREED CONTRACT (the user confirmed this — act exactly so):</source>
        <translation>ПОГОДЖЕНИЙ КОНТРАКТ (користувач це підтвердив — дій саме так):</translation>
    </message>
    <message>
        <source>Do not ask about this again and do not pretend you did not know.</source>
        <translation>Не питай про це знову й не вдавай, що не знав.</translation>
    </message>
    <message>
        <source>I moved one step so the plan can actually run:</source>
        <translation>Я переніс один крок, щоб план справді міг іти:</translation>
    </message>
    <message>
        <source>I moved a few steps so the plan can actually run:</source>
        <translation>Я переніс кілька кроків, щоб план справді міг іти:</translation>
    </message>
    <message>
        <source>“%@” is read-only, so I will do “%@” as a written description of the needed changes in %@</source>
        <translation>«%@» лише на читання, тож «%@» зроблю як письмовий опис потрібних змін у %@</translation>
    </message>
</context>
</TS>
