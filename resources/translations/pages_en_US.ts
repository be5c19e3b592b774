<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>SetRes</name>
    <message>
        <source>Appearance</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Theme</translation>
    </message>
    <message>
        <source>ThemeNote</source>
        <translation>Takes effect the next time Morvane starts.</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>LanguageNote</source>
        <translation>Pages already open keep their texts until Morvane starts again.</translation>
    </message>
    <message>
        <source>Terminal</source>
        <translation>Terminal</translation>
    </message>
    <message>
        <source>Encoding</source>
        <translation>Text encoding</translation>
    </message>
    <message>
        <source>EncodingNote</source>
        <translation>Used to turn sent text into bytes and received bytes into text.</translation>
    </message>
    <message>
        <source>EscSend</source>
        <translation>Esc sends</translation>
    </message>
    <message>
        <source>EscSendNote</source>
        <translation>Pressing Esc on the terminal page sends the text in the send box.</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Screen</translation>
    </message>
    <message>
        <source>KeepScreenOn</source>
        <translation>Keep the screen on</translation>
    </message>
    <message>
        <source>KeepScreenOnNote</source>
        <translation>The screen does not blank or lock while Morvane is running.</translation>
    </message>
    <message>
        <source>HideStatusBar</source>
        <translation>Hide the status bar</translation>
    </message>
    <message>
        <source>ChangedTheme</source>
        <translation>The new theme is used the next time Morvane starts.</translation>
    </message>
    <message>
        <source>ChangedLanguage</source>
        <translation>The new language is used everywhere the next time Morvane starts.</translation>
    </message>
</context>
<context>
    <name>AboutRes</name>
    <message>
        <source>Description</source>
        <translation>A serial port terminal: send and receive text or hex, run scripts on the data and plot values as waveforms.</translation>
    </message>
    <message>
        <source>Praise</source>
        <translation>Rate and review</translation>
    </message>
    <message>
        <source>bugLink</source>
        <translation>Send feedback</translation>
    </message>
    <message>
        <source>MailOpenFailed</source>
        <translation>No mail program could be opened. Please write to %1.</translation>
    </message>
</context>
</TS>
