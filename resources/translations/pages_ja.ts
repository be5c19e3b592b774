<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>SetRes</name>
    <message>
        <source>Appearance</source>
        <translation>外観</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>テーマ</translation>
    </message>
    <message>
        <source>ThemeNote</source>
        <translation>Morvane を次に起動したときに反映されます。</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>LanguageNote</source>
        <translation>開いているページの表示は、Morvane を再起動するまで変わりません。</translation>
    </message>
    <message>
        <source>Terminal</source>
        <translation>ターミナル</translation>
    </message>
    <message>
        <source>Encoding</source>
        <translation>文字コード</translation>
    </message>
    <message>
        <source>EncodingNote</source>
        <translation>送信する文字をバイトに、受信したバイトを文字に変換するときに使います。</translation>
    </message>
    <message>
        <source>EscSend</source>
        <translation>Esc キーで送信</translation>
    </message>
    <message>
        <source>EscSendNote</source>
        <translation>ターミナル画面で Esc キーを押すと、送信欄の文字を送信します。</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>画面</translation>
    </message>
    <message>
        <source>KeepScreenOn</source>
        <translation>画面を常にオンにする</translation>
    </message>
    <message>
        <source>KeepScreenOnNote</source>
        <translation>Morvane の実行中は、画面が暗くなったりロックされたりしません。</translation>
    </message>
    <message>
        <source>HideStatusBar</source>
        <translation>ステータスバーを隠す</translation>
    </message>
    <message>
        <source>ChangedTheme</source>
        <translation>新しいテーマは Morvane を次に起動したときに使われます。</translation>
    </message>
    <message>
        <source>ChangedLanguage</source>
        <translation>新しい言語は Morvane を次に起動するとすべてに反映されます。</translation>
    </message>
</context>
<context>
    <name>AboutRes</name>
    <message>
        <source>Description</source>
        <translation>シリアルポート ターミナル：テキストや 16 進数でデータを送受信し、スクリプトで処理し、値を波形で表示します。</translation>
    </message>
    <message>
        <source>Praise</source>
        <translation>評価とレビュー</translation>
    </message>
    <message>
        <source>bugLink</source>
        <translation>フィードバックを送信</translation>
    </message>
    <message>
        <source>MailOpenFailed</source>
        <translation>メールアプリを開けませんでした。%1 までメールでお送りください。</translation>
    </message>
</context>
</TS>
