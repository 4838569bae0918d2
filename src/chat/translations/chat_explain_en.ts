<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message>
        <source>Claude did not answer. It is either signed out or out of quota — Settings → Diagnostics says which.</source>
        <translation>Claude did not answer. It is either signed out or out of quota — View ▸ Check Readiness… says which.</translation>
    </message>
</context>
</TS>
