<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message>
        <source>The phone and this Mac have to be on the same Wi-Fi. From another network the phone cannot reach the Mac, and that is on purpose.</source>
        <translation>The phone and this computer have to be on the same Wi-Fi. From another network the phone cannot reach the computer, and that is on purpose.</translation>
    </message>
    <message>
        <source>For another app on this Mac that cannot scan the code. Works once.</source>
        <translation>For another app on this computer that cannot scan the code. Works once.</translation>
    </message>
</context>
</TS>
