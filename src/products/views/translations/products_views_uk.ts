<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>%1$@ holds %2$@ — connected each one on its own.</source>
        <translation>%1$@ містить %2$@ — кожен під’єднано окремо.</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Додати</translation>
    </message>
    <message>
        <source>Add a product</source>
        <translation>Додати продукт</translation>
    </message>
    <message>
        <source>Add to %@</source>
        <translation>Додати до %@</translation>
    </message>
    <message>
        <source>Ask before editing</source>
        <translation>Питати перед редагуванням</translation>
    </message>
    <message>
        <source>Can edit</source>
        <translation>Можна редагувати</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>Choose folders…</source>
        <translation>Вибрати теки…</translation>
    </message>
    <message>
        <source>Choose the folders this product is made of</source>
        <translation>Виберіть теки, з яких складається цей продукт</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрити</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Під’єднати</translation>
    </message>
    <message>
        <source>Connected folders can be changed by default. Mark anything shared as read-only.</source>
        <translation>Під’єднані теки типово можна змінювати. Позначте спільні як лише для читання.</translation>
    </message>
    <message>
        <source>Connected to %@</source>
        <translation>Під’єднано до %@</translation>
    </message>
    <message>
        <source>Could not look through all of it, so there may be more. Add the rest by hand.</source>
        <translation>Не вдалося переглянути все, тож їх може бути більше. Додайте решту вручну.</translation>
    </message>
    <message>
        <source>Create product</source>
        <translation>Створити продукт</translation>
    </message>
    <message>
        <source>Drop folders here, or choose them</source>
        <translation>Перетягніть теки сюди або виберіть їх</translation>
    </message>
    <message>
        <source>Field Notes</source>
        <translation>Польові нотатки</translation>
    </message>
    <message>
        <source>For example, %@</source>
        <translation>Наприклад, %@</translation>
    </message>
    <message>
        <source>Goals, audience, anything Orvane should know before it starts</source>
        <translation>Цілі, аудиторія, усе, що Orvane має знати перед початком</translation>
    </message>
    <message>
        <source>Looking at what is inside the folder…</source>
        <translation>Дивимося, що всередині теки…</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Назва</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Прибрати</translation>
    </message>
    <message>
        <source>Sent at the start of every conversation about this product.</source>
        <translation>Надсилається на початку кожної розмови про цей продукт.</translation>
    </message>
    <message>
        <source>What is it for</source>
        <translation>Для чого він</translation>
    </message>
    <message>
        <source>What it is made of</source>
        <translation>З чого він складається</translation>
    </message>
    <message>
        <source>“%1$@” is already part of “%2$@”; it keeps the access it has there.</source>
        <translation>«%1$@» уже входить до «%2$@»; доступ до неї лишається таким, як там.</translation>
    </message>
    <message>
        <source>“%1$@” is already part of “%2$@”; it will belong to both.</source>
        <translation>«%1$@» уже входить до «%2$@»; вона належатиме обом.</translation>
    </message>
    <message>
        <source>“%@” is a file, not a folder, so it was left out.</source>
        <translation>«%@» — файл, а не тека, тож його пропущено.</translation>
    </message>
    <message>
        <source>“%@” is no longer there, so nothing was added.</source>
        <translation>«%@» більше немає, тож нічого не додано.</translation>
    </message>
    <message>
        <source>“%@” is no longer there, so nothing was saved.</source>
        <translation>«%@» більше немає, тож нічого не збережено.</translation>
    </message>
    <message>
        <source>“%@” is no longer there. Remove it from the list or put the folder back, then try again.</source>
        <translation>«%@» більше немає. Приберіть її зі списку або поверніть теку на місце й спробуйте ще раз.</translation>
    </message>
    <message>
        <source>“%@” is not a folder on this computer, so it was left out.</source>
        <translation>«%@» — не тека на цьому комп’ютері, тож її пропущено.</translation>
    </message>
    <message>
        <source>“%@” is not there any more, so it was left out.</source>
        <translation>«%@» більше немає, тож її пропущено.</translation>
    </message>
    <message>
        <source>Remove “%@”?</source>
        <translation>Прибрати «%@»?</translation>
    </message>
    <message>
        <source>Its chats leave the list. Undo brings them back, and so does adding the same folder again.</source>
        <translation>Його чати зникнуть зі списку. «Скасувати дію» поверне їх, як і повторне додавання тієї самої теки.</translation>
    </message>
    <message>
        <source>A task is working in it right now. It keeps working; bring the product back to see it.</source>
        <translation>Зараз у ньому працює завдання. Воно працюватиме далі; поверніть продукт, щоб його побачити.</translation>
    </message>
    <message>
        <source>Removed %@</source>
        <translation>Прибрано %@</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Скасувати дію</translation>
    </message>
    <message>
        <source>Product details</source>
        <translation>Про продукт</translation>
    </message>
    <message>
        <source>One line</source>
        <translation>Одним рядком</translation>
    </message>
    <message>
        <source>A notebook for walks at night</source>
        <translation>Записник для нічних прогулянок</translation>
    </message>
    <message>
        <source>What Orvane should know</source>
        <translation>Що Orvane має знати</translation>
    </message>
    <message>
        <source>Goals, audience, constraints — anything that stays true</source>
        <translation>Цілі, аудиторія, обмеження — усе, що лишається незмінним</translation>
    </message>
    <message>
        <source>The Foreman reads this before starting a task.</source>
        <translation>Виконроб читає це перед початком завдання.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Зберегти</translation>
    </message>
    <message numerus="yes">
        <source>%lld repositories</source>
        <translation>
            <numerusform>%lld репозиторій</numerusform>
            <numerusform>%lld репозиторії</numerusform>
            <numerusform>%lld репозиторіїв</numerusform>
        </translation>
    </message>
    <message>
        <source>“/” is the whole disk. Look through all of it for repositories to connect?</source>
        <translation>«/» — це весь диск. Переглянути його повністю в пошуках репозиторіїв для під’єднання?</translation>
    </message>
    <message>
        <source>“%@” is your home folder. Look through all of it for repositories to connect?</source>
        <translation>«%@» — ваша домашня тека. Переглянути її повністю в пошуках репозиторіїв для під’єднання?</translation>
    </message>
    <message>
        <source>“%@” holds your own files rather than a project. Look through it for repositories to connect?</source>
        <translation>У «%@» ваші власні файли, а не проєкт. Переглянути її в пошуках репозиторіїв для під’єднання?</translation>
    </message>
    <message>
        <source>No repositories were found in “%@”.</source>
        <translation>У «%@» не знайдено жодного репозиторію.</translation>
    </message>
    <message>
        <source>“%@” could not be looked through, so it was left out.</source>
        <translation>«%@» не вдалося переглянути, тож її пропущено.</translation>
    </message>
    <message>
        <source>Look through it</source>
        <translation>Переглянути</translation>
    </message>
    <message>
        <source>Leave it out</source>
        <translation>Пропустити</translation>
    </message>
    <message>
        <source>Access to %@</source>
        <translation>Доступ до %@</translation>
    </message>
</context>
</TS>
