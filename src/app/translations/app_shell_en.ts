<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message>
        <source>Your Mac could not download its dictation model. Check its internet connection and try again.</source>
        <translation>This computer could not download its dictation model. Check its internet connection and try again.</translation>
    </message>
    <message>
        <source>Your Mac has no dictation engine installed, so it cannot transcribe recordings.</source>
        <translation>This computer has no dictation engine installed, so it cannot transcribe recordings.</translation>
    </message>
    <message>
        <source>The recording did not reach the Mac. Send it again.</source>
        <translation>The recording did not reach the computer. Send it again.</translation>
    </message>
    <message>
        <source>Reveal in Finder</source>
        <translation>Show in Files</translation>
    </message>
    <message>
        <source>On battery. Plug the Mac in and keep the lid open, or the work stops when it sleeps.</source>
        <translation>On battery. Plug the computer in and keep the lid open, or the work stops when it sleeps.</translation>
    </message>
    <message>
        <source>The Mac stays awake while this runs. Closing the lid still puts it to sleep.</source>
        <translation>The computer stays awake while this runs. Closing the lid still puts it to sleep.</translation>
    </message>
    <message>
        <source>Jobs Orvane runs by itself — on a schedule, when something changes, or when something happens on this Mac (⇧⌘A)</source>
        <translation>Jobs Orvane runs by itself — on a schedule, when something changes, or when something happens on this computer (⇧⌘A)</translation>
    </message>
    <message>
        <source>The Mac is out of reach</source>
        <translation>This computer is out of reach</translation>
    </message>
    <message numerus="yes">
        <source>%lld waiting</source>
        <translation>
            <numerusform>%lld waiting</numerusform>
            <numerusform>%lld waiting</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld resources</source>
        <translation>
            <numerusform>%lld resource</numerusform>
            <numerusform>%lld resources</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld running</source>
        <translation>
            <numerusform>%lld running</numerusform>
            <numerusform>%lld running</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld more in this product</source>
        <translation>
            <numerusform>%lld more in this product</numerusform>
            <numerusform>%lld more in this product</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Show all %lld runs</source>
        <translation>
            <numerusform>Show the %lld run</numerusform>
            <numerusform>Show all %lld runs</numerusform>
        </translation>
    </message>
    <message>
        <source>Ready to work</source>
        <translation>Readiness</translation>
    </message>
</context>
</TS>
