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
    <message>
        <source>ScriptStoppedTime</source>
        <translation>脚本已被终止：运行时间超过 %1 秒。脚本的变量已被重置。</translation>
    </message>
    <message>
        <source>ScriptStoppedMemory</source>
        <translation>脚本已被终止：使用的内存超过 %1 MB。脚本的变量已被重置。</translation>
    </message>
    <message>
        <source>ScriptStoppedCrash</source>
        <translation>脚本已被终止：脚本引擎出错。脚本的变量已被重置。</translation>
    </message>
    <message>
        <source>ReceiveScriptFellBehind</source>
        <translation>接收脚本跟不上数据速度：已接收的 %1 字节未交给脚本处理。</translation>
    </message>
</context>
</TS>
