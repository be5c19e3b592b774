<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Resources</name>
    <message>
        <source>PivotTerminal</source>
        <translation>ターミナル</translation>
    </message>
    <message>
        <source>PivotChart</source>
        <translation>グラフ</translation>
    </message>
    <message>
        <source>PivotSettings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>PivotHelp</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>PivotAbout</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>戻る</translation>
    </message>
    <message>
        <source>PageNotReady</source>
        <translation>このページはこのバージョンでは使用できません。</translation>
    </message>
    <message>
        <source>EncodeError</source>
        <translation>この文字コードはこの環境では使用できません。ASCII を使用します。</translation>
    </message>
    <message>
        <source>LikeThisApp</source>
        <translation>Morvane はいかがですか？</translation>
    </message>
    <message>
        <source>RateNote</source>
        <translation>Morvane がお役に立っているなら、短いレビューをお願いします。ほかの方が見つけやすくなります。ありがとうございます！</translation>
    </message>
    <message>
        <source>Review</source>
        <translation>レビューを書く</translation>
    </message>
    <message>
        <source>NoThanks</source>
        <translation>今はしない</translation>
    </message>
    <message>
        <source>WinOSLanguage</source>
        <translation>ja</translation>
    </message>
</context>
</TS>
