<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message>
        <source>System follows macOS. Light and dark are designed separately.</source>
        <translation>System follows the desktop. Light and dark are designed separately.</translation>
    </message>
    <message>
        <source>A worker holds no macOS permission of its own, so Orvane clicks and types on its behalf — one Accessibility grant, given to Orvane once, instead of one per project. Every action is written to ui-actions.log beside the state directory. System Settings, Keychain and terminals are refused whatever it asks.</source>
        <translation>A worker holds no desktop permission of its own, so Orvane clicks and types on its behalf — through the desktop&apos;s accessibility interface, instead of one grant per project. Every action is written to ui-actions.log beside the state directory. System settings, password stores and terminals are refused whatever it asks.</translation>
    </message>
    <message>
        <source>Keep the Mac awake while work runs</source>
        <translation>Keep the computer awake while work runs</translation>
    </message>
    <message>
        <source>While work can go on without you, the Mac does not fall asleep on its own. It is let go the moment everything waits for you or is done. A closed lid or a flat battery still stops it.</source>
        <translation>While work can go on without you, the computer does not fall asleep on its own. It is let go the moment everything waits for you or is done. A closed lid or a flat battery still stops it.</translation>
    </message>
    <message>
        <source>What broke and how the repair went: Orvane&apos;s own error code, the message with every name, path, address and key taken out, and the app, engine and macOS versions. No project, file, chat or account. Turning it off drops reports that have not gone yet.</source>
        <translation>What broke and how the repair went: Orvane&apos;s own error code, the message with every name, path, address and key taken out, and the app, engine and operating system versions. No project, file, chat or account. Turning it off drops reports that have not gone yet.</translation>
    </message>
    <message>
        <source>Hours without you, how runs ended, the receipt, the rhythm and code changes, counted on this Mac from Claude Code&apos;s, Codex&apos;s and Orvane&apos;s own files for the widgets. Off, nothing is counted and the widgets say so; the limits still show.</source>
        <translation>Hours without you, how runs ended, the receipt, the rhythm and code changes, counted on this computer from Claude Code&apos;s, Codex&apos;s and Orvane&apos;s own files for the widgets. Off, nothing is counted and the widgets say so; the limits still show.</translation>
    </message>
    <message>
        <source>Once a week, ranges rather than numbers: how many runs and agent-hours, the share review accepted, on how many days agents worked, whether the corvathane, Codex, a phone, automations and which widgets were used, with the app&apos;s version, macOS and the interface language. No code, names, folders, paths, prompts, chat text, times or anything that identifies you or this Mac. It helps decide what to build next.</source>
        <translation>Once a week, ranges rather than numbers: the week, how many runs and agent-hours, the share review accepted, on how many days agents worked and whether at night, whether Codex, a phone, automations and which widgets were used, with the app&apos;s version and build, the operating system&apos;s version, the release channel, the interface language and a report number drawn at random for each report, so that no two reports can be tied together. No code, names, folders, paths, prompts, chat text, times or anything that identifies you or this computer. It helps decide what to build next.</translation>
    </message>
</context>
</TS>
