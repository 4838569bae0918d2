<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message>
        <source>Claude Code has not been set up on this Mac yet.</source>
        <translation>Claude Code has not been set up on this computer yet.</translation>
    </message>
    <message>
        <source>Claude Code is not signed in on this Mac, so this was not sent. Sign in and send it again.</source>
        <translation>Claude Code is not signed in on this computer, so this was not sent. Sign in and send it again.</translation>
    </message>
    <message>
        <source>%@ is not installed on this Mac, so this was not sent. Orvane needs it to run a chat.</source>
        <translation>%@ is not installed on this computer, so this was not sent. Orvane needs it to run a chat.</translation>
    </message>
</context>
</TS>
