<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message>
        <source>Point the phone&apos;s camera at the code. It opens on the same Wi-Fi as this Mac.</source>
        <translation>Point the phone&apos;s camera at the code. It opens on the same Wi-Fi as this computer.</translation>
    </message>
</context>
</TS>
