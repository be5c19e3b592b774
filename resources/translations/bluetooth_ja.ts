<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>Resources</name>
    <message>
        <source>Error01</source>
        <translation>Bluetooth デバイスが選択されていません。</translation>
    </message>
    <message>
        <source>Error02</source>
        <translation>選択した Bluetooth デバイスが見つかりません。ペアリングを確認してから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Error03</source>
        <translation>Bluetooth シリアル サービスを利用できません。Bluetooth がオンで、デバイスが範囲内にあることを確認してください。</translation>
    </message>
    <message>
        <source>Error04</source>
        <translation>Bluetooth デバイスが接続を受け付けませんでした。</translation>
    </message>
    <message>
        <source>Error05</source>
        <translation>Bluetooth シリアル サービスは既に使用されています。</translation>
    </message>
</context>
</TS>
