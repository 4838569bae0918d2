<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>orvane</name>
    <message>
        <source>Orvane on your phone</source>
        <translation>Orvane на телефоні</translation>
    </message>
    <message>
        <source>Connected: %@</source>
        <translation>На зв’язку: %@</translation>
    </message>
    <message>
        <source>The phone link is not working: %@</source>
        <translation>Зв’язок із телефоном не працює: %@</translation>
    </message>
    <message>
        <source>Paired · no phone connected right now</source>
        <translation>Телефон додано · зараз жоден не на зв’язку</translation>
    </message>
    <message>
        <source>No phone paired yet</source>
        <translation>Ще не додано жодного телефону</translation>
    </message>
    <message>
        <source>Pair a phone</source>
        <translation>Додати телефон</translation>
    </message>
    <message>
        <source>Pairing code</source>
        <translation>Код для додавання</translation>
    </message>
    <message>
        <source>Open Orvane on the phone and scan this code.</source>
        <translation>Відкрийте Orvane на телефоні й зіскануйте цей код.</translation>
    </message>
    <message>
        <source>The phone and this Mac have to be on the same Wi-Fi. From another network the phone cannot reach the Mac, and that is on purpose.</source>
        <translation>Телефон і цей комп’ютер мають бути в одній мережі Wi-Fi. З іншої мережі телефон не дістанеться до комп’ютера, і так задумано.</translation>
    </message>
    <message>
        <source>Works once, for %@</source>
        <translation>Діє один раз, ще %@</translation>
    </message>
    <message>
        <source>New code</source>
        <translation>Новий код</translation>
    </message>
    <message>
        <source>Copy the pairing link</source>
        <translation>Скопіювати посилання для додавання</translation>
    </message>
    <message>
        <source>For another app on this Mac that cannot scan the code. Works once.</source>
        <translation>Для іншого застосунку на цьому комп’ютері, який не може зісканувати код. Діє один раз.</translation>
    </message>
    <message>
        <source>Pairing link copied</source>
        <translation>Посилання для додавання скопійовано</translation>
    </message>
    <message>
        <source>Get the app</source>
        <translation>Отримати застосунок</translation>
    </message>
    <message>
        <source>Install Orvane on the phone first, then scan the code above from inside the app.</source>
        <translation>Спершу встановіть Orvane на телефон, а тоді зіскануйте код вище із застосунку.</translation>
    </message>
    <message>
        <source>Public beta on TestFlight</source>
        <translation>Відкрита бета в TestFlight</translation>
    </message>
    <message>
        <source>Download the APK from </source>
        <translation>Завантажте APK з </translation>
    </message>
    <message>
        <source>Coming later</source>
        <translation>Згодом</translation>
    </message>
    <message>
        <source>Open the download page</source>
        <translation>Відкрити сторінку завантаження</translation>
    </message>
    <message>
        <source>Copy link</source>
        <translation>Скопіювати посилання</translation>
    </message>
    <message>
        <source>Link copied</source>
        <translation>Посилання скопійовано</translation>
    </message>
    <message>
        <source>Paired phones</source>
        <translation>Додані телефони</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>На зв’язку</translation>
    </message>
    <message>
        <source>Last seen just now</source>
        <translation>Був на зв’язку щойно</translation>
    </message>
    <message>
        <source>Last seen %@</source>
        <translation>Був на зв’язку %@</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Прибрати</translation>
    </message>
    <message>
        <source>Remove this phone?</source>
        <translation>Вилучити цей телефон?</translation>
    </message>
    <message>
        <source>“%@” will be disconnected and will need a new code to pair again.</source>
        <translation>«%@» буде від’єднано, і щоб додати його знову, знадобиться новий код.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>The key of the phone link was damaged and has been made anew. Phones paired before have to be paired again.</source>
        <translation>Ключ зв’язку з телефоном було пошкоджено, і його створено заново. Телефони, додані раніше, треба додати знову.</translation>
    </message>
</context>
</TS>
