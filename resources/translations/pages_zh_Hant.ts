<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_Hant">
<context>
    <name>SetRes</name>
    <message>
        <source>Appearance</source>
        <translation>外觀</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>主題</translation>
    </message>
    <message>
        <source>ThemeNote</source>
        <translation>下次啟動 Morvane 時生效。</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>語言</translation>
    </message>
    <message>
        <source>LanguageNote</source>
        <translation>已開啟的頁面在 Morvane 重新啟動前保持原來的文字。</translation>
    </message>
    <message>
        <source>Terminal</source>
        <translation>終端機</translation>
    </message>
    <message>
        <source>Encoding</source>
        <translation>文字編碼</translation>
    </message>
    <message>
        <source>EncodingNote</source>
        <translation>用於把傳送的文字轉換為位元組，把收到的位元組轉換為文字。</translation>
    </message>
    <message>
        <source>EscSend</source>
        <translation>按 Esc 傳送</translation>
    </message>
    <message>
        <source>EscSendNote</source>
        <translation>在終端機頁面按 Esc 鍵即傳送傳送框中的文字。</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>螢幕</translation>
    </message>
    <message>
        <source>KeepScreenOn</source>
        <translation>保持螢幕常亮</translation>
    </message>
    <message>
        <source>KeepScreenOnNote</source>
        <translation>Morvane 執行時螢幕不會變暗或鎖定。</translation>
    </message>
    <message>
        <source>HideStatusBar</source>
        <translation>隱藏狀態列</translation>
    </message>
    <message>
        <source>ChangedTheme</source>
        <translation>新主題將在下次啟動 Morvane 時使用。</translation>
    </message>
    <message>
        <source>ChangedLanguage</source>
        <translation>新語言將在下次啟動 Morvane 後全部生效。</translation>
    </message>
</context>
<context>
    <name>AboutRes</name>
    <message>
        <source>Description</source>
        <translation>序列埠終端機：以文字或十六進位收發資料，用指令碼處理資料，並把數值繪製成波形。</translation>
    </message>
    <message>
        <source>Praise</source>
        <translation>評分與評論</translation>
    </message>
    <message>
        <source>bugLink</source>
        <translation>傳送意見回饋</translation>
    </message>
    <message>
        <source>MailOpenFailed</source>
        <translation>無法開啟郵件程式。請寄信至 %1。</translation>
    </message>
</context>
</TS>
