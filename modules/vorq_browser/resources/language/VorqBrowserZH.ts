<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>vorq::BrowserWidget</name>
    <message>
        <source>my tools</source>
        <translation>我的工具</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Customer assistant</source>
        <translation>客户助手</translation>
    </message>
</context>
<context>
    <name>vorq::GalleryPhotoWidget</name>
    <message>
        <source>open in current window</source>
        <translation>在当前窗口打开</translation>
    </message>
    <message>
        <source>open in plugin area</source>
        <translation>在插件区打开</translation>
    </message>
    <message>
        <source>open in out browser</source>
        <translation>在外部浏览器打开</translation>
    </message>
</context>
<context>
    <name>vorq::ToolsClickProcess</name>
    <message>
        <source>plugin url is empty, please check authorize</source>
        <translation>插件地址为空，请检查授权</translation>
    </message>
</context>
<context>
    <name>vorq::ToolsLayoutWidget</name>
    <message>
        <source>Refresh the plug-ins</source>
        <translation>刷新插件</translation>
    </message>
    <message>
        <source>waiter manage</source>
        <translation>客服管理</translation>
    </message>
    <message>
        <source>shop manage</source>
        <translation>店铺管理</translation>
    </message>
    <message>
        <source>help center</source>
        <translation>帮助中心</translation>
    </message>
    <message>
        <source>support center</source>
        <translation>服务中心</translation>
    </message>
    <message>
        <source>Lumio</source>
        <translation>Lumio</translation>
    </message>
    <message>
        <source>study center</source>
        <translation>学习中心</translation>
    </message>
    <message>
        <source>rule center</source>
        <translation>规则中心</translation>
    </message>
    <message>
        <source>parvu station</source>
        <translation>Parvu驿站</translation>
    </message>
    <message>
        <source>plugin tools</source>
        <translation>插件工具</translation>
    </message>
    <message>
        <source>common tools</source>
        <translation>常用工具</translation>
    </message>
</context>
<context>
    <name>vorq::VORQWebCefWidget</name>
    <message>
        <source>The page stopped working.</source>
        <translation>页面已停止响应。</translation>
    </message>
    <message>
        <source>Files cannot be dropped here. Drop them on a chat to send them.</source>
        <translation>不能拖放到此处，请拖到会话中发送。</translation>
    </message>
</context>
<context>
    <name>vorq::WebErrorPageWidget</name>
    <message>
        <source>refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>How to fix it</source>
        <translation>解决方法</translation>
    </message>
</context>
</TS>
