<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message>
        <source>Build the project and run its tests. If something fails, find the cause and fix it when the fix is clear. Never weaken or delete a test to make it pass. If everything passes, say so and change nothing. If the build or the tests cannot run on this Mac, say exactly what is missing.</source>
        <translation>Build the project and run its tests. If something fails, find the cause and fix it when the fix is clear. Never weaken or delete a test to make it pass. If everything passes, say so and change nothing. If the build or the tests cannot run on this computer, say exactly what is missing.</translation>
    </message>
    <message>
        <source>The project's package manager on this Mac.</source>
        <translation>The project's package manager on this computer.</translation>
    </message>
    <message>
        <source>The repository to follow, on this Mac.</source>
        <translation>The repository to follow, on this computer.</translation>
    </message>
    <message>
        <source>Mail open on this Mac, Orvane allowed to read it, and a sender or subject to listen for.</source>
        <translation>A mail program open on this computer, Orvane allowed to read it, and a sender or subject to listen for.</translation>
    </message>
</context>
</TS>
