<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Every hour at :%@</source>
        <translation>Каждый час в :%@</translation>
    </message>
    <message>
        <source>Every day at %@</source>
        <translation>Каждый день в %@</translation>
    </message>
    <message>
        <source>Weekdays at %@</source>
        <translation>По будням в %@</translation>
    </message>
    <message>
        <source>Every %@ at %@</source>
        <translation>Каждую неделю (%@) в %@</translation>
    </message>
    <message>
        <source>Every other %@ at %@</source>
        <translation>Раз в две недели, %@ в %@</translation>
    </message>
    <message>
        <source>Monthly on day %@ at %@</source>
        <translation>Ежемесячно %@-го числа в %@</translation>
    </message>
    <message>
        <source>once you step away</source>
        <translation>когда вы отойдёте</translation>
    </message>
    <message>
        <source>daily</source>
        <translation>ежедневно</translation>
    </message>
    <message>
        <source>hourly</source>
        <translation>ежечасно</translation>
    </message>
    <message>
        <source>every %lld h</source>
        <translation>каждые %lld ч</translation>
    </message>
    <message>
        <source>every %lld min</source>
        <translation>каждые %lld мин</translation>
    </message>
    <message>
        <source>New commits in %@ · checked %@</source>
        <translation>Новые коммиты в %@ · проверка %@</translation>
    </message>
    <message>
        <source>New entries in a feed · checked %@</source>
        <translation>Новые записи в ленте · проверка %@</translation>
    </message>
    <message>
        <source>New models from %@ on Hugging Face · checked %@</source>
        <translation>Новые модели от %@ на Hugging Face · проверка %@</translation>
    </message>
    <message>
        <source>%@ changes · checked %@</source>
        <translation>Изменения на %@ · проверка %@</translation>
    </message>
    <message>
        <source>A letter from %@ arrives in Mail</source>
        <translation>В Почту приходит письмо от %@</translation>
    </message>
    <message>
        <source>A letter about “%@” arrives in Mail</source>
        <translation>В Почту приходит письмо о «%@»</translation>
    </message>
    <message>
        <source>A new letter arrives in Mail</source>
        <translation>В Почту приходит новое письмо</translation>
    </message>
    <message>
        <source>A new file appears in %@</source>
        <translation>В %@ появляется новый файл</translation>
    </message>
    <message>
        <source>A meeting called “%@” ends</source>
        <translation>Заканчивается встреча «%@»</translation>
    </message>
    <message>
        <source>A meeting in your calendar ends</source>
        <translation>Заканчивается встреча в вашем календаре</translation>
    </message>
    <message>
        <source>Only when you start it</source>
        <translation>Только когда вы её запускаете</translation>
    </message>
    <message>
        <source>Asks to start</source>
        <translation>Просит разрешения начать</translation>
    </message>
    <message>
        <source>Waiting for you to step away</source>
        <translation>Ждёт, пока вы отойдёте</translation>
    </message>
    <message>
        <source>Getting ready</source>
        <translation>Готовится</translation>
    </message>
    <message>
        <source>Getting its copy ready</source>
        <translation>Готовит свою копию</translation>
    </message>
    <message>
        <source>Needs your answer</source>
        <translation>Нужен ваш ответ</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>Выполняется</translation>
    </message>
    <message>
        <source>Merged</source>
        <translation>Слито</translation>
    </message>
    <message>
        <source>Discarded</source>
        <translation>Отброшено</translation>
    </message>
    <message>
        <source>Changes wait for you</source>
        <translation>Изменения ждут вас</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Nothing new</source>
        <translation>Ничего нового</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Отчёт</translation>
    </message>
    <message>
        <source>Done, not reviewed</source>
        <translation>Готово, без проверки</translation>
    </message>
    <message>
        <source>Needs you</source>
        <translation>Нужны вы</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не удалось</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Завершено</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>Пропущено</translation>
    </message>
    <message>
        <source>Stopped by you</source>
        <translation>Остановлено вами</translation>
    </message>
    <message>
        <source>on schedule</source>
        <translation>по расписанию</translation>
    </message>
    <message>
        <source>caught up · was due %@</source>
        <translation>наверстано · должен был быть %@</translation>
    </message>
    <message>
        <source>started by you</source>
        <translation>запущено вами</translation>
    </message>
    <message numerus="yes">
        <source>Every %lld hours</source>
        <translation>
            <numerusform>Каждые %lld ч</numerusform>
            <numerusform>Каждые %lld ч</numerusform>
            <numerusform>Каждые %lld ч</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld new things</source>
        <translation>
            <numerusform>%lld новая находка</numerusform>
            <numerusform>%lld новые находки</numerusform>
            <numerusform>%lld новых находок</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld events</source>
        <translation>
            <numerusform>%lld событие</numerusform>
            <numerusform>%lld события</numerusform>
            <numerusform>%lld событий</numerusform>
        </translation>
    </message>
    <message>
        <source>Waiting to start</source>
        <translation>Ждёт запуска</translation>
    </message>
</context>
</TS>
