<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>orvane</name>
    <message>
        <source>Catching up the run due %@ — the Mac was asleep or Orvane was closed</source>
        <translation>Catching up the run due %@ — the computer was asleep or Orvane was closed</translation>
    </message>
</context>
</TS>
