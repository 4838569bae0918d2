<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message>
        <source>I cannot read the folder of “%@” (%@). Give Orvane access to it in System Settings, or connect another path.</source>
        <translation>I cannot read the folder of “%@” (%@). Give your user read access to it, or connect another path.</translation>
    </message>
    <message>
        <source>the engine ended without an answer (code %@). Most likely the app is waiting for a macOS permission — it starts a terminal session for the worker — or that session hung. Allow it in System Settings ▸ Privacy and try again.</source>
        <translation>the engine ended without an answer (code %@). Most likely the terminal session it starts for the worker could not start or hung. Check that tmux runs for your user and try again.</translation>
    </message>
</context>
</TS>
