<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>vorq::BrowserWidget</name>
    <message>
        <source>my tools</source>
        <translation>My tools</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>Customer assistant</source>
        <translation>Assistant</translation>
    </message>
</context>
<context>
    <name>vorq::GalleryPhotoWidget</name>
    <message>
        <source>open in current window</source>
        <translation>Open in this window</translation>
    </message>
    <message>
        <source>open in plugin area</source>
        <translation>Open in the plug-in area</translation>
    </message>
    <message>
        <source>open in out browser</source>
        <translation>Open in an external browser</translation>
    </message>
</context>
<context>
    <name>vorq::ToolsClickProcess</name>
    <message>
        <source>plugin url is empty, please check authorize</source>
        <translation>The plug-in has no address: check its authorization</translation>
    </message>
</context>
<context>
    <name>vorq::ToolsLayoutWidget</name>
    <message>
        <source>Refresh the plug-ins</source>
        <translation>Refresh the plug-ins</translation>
    </message>
    <message>
        <source>waiter manage</source>
        <translation>Agents</translation>
    </message>
    <message>
        <source>shop manage</source>
        <translation>Shop</translation>
    </message>
    <message>
        <source>help center</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>support center</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Lumio</source>
        <translation>Lumio</translation>
    </message>
    <message>
        <source>study center</source>
        <translation>Learning</translation>
    </message>
    <message>
        <source>rule center</source>
        <translation>Rules</translation>
    </message>
    <message>
        <source>parvu station</source>
        <translation>Parvu</translation>
    </message>
    <message>
        <source>plugin tools</source>
        <translation>Plug-ins</translation>
    </message>
    <message>
        <source>common tools</source>
        <translation>Common tools</translation>
    </message>
</context>
<context>
    <name>vorq::VORQWebCefWidget</name>
    <message>
        <source>The page stopped working.</source>
        <translation>The page stopped working.</translation>
    </message>
    <message>
        <source>Files cannot be dropped here. Drop them on a chat to send them.</source>
        <translation>Files cannot be dropped here. Drop them on a chat to send them.</translation>
    </message>
</context>
<context>
    <name>vorq::WebErrorPageWidget</name>
    <message>
        <source>refresh</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>How to fix it</source>
        <translation>How to fix it</translation>
    </message>
</context>
</TS>
