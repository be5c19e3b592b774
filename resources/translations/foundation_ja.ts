<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>Resources</name>
    <message>
        <source>ImageSaveFailed</source>
        <translation>画像を保存できませんでした。</translation>
    </message>
    <message>
        <source>SettingsDamagedKept</source>
        <translation>設定ファイルを読み込めませんでした。ファイルは %1 として残し、既定の設定で起動しました。</translation>
    </message>
    <message>
        <source>SettingsNotSaved</source>
        <translation>設定を %1 に保存できませんでした: %2。変更はプログラムの終了まで保持されます。</translation>
    </message>
    <message>
        <source>SettingsReasonNotRead</source>
        <translation>ファイルを読み込めないため、上書きしません</translation>
    </message>
    <message>
        <source>SettingsReasonFolder</source>
        <translation>フォルダーを作成できませんでした</translation>
    </message>
    <message>
        <source>SettingsReasonWrite</source>
        <translation>ファイルの書き込みに失敗しました</translation>
    </message>
</context>
</TS>
