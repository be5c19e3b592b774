<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_Hans">
<context>
    <name>SetRes</name>
    <message>
        <source>Appearance</source>
        <translation>外观</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>主题</translation>
    </message>
    <message>
        <source>ThemeNote</source>
        <translation>下次启动 Morvane 时生效。</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>LanguageNote</source>
        <translation>已打开的页面在 Morvane 重新启动前保持原来的文字。</translation>
    </message>
    <message>
        <source>Terminal</source>
        <translation>终端</translation>
    </message>
    <message>
        <source>Encoding</source>
        <translation>文本编码</translation>
    </message>
    <message>
        <source>EncodingNote</source>
        <translation>用于把发送的文字转换为字节，把收到的字节转换为文字。</translation>
    </message>
    <message>
        <source>EscSend</source>
        <translation>Esc 键发送</translation>
    </message>
    <message>
        <source>EscSendNote</source>
        <translation>在终端页按 Esc 键即发送发送框中的文字。</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>屏幕</translation>
    </message>
    <message>
        <source>KeepScreenOn</source>
        <translation>保持屏幕常亮</translation>
    </message>
    <message>
        <source>KeepScreenOnNote</source>
        <translation>Morvane 运行时屏幕不会变暗或锁定。</translation>
    </message>
    <message>
        <source>HideStatusBar</source>
        <translation>隐藏状态栏</translation>
    </message>
    <message>
        <source>ChangedTheme</source>
        <translation>新主题将在下次启动 Morvane 时使用。</translation>
    </message>
    <message>
        <source>ChangedLanguage</source>
        <translation>新语言将在下次启动 Morvane 后全部生效。</translation>
    </message>
</context>
<context>
    <name>AboutRes</name>
    <message>
        <source>Description</source>
        <translation>串口终端：以文本或十六进制收发数据，用脚本处理数据，并把数值绘制成波形。</translation>
    </message>
    <message>
        <source>Praise</source>
        <translation>评分和评价</translation>
    </message>
    <message>
        <source>bugLink</source>
        <translation>发送反馈</translation>
    </message>
    <message>
        <source>MailOpenFailed</source>
        <translation>无法打开邮件程序。请发送邮件至 %1。</translation>
    </message>
</context>
</TS>
