<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Resources</name>
    <message>
        <source>ImageSaveFailed</source>
        <translation>The image could not be saved.</translation>
    </message>
    <message>
        <source>SettingsDamagedKept</source>
        <translation>The settings file could not be read. It was kept as %1, and the program started with default settings.</translation>
    </message>
    <message>
        <source>SettingsNotSaved</source>
        <translation>Settings could not be saved to %1: %2. Your changes are kept until the program ends.</translation>
    </message>
    <message>
        <source>SettingsReasonNotRead</source>
        <translation>the file could not be read, so it is not replaced</translation>
    </message>
    <message>
        <source>SettingsReasonFolder</source>
        <translation>the folder could not be created</translation>
    </message>
    <message>
        <source>SettingsReasonWrite</source>
        <translation>writing the file failed</translation>
    </message>
</context>
</TS>
