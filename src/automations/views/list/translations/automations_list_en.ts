<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message>
        <source>Describe a job once. Orvane runs it on a schedule, when something changes, or when something happens on this Mac — each run in its own copy of the folder, so nothing reaches your branch until you merge it.</source>
        <translation>Describe a job once. Orvane runs it on a schedule, when something changes, or when something happens on this computer — each run in its own copy of the folder, so nothing reaches your branch until you merge it.</translation>
    </message>
    <message>
        <source>On battery: if the Mac sleeps, the run starts when it wakes</source>
        <translation>On battery: if the computer sleeps, the run starts when it wakes</translation>
    </message>
    <message>
        <source>Runs on this Mac while Orvane is open</source>
        <translation>Runs on this computer while Orvane is open</translation>
    </message>
    <message>
        <source>The Mac stays awake for the next run, lid open</source>
        <translation>The computer stays awake for the next run, lid open</translation>
    </message>
</context>
</TS>
