<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>QObject</name>
    <message>
        <source>Failed to open the page, unknown error.</source>
        <translation>The page could not be opened: unknown error.</translation>
    </message>
    <message>
        <source>Failed to open webpage, error code: %1.</source>
        <translation>The page could not be opened (error code %1).</translation>
    </message>
    <message>
        <source>Copy picture</source>
        <translation>Copy picture</translation>
    </message>
    <message>
        <source>Copy image address</source>
        <translation>Copy picture address</translation>
    </message>
    <message>
        <source>Copy (C)</source>
        <translation>Copy (C)</translation>
    </message>
    <message>
        <source>Back(B)</source>
        <translation>Back (B)</translation>
    </message>
    <message>
        <source>Forward(F)</source>
        <translation>Forward (F)</translation>
    </message>
    <message>
        <source>Reload(R)</source>
        <translation>Reload (R)</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Inspect</translation>
    </message>
</context>
</TS>
