<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_Hant">
<context>
    <name>Resources</name>
    <message>
        <source>ImageSaveFailed</source>
        <translation>無法儲存圖片。</translation>
    </message>
    <message>
        <source>SettingsDamagedKept</source>
        <translation>無法讀取設定檔。該檔案已保留為 %1，程式以預設設定啟動。</translation>
    </message>
    <message>
        <source>SettingsNotSaved</source>
        <translation>無法將設定儲存到 %1：%2。在程式結束前，您的變更仍然有效。</translation>
    </message>
    <message>
        <source>SettingsReasonNotRead</source>
        <translation>無法讀取該檔案，因此不會覆寫它</translation>
    </message>
    <message>
        <source>SettingsReasonFolder</source>
        <translation>無法建立資料夾</translation>
    </message>
    <message>
        <source>SettingsReasonWrite</source>
        <translation>寫入檔案失敗</translation>
    </message>
</context>
</TS>
