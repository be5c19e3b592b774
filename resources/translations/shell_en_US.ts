<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Resources</name>
    <message>
        <source>PivotTerminal</source>
        <translation>Terminal</translation>
    </message>
    <message>
        <source>PivotChart</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>PivotSettings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>PivotHelp</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>PivotAbout</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>PageNotReady</source>
        <translation>This page is not available in this version.</translation>
    </message>
    <message>
        <source>EncodeError</source>
        <translation>This text encoding is not available here. Using ASCII instead.</translation>
    </message>
    <message>
        <source>LikeThisApp</source>
        <translation>Enjoying Morvane?</translation>
    </message>
    <message>
        <source>RateNote</source>
        <translation>If Morvane is useful to you, a short review helps others find it. Thank you!</translation>
    </message>
    <message>
        <source>Review</source>
        <translation>Write a review</translation>
    </message>
    <message>
        <source>NoThanks</source>
        <translation>No thanks</translation>
    </message>
    <message>
        <source>WinOSLanguage</source>
        <translation>en-US</translation>
    </message>
</context>
</TS>
