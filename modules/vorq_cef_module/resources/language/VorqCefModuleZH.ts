<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>QObject</name>
    <message>
        <source>Failed to open the page, unknown error.</source>
        <translation>页面打开失败，未知错误。</translation>
    </message>
    <message>
        <source>Failed to open webpage, error code: %1.</source>
        <translation>网页打开失败，错误码：%1。</translation>
    </message>
    <message>
        <source>Copy picture</source>
        <translation>复制图片</translation>
    </message>
    <message>
        <source>Copy image address</source>
        <translation>复制图片地址</translation>
    </message>
    <message>
        <source>Copy (C)</source>
        <translation>复制(C)</translation>
    </message>
    <message>
        <source>Back(B)</source>
        <translation>后退(B)</translation>
    </message>
    <message>
        <source>Forward(F)</source>
        <translation>前进(F)</translation>
    </message>
    <message>
        <source>Reload(R)</source>
        <translation>刷新(R)</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>检查</translation>
    </message>
</context>
</TS>
