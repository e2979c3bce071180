<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>QHotkey</name>
    <message>
        <source>Failed to register %1. Error: %2</source>
        <translation>Failed to register %1. Error: %2</translation>
    </message>
    <message>
        <source>Failed to unregister %1. Error: %2</source>
        <translation>Failed to unregister %1. Error: %2</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>New tab</source>
        <translation>New tab</translation>
    </message>
</context>
<context>
    <name>ShortcutKeyInfo</name>
    <message>
        <source>nothing</source>
        <translation>None</translation>
    </message>
</context>
<context>
    <name>vorq::Accessibility</name>
    <message>
        <source>; </source>
        <translation>; </translation>
    </message>
    <message>
        <source>Required</source>
        <translation>Required</translation>
    </message>
</context>
<context>
    <name>vorq::ArrowWidget</name>
    <message>
        <source>I See</source>
        <translation>Got it</translation>
    </message>
</context>
<context>
    <name>vorq::BaseTitleBar</name>
    <message>
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>vorq::BrowserTabBar</name>
    <message>
        <source>Close tab</source>
        <translation>Close tab</translation>
    </message>
    <message>
        <source>Close right tabs</source>
        <translation>Close tabs to the right</translation>
    </message>
    <message>
        <source>Close other tabs</source>
        <translation>Close other tabs</translation>
    </message>
    <message>
        <source>Close left tabs</source>
        <translation>Close tabs to the left</translation>
    </message>
    <message>
        <source>Recover recently closed tabs</source>
        <translation>Reopen closed tab</translation>
    </message>
    <message>
        <source>New tab</source>
        <translation>New tab</translation>
    </message>
</context>
<context>
    <name>vorq::BrowserTabButton</name>
    <message>
        <source>Close tab</source>
        <translation>Close tab</translation>
    </message>
</context>
<context>
    <name>vorq::CommonModifyInfoDialog</name>
    <message>
        <source>The input cannot be empty!</source>
        <translation>This cannot be empty</translation>
    </message>
    <message>
        <source>The input exceeds %1 words</source>
        <translation>Over %1 characters</translation>
    </message>
</context>
<context>
    <name>vorq::CommonTipDialog</name>
    <message>
        <source>hint</source>
        <translation>Hint</translation>
    </message>
</context>
<context>
    <name>vorq::CutImg</name>
    <message>
        <source>Crop frame</source>
        <translation>Crop frame</translation>
    </message>
</context>
<context>
    <name>vorq::DateTimePicker</name>
    <message>
        <source>time:</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>today</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
</context>
<context>
    <name>vorq::DialogBase</name>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>vorq::DialogParts</name>
    <message>
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
</context>
<context>
    <name>vorq::InfoTipWidget</name>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>view detail</source>
        <translation>View details</translation>
    </message>
</context>
<context>
    <name>vorq::InputAddLineEdit</name>
    <message>
        <source>The input cannot be empty!</source>
        <translation>This cannot be empty</translation>
    </message>
</context>
<context>
    <name>vorq::LineEdit</name>
    <message>
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
</context>
<context>
    <name>vorq::LinkNotOpenedDialog</name>
    <message>
        <source>Link not opened</source>
        <translation>Link not opened</translation>
    </message>
    <message>
        <source>No web browser opened the link. Copy it and open it in a browser:</source>
        <translation>No web browser opened the link. Copy it and open it in a browser:</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Copy link</source>
        <translation>Copy link</translation>
    </message>
</context>
<context>
    <name>vorq::PopupWindow</name>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>vorq::SearchFrame</name>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
</context>
<context>
    <name>vorq::StateSwitchWidget</name>
    <message>
        <source>online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>suspend</source>
        <translation>Away</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Status: %1</source>
        <translation>Status: %1</translation>
    </message>
</context>
<context>
    <name>vorq::TextEdit</name>
    <message>
        <source>[Picture]</source>
        <translation>[Picture]</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Add Emoji</source>
        <translation>Add to emojis</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
</context>
<context>
    <name>vorq::Toast</name>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>vorq::UiUtils</name>
    <message>
        <source>save file</source>
        <translation>Save file</translation>
    </message>
    <message>
        <source>Failed to save file</source>
        <translation>The file could not be saved</translation>
    </message>
    <message>
        <source>Server: %1</source>
        <translation>Server: %1</translation>
    </message>
</context>
<context>
    <name>vorq::UserHeadWidget</name>
    <message>
        <source>Choose the presence</source>
        <translation>Choose the presence</translation>
    </message>
    <message>
        <source>Avatar</source>
        <translation>Avatar</translation>
    </message>
</context>
</TS>
