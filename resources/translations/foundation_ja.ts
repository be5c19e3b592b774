<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>Resources</name>
    <message>
        <source>ImageSaveFailed</source>
        <translation>画像を保存できませんでした。</translation>
    </message>
</context>
</TS>
