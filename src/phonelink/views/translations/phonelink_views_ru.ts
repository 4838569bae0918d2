<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>orvane</name>
    <message>
        <source>Orvane on your phone</source>
        <translation>Orvane на телефоне</translation>
    </message>
    <message>
        <source>Connected: %@</source>
        <translation>На связи: %@</translation>
    </message>
    <message>
        <source>The phone link is not working: %@</source>
        <translation>Связь с телефоном не работает: %@</translation>
    </message>
    <message>
        <source>Paired · no phone connected right now</source>
        <translation>Телефон добавлен · сейчас ни один не на связи</translation>
    </message>
    <message>
        <source>No phone paired yet</source>
        <translation>Пока не добавлено ни одного телефона</translation>
    </message>
    <message>
        <source>Pair a phone</source>
        <translation>Добавить телефон</translation>
    </message>
    <message>
        <source>Pairing code</source>
        <translation>Код для добавления</translation>
    </message>
    <message>
        <source>Open Orvane on the phone and scan this code.</source>
        <translation>Откройте Orvane на телефоне и отсканируйте этот код.</translation>
    </message>
    <message>
        <source>The phone and this Mac have to be on the same Wi-Fi. From another network the phone cannot reach the Mac, and that is on purpose.</source>
        <translation>Телефон и этот компьютер должны быть в одной сети Wi-Fi. Из другой сети телефон не доберётся до компьютера, и так задумано.</translation>
    </message>
    <message>
        <source>Works once, for %@</source>
        <translation>Действует один раз, ещё %@</translation>
    </message>
    <message>
        <source>New code</source>
        <translation>Новый код</translation>
    </message>
    <message>
        <source>Copy the pairing link</source>
        <translation>Скопировать ссылку для добавления</translation>
    </message>
    <message>
        <source>For another app on this Mac that cannot scan the code. Works once.</source>
        <translation>Для другого приложения на этом компьютере, которое не может отсканировать код. Действует один раз.</translation>
    </message>
    <message>
        <source>Pairing link copied</source>
        <translation>Ссылка для добавления скопирована</translation>
    </message>
    <message>
        <source>Get the app</source>
        <translation>Получить приложение</translation>
    </message>
    <message>
        <source>Install Orvane on the phone first, then scan the code above from inside the app.</source>
        <translation>Сначала установите Orvane на телефон, а затем отсканируйте код выше из приложения.</translation>
    </message>
    <message>
        <source>Public beta on TestFlight</source>
        <translation>Открытая бета в TestFlight</translation>
    </message>
    <message>
        <source>Download the APK from </source>
        <translation>Скачайте APK с </translation>
    </message>
    <message>
        <source>Coming later</source>
        <translation>Позже</translation>
    </message>
    <message>
        <source>Open the download page</source>
        <translation>Открыть страницу загрузки</translation>
    </message>
    <message>
        <source>Copy link</source>
        <translation>Скопировать ссылку</translation>
    </message>
    <message>
        <source>Link copied</source>
        <translation>Ссылка скопирована</translation>
    </message>
    <message>
        <source>Paired phones</source>
        <translation>Добавленные телефоны</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>На связи</translation>
    </message>
    <message>
        <source>Last seen just now</source>
        <translation>Был на связи только что</translation>
    </message>
    <message>
        <source>Last seen %@</source>
        <translation>Был на связи %@</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Убрать</translation>
    </message>
    <message>
        <source>Remove this phone?</source>
        <translation>Удалить этот телефон?</translation>
    </message>
    <message>
        <source>“%@” will be disconnected and will need a new code to pair again.</source>
        <translation>«%@» будет отключён, и чтобы добавить его снова, понадобится новый код.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>The key of the phone link was damaged and has been made anew. Phones paired before have to be paired again.</source>
        <translation>Ключ связи с телефоном был повреждён и создан заново. Телефоны, добавленные раньше, нужно добавить снова.</translation>
    </message>
</context>
</TS>
