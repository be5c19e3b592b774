<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_Hant">
<context>
    <name>Resources</name>
    <message>
        <source>Error01</source>
        <translation>未選擇藍牙裝置。</translation>
    </message>
    <message>
        <source>Error02</source>
        <translation>找不到所選的藍牙裝置。請確認已配對後重試。</translation>
    </message>
    <message>
        <source>Error03</source>
        <translation>藍牙序列埠服務無法使用。請確認藍牙已開啟且裝置在範圍內。</translation>
    </message>
    <message>
        <source>Error04</source>
        <translation>藍牙裝置拒絕了連線。</translation>
    </message>
    <message>
        <source>Error05</source>
        <translation>藍牙序列埠服務已被佔用。</translation>
    </message>
</context>
</TS>
