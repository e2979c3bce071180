<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>LoginDlg</name>
    <message>
        <source>Set</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Login</translation>
    </message>
</context>
<context>
    <name>vorq::CapsLockWidget</name>
    <message>
        <source>CapsLock On</source>
        <translation>CapsLock On</translation>
    </message>
</context>
<context>
    <name>vorq::ForceUpgradeWidget</name>
    <message>
        <source>Version Upgraded</source>
        <translation>Version Upgraded</translation>
    </message>
    <message>
        <source>The version you are using is too old.In order not to affect your use experience, please upgrade to the latest version.</source>
        <translation>The version you are using is too old.In order not to affect your use experience, please upgrade to the latest version.</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>Upgrade</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>Upgrade encountered a problem. Please visit the official website to download or try again.</source>
        <translation>Upgrade encountered a problem. Please visit the official website to download or try again.</translation>
    </message>
    <message>
        <source>Visit Website</source>
        <translation>Visit Website</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>Checking the installation package</source>
        <translation>Checking the installation package</translation>
    </message>
</context>
<context>
    <name>vorq::LoginHandle</name>
    <message>
        <source>login fail,code=%1</source>
        <translation>login fail,code=%1</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>the entered username or password is not in the correct format</source>
        <translation>the entered username or password is not in the correct format</translation>
    </message>
    <message>
        <source>local network connection lost</source>
        <translation>local network connection lost</translation>
    </message>
    <message>
        <source>network connection error</source>
        <translation>network connection error</translation>
    </message>
    <message>
        <source>login timeout</source>
        <translation>login timeout</translation>
    </message>
    <message>
        <source>Failed to generate device fingerprint</source>
        <translation>Failed to generate device fingerprint</translation>
    </message>
    <message>
        <source>number type does not match the version logged in</source>
        <translation>number type does not match the version logged in</translation>
    </message>
    <message>
        <source>force update</source>
        <translation>force update</translation>
    </message>
    <message>
        <source>Login cancelled</source>
        <translation>Login cancelled</translation>
    </message>
</context>
<context>
    <name>vorq::LoginSettingDlg</name>
    <message>
        <source>setting network</source>
        <translation>setting network</translation>
    </message>
</context>
<context>
    <name>vorq::MobileSmsWidget</name>
    <message>
        <source>Please enter mobile number</source>
        <translation>Please enter mobile number</translation>
    </message>
    <message>
        <source>Get verification code</source>
        <translation>Get verification code</translation>
    </message>
    <message>
        <source>Get after %1s</source>
        <translation>Get after %1s</translation>
    </message>
</context>
<context>
    <name>vorq::PasswordLineEdit</name>
    <message>
        <source>Paste(P)</source>
        <translation>Paste(P)</translation>
    </message>
</context>
<context>
    <name>vorq::ProxyWidget</name>
    <message>
        <source>type:</source>
        <translation>type:</translation>
    </message>
    <message>
        <source>no proxy</source>
        <translation>no proxy</translation>
    </message>
    <message>
        <source>SOCK5 proxy</source>
        <translation>SOCK5 proxy</translation>
    </message>
    <message>
        <source>HTTP proxy</source>
        <translation>HTTP proxy</translation>
    </message>
    <message>
        <source>server ip</source>
        <translation>server ip</translation>
    </message>
    <message>
        <source>port</source>
        <translation>port</translation>
    </message>
    <message>
        <source>user name</source>
        <translation>user name</translation>
    </message>
    <message>
        <source>password</source>
        <translation>password</translation>
    </message>
    <message>
        <source>test proxy</source>
        <translation>test proxy</translation>
    </message>
    <message>
        <source>Please enter a valid server address and port</source>
        <translation>Please enter a valid server address and port</translation>
    </message>
    <message>
        <source>test proxy testing</source>
        <translation>test proxy testing</translation>
    </message>
    <message>
        <source>no error</source>
        <translation>no error</translation>
    </message>
    <message>
        <source>link error,error code=%1</source>
        <translation>link error,error code=%1</translation>
    </message>
</context>
<context>
    <name>vorq::UserDelComboItem</name>
    <message>
        <source>Forget this account</source>
        <translation>Forget this account</translation>
    </message>
</context>
<context>
    <name>vorq::UserDelDlg</name>
    <message>
        <source>delete user</source>
        <translation>delete user</translation>
    </message>
</context>
<context>
    <name>vorq::UserDeleteWidget</name>
    <message>
        <source>sure you want to %1 remove from list?</source>
        <translation>sure you want to %1 remove from list?</translation>
    </message>
</context>
<context>
    <name>vorq::UserLoginingWidget</name>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>vorq::UserNameLineEdit</name>
    <message>
        <source>Remembered accounts</source>
        <translation>Remembered accounts</translation>
    </message>
</context>
<context>
    <name>vorq::UserPassWidget</name>
    <message>
        <source>UserPassWidget</source>
        <translation>UserPassWidget</translation>
    </message>
    <message>
        <source>Please enter username</source>
        <translation>Please enter username</translation>
    </message>
    <message>
        <source>Please enter your password</source>
        <translation>Please enter your password</translation>
    </message>
    <message>
        <source>Remember password</source>
        <translation>Remember password</translation>
    </message>
    <message>
        <source>Automatic login</source>
        <translation>Automatic login</translation>
    </message>
    <message>
        <source>Retrieve password</source>
        <translation>Retrieve password</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>Please enter user name</source>
        <translation>Please enter user name</translation>
    </message>
    <message>
        <source>Please enter password</source>
        <translation>Please enter password</translation>
    </message>
    <message>
        <source>Please enter verification code</source>
        <translation>Please enter verification code</translation>
    </message>
    <message>
        <source>current user alread login</source>
        <translation>current user alread login</translation>
    </message>
    <message>
        <source>Merge windows</source>
        <translation>Merge windows</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
</context>
<context>
    <name>vorq::VNVerifyDialog</name>
    <message>
        <source>vennow auth</source>
        <translation>vennow auth</translation>
    </message>
    <message>
        <source>Click here to jump to the browser for account authentication</source>
        <translation>Click here to jump to the browser for account authentication</translation>
    </message>
    <message>
        <source>Closing the window will cancel the login. Are you sure you want to close?</source>
        <translation>Closing the window will cancel the login. Are you sure you want to close?</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
</context>
</TS>
