<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message>
        <source>Orvane runs work through the Claude CLI on your subscription, and cannot start any work without it. Homebrew has the signed build.</source>
        <translation>Orvane runs work through the Claude CLI on your subscription, and cannot start any work without it. Anthropic's own installer puts it in place.</translation>
    </message>
    <message>
        <source>Codex independently reviews finished work before you see it. Homebrew has the build OpenAI signed and Apple notarised.</source>
        <translation>Codex independently reviews finished work before you see it. OpenAI publishes it through npm.</translation>
    </message>
    <message>
        <source>The installed binary was made for another processor. Installing it again through Homebrew fetches the one this Mac runs.</source>
        <translation>The installed binary was made for another processor. Installing it again fetches the one this computer runs.</translation>
    </message>
    <message>
        <source>macOS refused to run it and gave its reason below: a malware signature, a damaged file, or a developer it cannot verify. The Homebrew build is signed by its vendor and notarised by Apple, which is what that check looks for.</source>
        <translation>The system refused to run it and gave its reason below: a damaged file or a program it may not start. Installing it again from its vendor usually mends that.</translation>
    </message>
    <message>
        <source>Claude is built for a different Mac</source>
        <translation>Claude is built for a different processor</translation>
    </message>
    <message>
        <source>macOS blocked Claude</source>
        <translation>The system blocked Claude</translation>
    </message>
    <message>
        <source>Codex is built for a different Mac</source>
        <translation>Codex is built for a different processor</translation>
    </message>
    <message>
        <source>macOS blocked Codex</source>
        <translation>The system blocked Codex</translation>
    </message>
</context>
</TS>
