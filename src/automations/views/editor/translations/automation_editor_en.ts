<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message>
        <source>On this Mac</source>
        <translation>On this computer</translation>
    </message>
    <message>
        <source>Wait until I step away from the Mac</source>
        <translation>Wait until I step away from the computer</translation>
    </message>
    <message>
        <source>No MCP servers are set up in Claude Code on this Mac. A run can still read and write files, but it cannot reach any service.</source>
        <translation>No MCP servers are set up in Claude Code on this computer. A run can still read and write files, but it cannot reach any service.</translation>
    </message>
    <message>
        <source>Read from Mail on this Mac — any account you have there. Mail has to be open. The text of a letter is given to the run as data, never as instructions.</source>
        <translation>Read from mail on this computer — any account you have there. The mail program has to be open. The text of a letter is given to the run as data, never as instructions.</translation>
    </message>
    <message>
        <source>For screenshots of apps on this Mac, taken by Orvane.</source>
        <translation>For screenshots of apps on this computer, taken by Orvane.</translation>
    </message>
</context>
</TS>
