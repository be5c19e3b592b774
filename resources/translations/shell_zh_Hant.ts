<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>Resources</name>
    <message>
        <source>PivotTerminal</source>
        <translation>終端</translation>
    </message>
    <message>
        <source>PivotChart</source>
        <translation>波形</translation>
    </message>
    <message>
        <source>PivotSettings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>PivotHelp</source>
        <translation>說明</translation>
    </message>
    <message>
        <source>PivotAbout</source>
        <translation>關於</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>PageNotReady</source>
        <translation>此版本暫不提供這個頁面。</translation>
    </message>
    <message>
        <source>EncodeError</source>
        <translation>此文字編碼在本機上無法使用，已改用 ASCII。</translation>
    </message>
    <message>
        <source>LikeThisApp</source>
        <translation>喜歡 Morvane 嗎？</translation>
    </message>
    <message>
        <source>RateNote</source>
        <translation>如果 Morvane 對你有幫助，寫一則簡短的評論能讓更多人發現它。謝謝！</translation>
    </message>
    <message>
        <source>Review</source>
        <translation>去評論</translation>
    </message>
    <message>
        <source>NoThanks</source>
        <translation>不用了</translation>
    </message>
    <message>
        <source>WinOSLanguage</source>
        <translation>Zh-Hant</translation>
    </message>
</context>
</TS>
