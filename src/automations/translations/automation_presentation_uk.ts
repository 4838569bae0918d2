<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Every hour at :%@</source>
        <translation>Щогодини о :%@</translation>
    </message>
    <message>
        <source>Every day at %@</source>
        <translation>Щодня о %@</translation>
    </message>
    <message>
        <source>Weekdays at %@</source>
        <translation>У робочі дні о %@</translation>
    </message>
    <message>
        <source>Every %@ at %@</source>
        <translation>Щотижня (%@) о %@</translation>
    </message>
    <message>
        <source>Every other %@ at %@</source>
        <translation>Через тиждень, %@ о %@</translation>
    </message>
    <message>
        <source>Monthly on day %@ at %@</source>
        <translation>Щомісяця %@-го числа о %@</translation>
    </message>
    <message>
        <source>once you step away</source>
        <translation>коли ви відійдете</translation>
    </message>
    <message>
        <source>daily</source>
        <translation>щодня</translation>
    </message>
    <message>
        <source>hourly</source>
        <translation>щогодини</translation>
    </message>
    <message>
        <source>every %lld h</source>
        <translation>кожні %lld год</translation>
    </message>
    <message>
        <source>every %lld min</source>
        <translation>кожні %lld хв</translation>
    </message>
    <message>
        <source>New commits in %@ · checked %@</source>
        <translation>Нові коміти в %@ · перевірка %@</translation>
    </message>
    <message>
        <source>New entries in a feed · checked %@</source>
        <translation>Нові записи в стрічці · перевірка %@</translation>
    </message>
    <message>
        <source>New models from %@ on Hugging Face · checked %@</source>
        <translation>Нові моделі від %@ на Hugging Face · перевірка %@</translation>
    </message>
    <message>
        <source>%@ changes · checked %@</source>
        <translation>Зміни на %@ · перевірка %@</translation>
    </message>
    <message>
        <source>A letter from %@ arrives in Mail</source>
        <translation>У Пошту приходить лист від %@</translation>
    </message>
    <message>
        <source>A letter about “%@” arrives in Mail</source>
        <translation>У Пошту приходить лист про «%@»</translation>
    </message>
    <message>
        <source>A new letter arrives in Mail</source>
        <translation>У Пошту приходить новий лист</translation>
    </message>
    <message>
        <source>A new file appears in %@</source>
        <translation>У %@ з'являється новий файл</translation>
    </message>
    <message>
        <source>A meeting called “%@” ends</source>
        <translation>Закінчується зустріч «%@»</translation>
    </message>
    <message>
        <source>A meeting in your calendar ends</source>
        <translation>Закінчується зустріч у вашому календарі</translation>
    </message>
    <message>
        <source>Only when you start it</source>
        <translation>Лише коли ви її запускаєте</translation>
    </message>
    <message>
        <source>Asks to start</source>
        <translation>Просить дозволу почати</translation>
    </message>
    <message>
        <source>Waiting for you to step away</source>
        <translation>Чекає, поки ви відійдете</translation>
    </message>
    <message>
        <source>Getting ready</source>
        <translation>Готується</translation>
    </message>
    <message>
        <source>Getting its copy ready</source>
        <translation>Готує свою копію</translation>
    </message>
    <message>
        <source>Needs your answer</source>
        <translation>Потрібна ваша відповідь</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>Виконується</translation>
    </message>
    <message>
        <source>Merged</source>
        <translation>Злито</translation>
    </message>
    <message>
        <source>Discarded</source>
        <translation>Відкинуто</translation>
    </message>
    <message>
        <source>Changes wait for you</source>
        <translation>Зміни чекають на вас</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Nothing new</source>
        <translation>Нічого нового</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Звіт</translation>
    </message>
    <message>
        <source>Done, not reviewed</source>
        <translation>Готово, без перевірки</translation>
    </message>
    <message>
        <source>Needs you</source>
        <translation>Потрібні ви</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не вдалося</translation>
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
        <translation>Зупинено вами</translation>
    </message>
    <message>
        <source>on schedule</source>
        <translation>за розкладом</translation>
    </message>
    <message>
        <source>caught up · was due %@</source>
        <translation>наздогнано · мав бути %@</translation>
    </message>
    <message>
        <source>started by you</source>
        <translation>запущено вами</translation>
    </message>
    <message numerus="yes">
        <source>Every %lld hours</source>
        <translation>
            <numerusform>Кожні %lld год</numerusform>
            <numerusform>Кожні %lld год</numerusform>
            <numerusform>Кожні %lld год</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld new things</source>
        <translation>
            <numerusform>%lld нова знахідка</numerusform>
            <numerusform>%lld нові знахідки</numerusform>
            <numerusform>%lld нових знахідок</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld events</source>
        <translation>
            <numerusform>%lld подія</numerusform>
            <numerusform>%lld події</numerusform>
            <numerusform>%lld подій</numerusform>
        </translation>
    </message>
    <message>
        <source>Waiting to start</source>
        <translation>Чекає на запуск</translation>
    </message>
</context>
</TS>
