<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>LoginDlg</name>
    <message>
        <source>Set</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Set (%1)</source>
        <translation>Settings (%1)</translation>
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
        <translation>Log in</translation>
    </message>
</context>
<context>
    <name>vorq::CapsLockWidget</name>
    <message>
        <source>CapsLock On</source>
        <translation>Caps Lock is on</translation>
    </message>
</context>
<context>
    <name>vorq::ForceUpgradeWidget</name>
    <message>
        <source>Version Upgraded</source>
        <translation>Upgrade</translation>
    </message>
    <message>
        <source>The version you are using is too old.In order not to affect your use experience, please upgrade to the latest version.</source>
        <translation>This version is too old. Please upgrade to the latest version to keep working smoothly.</translation>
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
        <translation>The upgrade ran into a problem. Download it from the official website or try again.</translation>
    </message>
    <message>
        <source>Visit Website</source>
        <translation>Visit website</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>Checking the installation package</source>
        <translation>Checking the package…</translation>
    </message>
</context>
<context>
    <name>vorq::LoginHandle</name>
    <message>
        <source>login fail,code=%1</source>
        <translation>Login failed (code %1)</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>the entered username or password is not in the correct format</source>
        <translation>The username or password is not in a valid form</translation>
    </message>
    <message>
        <source>local network connection lost</source>
        <translation>The network connection was lost</translation>
    </message>
    <message>
        <source>network connection error</source>
        <translation>Network error</translation>
    </message>
    <message>
        <source>login timeout</source>
        <translation>Login timed out</translation>
    </message>
    <message>
        <source>Failed to generate device fingerprint</source>
        <translation>The device fingerprint could not be made</translation>
    </message>
    <message>
        <source>number type does not match the version logged in</source>
        <translation>This account type does not match this version</translation>
    </message>
    <message>
        <source>force update</source>
        <translation>Upgrade required</translation>
    </message>
    <message>
        <source>Login cancelled</source>
        <translation>Login canceled</translation>
    </message>
</context>
<context>
    <name>vorq::LoginSettingDlg</name>
    <message>
        <source>setting network</source>
        <translation>Network settings</translation>
    </message>
</context>
<context>
    <name>vorq::MobileSmsWidget</name>
    <message>
        <source>Please enter mobile number</source>
        <translation>Enter your phone number</translation>
    </message>
    <message>
        <source>Get verification code</source>
        <translation>Get verification code</translation>
    </message>
    <message>
        <source>Get after %1s</source>
        <translation>Again in %1 s</translation>
    </message>
</context>
<context>
    <name>vorq::PasswordLineEdit</name>
    <message>
        <source>Show the password</source>
        <translation>Show the password</translation>
    </message>
    <message>
        <source>Paste(P)</source>
        <translation>Paste (P)</translation>
    </message>
</context>
<context>
    <name>vorq::ProxyWidget</name>
    <message>
        <source>type:</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>no proxy</source>
        <translation>No proxy</translation>
    </message>
    <message>
        <source>SOCK5 proxy</source>
        <translation>SOCKS5 proxy</translation>
    </message>
    <message>
        <source>HTTP proxy</source>
        <translation>HTTP proxy</translation>
    </message>
    <message>
        <source>server ip</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>user name</source>
        <translation>Username</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>test proxy</source>
        <translation>Test proxy</translation>
    </message>
    <message>
        <source>Please enter a valid server address and port</source>
        <translation>Enter a valid server address and port</translation>
    </message>
    <message>
        <source>test proxy testing</source>
        <translation>Testing the proxy…</translation>
    </message>
    <message>
        <source>no error</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>link error,error code=%1</source>
        <translation>Connection failed (code %1)</translation>
    </message>
</context>
<context>
    <name>vorq::UpgradeNotice</name>
    <message>
        <source>Installing the new version of the workbench.</source>
        <translation>Installing the new version of the workbench.</translation>
    </message>
    <message>
        <source>Installing the new version of the workbench. It waits for these programs of its folder to close: %1. At most %2 s more.</source>
        <translation>Installing the new version of the workbench. It waits for these programs of its folder to close: %1. At most %2 s more.</translation>
    </message>
    <message>
        <source>Upgrading the workbench</source>
        <translation>Upgrading the workbench</translation>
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
        <translation>Remove account</translation>
    </message>
</context>
<context>
    <name>vorq::UserDeleteWidget</name>
    <message>
        <source>sure you want to %1 remove from list?</source>
        <translation>Remove %1 from the list?</translation>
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
        <translation>Password login</translation>
    </message>
    <message>
        <source>Please enter username</source>
        <translation>Enter your username</translation>
    </message>
    <message>
        <source>Please enter your password</source>
        <translation>Enter your password</translation>
    </message>
    <message>
        <source>Remember password</source>
        <translation>Remember password</translation>
    </message>
    <message>
        <source>Automatic login</source>
        <translation>Log in automatically</translation>
    </message>
    <message>
        <source>Retrieve password</source>
        <translation>Forgot password</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>Please enter user name</source>
        <translation>Enter your username</translation>
    </message>
    <message>
        <source>Please enter password</source>
        <translation>Enter your password</translation>
    </message>
    <message>
        <source>Please enter verification code</source>
        <translation>Enter the verification code</translation>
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
    <message>
        <source>the current user is already logged in</source>
        <translation>This account is already logged in</translation>
    </message>
    <message>
        <source>%1 - Tallo workbench</source>
        <translation>%1 - Tallo workbench</translation>
    </message>
</context>
<context>
    <name>vorq::VNVerifyDialog</name>
    <message>
        <source>vennow auth</source>
        <translation>Vennow authentication</translation>
    </message>
    <message>
        <source>Click here to jump to the browser for account authentication</source>
        <translation>Click here to verify the account in the browser</translation>
    </message>
    <message>
        <source>Closing the window will cancel the login. Are you sure you want to close?</source>
        <translation>Closing this window cancels the login. Close it?</translation>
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
<context>
    <name>VORQApplication</name>
    <message>
        <source>The workbench does not start as root: its web engine cannot keep its sandbox there. Start it as its user, or set QTWEBENGINE_DISABLE_SANDBOX=1 to run it without the sandbox.</source>
        <translation>The workbench does not start as root: its web engine cannot keep its sandbox there. Start it as its user, or set QTWEBENGINE_DISABLE_SANDBOX=1 to run it without the sandbox.</translation>
    </message>
</context>
</TS>
