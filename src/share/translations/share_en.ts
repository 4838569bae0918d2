<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message>
        <source>That file is not there any more. It may have been moved or deleted on the Mac.</source>
        <translation>That file is not there any more. It may have been moved or deleted on the computer.</translation>
    </message>
</context>
</TS>
