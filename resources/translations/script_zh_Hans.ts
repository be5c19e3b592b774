<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_Hans">
<context>
    <name>UartRes</name>
    <message>
        <source>ScriptFileReadError</source>
        <translation>无法读取脚本文件。</translation>
    </message>
    <message>
        <source>ScriptFolderError</source>
        <translation>无法写入脚本文件夹。</translation>
    </message>
</context>
</TS>
