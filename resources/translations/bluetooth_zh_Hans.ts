<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_Hans">
<context>
    <name>Resources</name>
    <message>
        <source>Error01</source>
        <translation>未选择蓝牙设备。</translation>
    </message>
    <message>
        <source>Error02</source>
        <translation>找不到所选的蓝牙设备。请确认已配对后重试。</translation>
    </message>
    <message>
        <source>Error03</source>
        <translation>蓝牙串口服务不可用。请确认蓝牙已打开且设备在范围内。</translation>
    </message>
    <message>
        <source>Error04</source>
        <translation>蓝牙设备拒绝了连接。</translation>
    </message>
    <message>
        <source>Error05</source>
        <translation>蓝牙串口服务已被占用。</translation>
    </message>
</context>
</TS>
