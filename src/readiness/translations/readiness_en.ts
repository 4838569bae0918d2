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
    <message>
        <source>only Apple's stand-in until the command line tools are installed</source>
        <translation>only a stand-in until the command line tools are installed</translation>
    </message>
    <message>
        <source>Screen Recording lets Orvane read a worker's output to tell you what it is doing.</source>
        <translation>Reading the screen lets Orvane follow a worker's output to tell you what it is doing. On Wayland the desktop asks at each capture.</translation>
    </message>
    <message>
        <source>The application used to be called Corvathane, and both files are still here. They are the same application, so which one opens — and which one keeps your permissions — is a coin toss. Move the older one to the Trash.</source>
        <translation>The application used to be called Corvathane, and both launchers are still here. They start the same application, so which one the menu shows is a coin toss. Move the older one to the Trash.</translation>
    </message>
    <message>
        <source>It was called Corvathane when you installed it, and an update keeps the file name it found. Everything works; only the icon in Applications says otherwise. Renaming it to Orvane.app is safe while the app is closed.</source>
        <translation>It was called Corvathane when you installed it, and an update keeps the launcher it found. Everything works; only the entry in the applications menu says otherwise. Renaming it to orvane.desktop is safe while the app is closed.</translation>
    </message>
    <message>
        <source>A worker holds no permission of its own, so Orvane clicks and types on its behalf. Granting this once to Orvane covers every project and survives rebuilds, because Orvane is signed. Orvane keeps a record of every action.</source>
        <translation>A worker holds no permission of its own, so Orvane clicks and types on its behalf. This needs the desktop's accessibility bus (AT-SPI) switched on. Orvane keeps a record of every action.</translation>
    </message>
    <message>
        <source>Reveal in Finder</source>
        <translation>Show in Files</translation>
    </message>
    <message numerus="yes">
        <source>%lld folders</source>
        <translation>
            <numerusform>%lld folder</numerusform>
            <numerusform>%lld folders</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld leftover processes from earlier runs will be stopped first.</source>
        <translation>
            <numerusform>%lld leftover process from an earlier run will be stopped first.</numerusform>
            <numerusform>%lld leftover processes from earlier runs will be stopped first.</numerusform>
        </translation>
    </message>
</context>
</TS>
