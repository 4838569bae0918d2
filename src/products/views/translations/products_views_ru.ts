<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>%1$@ holds %2$@ — connected each one on its own.</source>
        <translation>%1$@ содержит %2$@ — каждый подключён отдельно.</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Add a product</source>
        <translation>Добавить продукт</translation>
    </message>
    <message>
        <source>Add to %@</source>
        <translation>Добавить в %@</translation>
    </message>
    <message>
        <source>Ask before editing</source>
        <translation>Спрашивать перед редактированием</translation>
    </message>
    <message>
        <source>Can edit</source>
        <translation>Можно редактировать</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Choose folders…</source>
        <translation>Выбрать папки…</translation>
    </message>
    <message>
        <source>Choose the folders this product is made of</source>
        <translation>Выберите папки, из которых состоит этот продукт</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Подключить</translation>
    </message>
    <message>
        <source>Connected folders can be changed by default. Mark anything shared as read-only.</source>
        <translation>Подключённые папки по умолчанию можно изменять. Отметьте общие как только для чтения.</translation>
    </message>
    <message>
        <source>Connected to %@</source>
        <translation>Подключено к %@</translation>
    </message>
    <message>
        <source>Could not look through all of it, so there may be more. Add the rest by hand.</source>
        <translation>Не удалось просмотреть всё, поэтому их может быть больше. Добавьте остальные вручную.</translation>
    </message>
    <message>
        <source>Create product</source>
        <translation>Создать продукт</translation>
    </message>
    <message>
        <source>Drop folders here, or choose them</source>
        <translation>Перетащите папки сюда или выберите их</translation>
    </message>
    <message>
        <source>Field Notes</source>
        <translation>Полевые заметки</translation>
    </message>
    <message>
        <source>For example, %@</source>
        <translation>Например, %@</translation>
    </message>
    <message>
        <source>Goals, audience, anything Orvane should know before it starts</source>
        <translation>Цели, аудитория, всё, что Orvane нужно знать перед началом</translation>
    </message>
    <message>
        <source>Looking at what is inside the folder…</source>
        <translation>Смотрим, что внутри папки…</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Убрать</translation>
    </message>
    <message>
        <source>Sent at the start of every conversation about this product.</source>
        <translation>Отправляется в начале каждого разговора об этом продукте.</translation>
    </message>
    <message>
        <source>What is it for</source>
        <translation>Для чего он</translation>
    </message>
    <message>
        <source>What it is made of</source>
        <translation>Из чего он состоит</translation>
    </message>
    <message>
        <source>“%1$@” is already part of “%2$@”; it keeps the access it has there.</source>
        <translation>«%1$@» уже входит в «%2$@»; доступ к ней остаётся таким, как там.</translation>
    </message>
    <message>
        <source>“%1$@” is already part of “%2$@”; it will belong to both.</source>
        <translation>«%1$@» уже входит в «%2$@»; она будет принадлежать обоим.</translation>
    </message>
    <message>
        <source>“%@” is a file, not a folder, so it was left out.</source>
        <translation>«%@» — файл, а не папка, поэтому он пропущен.</translation>
    </message>
    <message>
        <source>“%@” is no longer there, so nothing was added.</source>
        <translation>«%@» больше нет, поэтому ничего не добавлено.</translation>
    </message>
    <message>
        <source>“%@” is no longer there, so nothing was saved.</source>
        <translation>«%@» больше нет, поэтому ничего не сохранено.</translation>
    </message>
    <message>
        <source>“%@” is no longer there. Remove it from the list or put the folder back, then try again.</source>
        <translation>«%@» больше нет. Уберите её из списка или верните папку на место и попробуйте снова.</translation>
    </message>
    <message>
        <source>“%@” is not a folder on this computer, so it was left out.</source>
        <translation>«%@» — не папка на этом компьютере, поэтому она пропущена.</translation>
    </message>
    <message>
        <source>“%@” is not there any more, so it was left out.</source>
        <translation>«%@» больше нет, поэтому она пропущена.</translation>
    </message>
    <message>
        <source>Remove “%@”?</source>
        <translation>Убрать «%@»?</translation>
    </message>
    <message>
        <source>Its chats leave the list. Undo brings them back, and so does adding the same folder again.</source>
        <translation>Его чаты исчезнут из списка. «Отменить» вернёт их, как и повторное добавление той же папки.</translation>
    </message>
    <message>
        <source>A task is working in it right now. It keeps working; bring the product back to see it.</source>
        <translation>Сейчас в нём работает задача. Она продолжит работу; верните продукт, чтобы её увидеть.</translation>
    </message>
    <message>
        <source>Removed %@</source>
        <translation>Убрано: %@</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Product details</source>
        <translation>О продукте</translation>
    </message>
    <message>
        <source>One line</source>
        <translation>Одной строкой</translation>
    </message>
    <message>
        <source>A notebook for walks at night</source>
        <translation>Блокнот для ночных прогулок</translation>
    </message>
    <message>
        <source>What Orvane should know</source>
        <translation>Что Orvane нужно знать</translation>
    </message>
    <message>
        <source>Goals, audience, constraints — anything that stays true</source>
        <translation>Цели, аудитория, ограничения — всё, что остаётся неизменным</translation>
    </message>
    <message>
        <source>The Foreman reads this before starting a task.</source>
        <translation>Прораб читает это перед началом задачи.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message numerus="yes">
        <source>%lld repositories</source>
        <translation>
            <numerusform>%lld репозиторий</numerusform>
            <numerusform>%lld репозитория</numerusform>
            <numerusform>%lld репозиториев</numerusform>
        </translation>
    </message>
    <message>
        <source>“/” is the whole disk. Look through all of it for repositories to connect?</source>
        <translation>«/» — это весь диск. Просмотреть его целиком в поисках репозиториев для подключения?</translation>
    </message>
    <message>
        <source>“%@” is your home folder. Look through all of it for repositories to connect?</source>
        <translation>«%@» — ваша домашняя папка. Просмотреть её целиком в поисках репозиториев для подключения?</translation>
    </message>
    <message>
        <source>“%@” holds your own files rather than a project. Look through it for repositories to connect?</source>
        <translation>В «%@» ваши собственные файлы, а не проект. Просмотреть её в поисках репозиториев для подключения?</translation>
    </message>
    <message>
        <source>No repositories were found in “%@”.</source>
        <translation>В «%@» не найдено ни одного репозитория.</translation>
    </message>
    <message>
        <source>“%@” could not be looked through, so it was left out.</source>
        <translation>«%@» не удалось просмотреть, поэтому она пропущена.</translation>
    </message>
    <message>
        <source>Look through it</source>
        <translation>Просмотреть</translation>
    </message>
    <message>
        <source>Leave it out</source>
        <translation>Пропустить</translation>
    </message>
    <message>
        <source>Access to %@</source>
        <translation>Доступ к %@</translation>
    </message>
</context>
</TS>
