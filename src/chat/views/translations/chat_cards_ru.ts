<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Answer in your own words…</source>
        <translation>Ответьте своими словами…</translation>
    </message>
    <message>
        <source>Needs an access you have and Orvane does not</source>
        <translation>Нужен доступ, который есть у вас, а не у Orvane</translation>
    </message>
    <message>
        <source>This cannot be undone</source>
        <translation>Это нельзя отменить</translation>
    </message>
    <message>
        <source>This changes what your users will see</source>
        <translation>Это меняет то, что увидят ваши пользователи</translation>
    </message>
    <message>
        <source>This needs more room than we agreed</source>
        <translation>Для этого нужно больше, чем мы договаривались</translation>
    </message>
    <message>
        <source>There is no safe way to find out by trying</source>
        <translation>Нет безопасного способа выяснить это пробой</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Отправить</translation>
    </message>
    <message>
        <source>Needs your answer</source>
        <translation>Нужен ваш ответ</translation>
    </message>
    <message>
        <source>I would</source>
        <translation>Я бы</translation>
    </message>
    <message>
        <source>If you never answer</source>
        <translation>Если не ответите</translation>
    </message>
    <message>
        <source>Unblocks it</source>
        <translation>Это разблокирует</translation>
    </message>
    <message>
        <source>several allowed</source>
        <translation>можно несколько</translation>
    </message>
    <message>
        <source>several allowed — list them, comma separated</source>
        <translation>можно несколько — перечислите их через запятую</translation>
    </message>
    <message>
        <source>Merged into the target branch</source>
        <translation>Слито в целевую ветку</translation>
    </message>
    <message>
        <source>An answer, not a change</source>
        <translation>Ответ, а не изменение</translation>
    </message>
    <message>
        <source>Reviewed and ready for you</source>
        <translation>Проверено и готово для вас</translation>
    </message>
    <message>
        <source>Before and after</source>
        <translation>До и после</translation>
    </message>
    <message>
        <source>Recorded walkthrough</source>
        <translation>Записанный обзор</translation>
    </message>
    <message>
        <source>Written report</source>
        <translation>Письменный отчёт</translation>
    </message>
    <message>
        <source>Installs it with apt in a terminal window. When it finishes, press Send again.</source>
        <translation>Устанавливает его через apt в окне терминала. Когда закончит, нажмите «Отправить ещё раз».</translation>
    </message>
    <message>
        <source>Install %@, then press Send again.</source>
        <translation>Установите %@, затем нажмите «Отправить ещё раз».</translation>
    </message>
    <message>
        <source>Claude Code asks before working in a folder for the first time.</source>
        <translation>Claude Code спрашивает, прежде чем впервые работать в папке.</translation>
    </message>
    <message>
        <source>Trust and send</source>
        <translation>Доверять и отправить</translation>
    </message>
    <message>
        <source>On its first start Claude Code waits for a colour theme to be picked, and a worker in the background cannot pick one.</source>
        <translation>При первом запуске Claude Code ждёт выбора цветовой темы, а исполнитель в фоне не может её выбрать.</translation>
    </message>
    <message>
        <source>Finish setup and send</source>
        <translation>Завершить настройку и отправить</translation>
    </message>
    <message>
        <source>Install with apt</source>
        <translation>Установить через apt</translation>
    </message>
    <message>
        <source>There is no git here, so a run would have no way back and nothing to show a review.</source>
        <translation>Здесь нет git, поэтому у запуска не будет пути назад и нечего будет показать на проверку.</translation>
    </message>
    <message>
        <source>Create git and send</source>
        <translation>Создать git и отправить</translation>
    </message>
    <message>
        <source>One project, one run at a time. Stopping it ends whatever it is doing now.</source>
        <translation>Один проект — один запуск за раз. Остановка завершит всё, что он сейчас делает.</translation>
    </message>
    <message>
        <source>Stop “%@” and send</source>
        <translation>Остановить «%@» и отправить</translation>
    </message>
    <message>
        <source>Nothing was sent to anybody else. Claude can take this one if you want it now.</source>
        <translation>Никому другому ничего не отправлено. Claude может взять это, если нужно сейчас.</translation>
    </message>
    <message>
        <source>Answer with Claude</source>
        <translation>Ответить через Claude</translation>
    </message>
    <message>
        <source>Claude asked to be signed in again. It happens in a terminal — a login cannot be done for you.</source>
        <translation>Claude просит войти снова. Это делается в терминале — войти за вас нельзя.</translation>
    </message>
    <message>
        <source>Sign in…</source>
        <translation>Войти…</translation>
    </message>
    <message>
        <source>Yes, do it</source>
        <translation>Да, сделать</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Не сейчас</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Показать</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Скрыть</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Something this version cannot show yet</source>
        <translation>То, что эта версия пока не умеет показывать</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Предыдущий</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Следующий</translation>
    </message>
    <message>
        <source>%lld of %lld</source>
        <translation>%lld из %lld</translation>
    </message>
    <message>
        <source>This picture cannot be shown.</source>
        <translation>Эту картинку нельзя показать.</translation>
    </message>
    <message>
        <source>This file is no longer where it was made</source>
        <translation>Этого файла больше нет там, где его создали</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Просмотреть</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Показать в папке</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message numerus="yes">
        <source>%lld of these are no longer on disk</source>
        <translation>
            <numerusform>%lld из них уже нет на диске</numerusform>
            <numerusform>%lld из них уже нет на диске</numerusform>
            <numerusform>%lld из них уже нет на диске</numerusform>
        </translation>
    </message>
    <message>
        <source>Claude Code was told not to use the API key in its environment, so it answers as not signed in. The key itself is fine: letting Claude Code use it is all it takes.</source>
        <translation>Claude Code сказали не использовать API-ключ из его окружения, поэтому он отвечает, будто вход не выполнен. С самим ключом всё в порядке: достаточно разрешить Claude Code его использовать.</translation>
    </message>
    <message>
        <source>Use the key and send</source>
        <translation>Использовать ключ и отправить</translation>
    </message>
    <message>
        <source>Answered: %@</source>
        <translation>Ответ: %@</translation>
    </message>
    <message>
        <source>Answered</source>
        <translation>Ответ дан</translation>
    </message>
    <message>
        <source>Claude Code is not installed, so nothing can be sent yet. The readiness screen installs it; then press Send again.</source>
        <translation>Claude Code не установлен, поэтому отправить пока ничего нельзя. Экран готовности установит его; затем нажмите «Отправить ещё раз».</translation>
    </message>
    <message>
        <source>Check readiness</source>
        <translation>Проверить готовность</translation>
    </message>
</context>
</TS>
