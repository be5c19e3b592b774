<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_Hans">
<context>
    <name>Resources</name>
    <message>
        <source>ImageSaveFailed</source>
        <translation>无法保存图片。</translation>
    </message>
</context>
</TS>
