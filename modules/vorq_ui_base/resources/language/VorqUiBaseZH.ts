<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>vorq::Accessibility</name>
    <message>
        <source>; </source>
        <translation>；</translation>
    </message>
</context>
<context>
    <name>QHotkey</name>
    <message>
        <source>Failed to register %1. Error: %2</source>
        <translation>注册%1失败，错误：%2</translation>
    </message>
    <message>
        <source>Failed to unregister %1. Error: %2</source>
        <translation>注销%1失败，错误：%2</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>New tab</source>
        <translation>新标签页</translation>
    </message>
</context>
<context>
    <name>ShortcutKeyInfo</name>
    <message>
        <source>nothing</source>
        <translation>无</translation>
    </message>
</context>
<context>
    <name>vorq::ArrowWidget</name>
    <message>
        <source>I See</source>
        <translation>我知道了</translation>
    </message>
</context>
<context>
    <name>vorq::BrowserTabBar</name>
    <message>
        <source>Close tab</source>
        <translation>关闭标签页</translation>
    </message>
    <message>
        <source>Close right tabs</source>
        <translation>关闭右侧标签页</translation>
    </message>
    <message>
        <source>Close other tabs</source>
        <translation>关闭其他标签页</translation>
    </message>
    <message>
        <source>Close left tabs</source>
        <translation>关闭左侧标签页</translation>
    </message>
    <message>
        <source>Recover recently closed tabs</source>
        <translation>恢复最近关闭的标签页</translation>
    </message>
    <message>
        <source>New tab</source>
        <translation>新建标签页</translation>
    </message>
</context>
<context>
    <name>vorq::BrowserTabButton</name>
    <message>
        <source>Close tab</source>
        <translation>关闭标签页</translation>
    </message>
</context>
<context>
    <name>vorq::CommonModifyInfoDialog</name>
    <message>
        <source>The input cannot be empty!</source>
        <translation>输入内容不能为空！</translation>
    </message>
    <message>
        <source>The input exceeds %1 words</source>
        <translation>输入内容超过%1个字</translation>
    </message>
</context>
<context>
    <name>vorq::CommonTipDialog</name>
    <message>
        <source>hint</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>vorq::DateTimePicker</name>
    <message>
        <source>time:</source>
        <translation>时间：</translation>
    </message>
    <message>
        <source>today</source>
        <translation>今天</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>清除</translation>
    </message>
</context>
<context>
    <name>vorq::DialogBase</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>vorq::InfoTipWidget</name>
    <message>
        <source>view detail</source>
        <translation>查看详情</translation>
    </message>
</context>
<context>
    <name>vorq::InputAddLineEdit</name>
    <message>
        <source>The input cannot be empty!</source>
        <translation>输入内容不能为空！</translation>
    </message>
</context>
<context>
    <name>vorq::LineEdit</name>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>剪切</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空</translation>
    </message>
</context>
<context>
    <name>vorq::PopupWindow</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>vorq::SearchFrame</name>
    <message>
        <source>Clear</source>
        <translation>清空</translation>
    </message>
</context>
<context>
    <name>vorq::StateSwitchWidget</name>
    <message>
        <source>online</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>suspend</source>
        <translation>挂起</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>Status: %1</source>
        <translation>状态：%1</translation>
    </message>
</context>
<context>
    <name>vorq::TextEdit</name>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>剪切</translation>
    </message>
    <message>
        <source>Add Emoji</source>
        <translation>添加到表情</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空</translation>
    </message>
</context>
<context>
    <name>vorq::UiUtils</name>
    <message>
        <source>save file</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>Failed to save file</source>
        <translation>文件保存失败</translation>
    </message>
    <message>
        <source>Server: %1</source>
        <translation>服务器：%1</translation>
    </message>
</context>
<context>
    <name>vorq::Toast</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
</TS>
