<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message>
        <source>This phone was removed on the Mac. Pair it again to use it.</source>
        <translation>This phone was removed on the computer. Pair it again to use it.</translation>
    </message>
    <message>
        <source>This version of the app is too old for Orvane on your Mac. Update the app.</source>
        <translation>This version of the app is too old for Orvane on your computer. Update the app.</translation>
    </message>
    <message>
        <source>Orvane on your Mac is older than this app. Update Orvane on the Mac.</source>
        <translation>Orvane on your computer is older than this app. Update Orvane on the computer.</translation>
    </message>
    <message>
        <source>This code has expired. Open the phone panel on your Mac for a new one.</source>
        <translation>This code has expired. Open the phone panel on your computer for a new one.</translation>
    </message>
    <message>
        <source>This code was already used. Open the phone panel on your Mac for a new one.</source>
        <translation>This code was already used. Open the phone panel on your computer for a new one.</translation>
    </message>
    <message>
        <source>This Mac does not recognise the phone. Pair it again.</source>
        <translation>This computer does not recognise the phone. Pair it again.</translation>
    </message>
    <message>
        <source>Sign in at the Mac</source>
        <translation>Sign in at the computer</translation>
    </message>
    <message>
        <source>This was already handled on your Mac.</source>
        <translation>This was already handled on your computer.</translation>
    </message>
    <message>
        <source>Folders are added on the Mac.</source>
        <translation>Folders are added on the computer.</translation>
    </message>
    <message>
        <source>Sign in on your Mac</source>
        <translation>Sign in on your computer</translation>
    </message>
    <message>
        <source>Update Codex on your Mac</source>
        <translation>Update Codex on your computer</translation>
    </message>
    <message>
        <source>Finish this on your Mac</source>
        <translation>Finish this on your computer</translation>
    </message>
    <message>
        <source>Allow it in System Settings on your Mac</source>
        <translation>Allow it in the system settings on your computer</translation>
    </message>
    <message>
        <source>The engine did not install. Open Orvane on your Mac to see why.</source>
        <translation>The engine did not install. Open Orvane on your computer to see why.</translation>
    </message>
</context>
</TS>
