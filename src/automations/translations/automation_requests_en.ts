<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message>
        <source>--reads: “%@” is not a folder on this Mac.</source>
        <translation>--reads: “%@” is not a folder on this computer.</translation>
    </message>
</context>
</TS>
