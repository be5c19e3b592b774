<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_Hans">
<context>
    <name>Resources</name>
    <message>
        <source>ImageSaveFailed</source>
        <translation>无法保存图片。</translation>
    </message>
    <message>
        <source>SettingsDamagedKept</source>
        <translation>无法读取设置文件。该文件已保留为 %1，程序以默认设置启动。</translation>
    </message>
    <message>
        <source>SettingsNotSaved</source>
        <translation>无法将设置保存到 %1：%2。在程序结束前，您的更改仍然有效。</translation>
    </message>
    <message>
        <source>SettingsReasonNotRead</source>
        <translation>无法读取该文件，因此不会覆盖它</translation>
    </message>
    <message>
        <source>SettingsReasonFolder</source>
        <translation>无法创建文件夹</translation>
    </message>
    <message>
        <source>SettingsReasonWrite</source>
        <translation>写入文件失败</translation>
    </message>
</context>
</TS>
