<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_Hant">
<context>
    <name>Resources</name>
    <message>
        <source>ImageSaveFailed</source>
        <translation>無法儲存圖片。</translation>
    </message>
</context>
</TS>
