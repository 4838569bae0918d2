<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message>
        <source>Orvane could not open Terminal. The command is on your clipboard: %@</source>
        <translation>Orvane could not open a terminal. The command is on your clipboard: %@</translation>
    </message>
</context>
</TS>
