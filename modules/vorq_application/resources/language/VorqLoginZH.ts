<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>LoginDlg</name>
    <message>
        <source>Set</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Set (%1)</source>
        <translation>设置(%1)</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
</context>
<context>
    <name>vorq::CapsLockWidget</name>
    <message>
        <source>CapsLock On</source>
        <translation>大写锁定已打开</translation>
    </message>
</context>
<context>
    <name>vorq::ForceUpgradeWidget</name>
    <message>
        <source>Version Upgraded</source>
        <translation>版本升级</translation>
    </message>
    <message>
        <source>The version you are using is too old.In order not to affect your use experience, please upgrade to the latest version.</source>
        <translation>你使用的版本过旧，为免影响使用，请升级到最新版本。</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>下载中</translation>
    </message>
    <message>
        <source>Upgrade encountered a problem. Please visit the official website to download or try again.</source>
        <translation>升级遇到问题，请访问官网下载或重试。</translation>
    </message>
    <message>
        <source>Visit Website</source>
        <translation>访问官网</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Checking the installation package</source>
        <translation>正在校验安装包</translation>
    </message>
</context>
<context>
    <name>vorq::LoginHandle</name>
    <message>
        <source>login fail,code=%1</source>
        <translation>登录失败，错误码=%1</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>未知错误</translation>
    </message>
    <message>
        <source>the entered username or password is not in the correct format</source>
        <translation>输入的用户名或密码格式不正确</translation>
    </message>
    <message>
        <source>local network connection lost</source>
        <translation>本地网络连接已断开</translation>
    </message>
    <message>
        <source>network connection error</source>
        <translation>网络连接错误</translation>
    </message>
    <message>
        <source>login timeout</source>
        <translation>登录超时</translation>
    </message>
    <message>
        <source>Failed to generate device fingerprint</source>
        <translation>生成设备指纹失败</translation>
    </message>
    <message>
        <source>number type does not match the version logged in</source>
        <translation>账号类型与登录的版本不匹配</translation>
    </message>
    <message>
        <source>force update</source>
        <translation>强制升级</translation>
    </message>
    <message>
        <source>Login cancelled</source>
        <translation>已取消登录</translation>
    </message>
</context>
<context>
    <name>vorq::LoginSettingDlg</name>
    <message>
        <source>setting network</source>
        <translation>网络设置</translation>
    </message>
</context>
<context>
    <name>vorq::MobileSmsWidget</name>
    <message>
        <source>Please enter mobile number</source>
        <translation>请输入手机号</translation>
    </message>
    <message>
        <source>Get verification code</source>
        <translation>获取验证码</translation>
    </message>
    <message>
        <source>Get after %1s</source>
        <translation>%1秒后重新获取</translation>
    </message>
</context>
<context>
    <name>vorq::PasswordLineEdit</name>
    <message>
        <source>Show the password</source>
        <translation>显示密码</translation>
    </message>
    <message>
        <source>Paste(P)</source>
        <translation>粘贴(P)</translation>
    </message>
</context>
<context>
    <name>vorq::ProxyWidget</name>
    <message>
        <source>type:</source>
        <translation>类型：</translation>
    </message>
    <message>
        <source>no proxy</source>
        <translation>不使用代理</translation>
    </message>
    <message>
        <source>SOCK5 proxy</source>
        <translation>SOCK5代理</translation>
    </message>
    <message>
        <source>HTTP proxy</source>
        <translation>HTTP代理</translation>
    </message>
    <message>
        <source>server ip</source>
        <translation>服务器地址</translation>
    </message>
    <message>
        <source>port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>user name</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>test proxy</source>
        <translation>测试代理</translation>
    </message>
    <message>
        <source>Please enter a valid server address and port</source>
        <translation>请输入有效的服务器地址和端口</translation>
    </message>
    <message>
        <source>test proxy testing</source>
        <translation>正在测试代理</translation>
    </message>
    <message>
        <source>no error</source>
        <translation>连接成功</translation>
    </message>
    <message>
        <source>link error,error code=%1</source>
        <translation>连接错误，错误码=%1</translation>
    </message>
</context>
<context>
    <name>vorq::UpgradeNotice</name>
    <message>
        <source>Installing the new version of the workbench.</source>
        <translation>正在安装工作台的新版本。</translation>
    </message>
    <message>
        <source>Installing the new version of the workbench. It waits for these programs of its folder to close: %1. At most %2 s more.</source>
        <translation>正在安装工作台的新版本，等待其目录中的这些程序关闭：%1。最多再等 %2 秒。</translation>
    </message>
    <message>
        <source>Upgrading the workbench</source>
        <translation>正在升级工作台</translation>
    </message>
</context>
<context>
    <name>vorq::UserDelComboItem</name>
    <message>
        <source>Forget this account</source>
        <translation>删除此账号记录</translation>
    </message>
</context>
<context>
    <name>vorq::UserDelDlg</name>
    <message>
        <source>delete user</source>
        <translation>删除账号</translation>
    </message>
</context>
<context>
    <name>vorq::UserDeleteWidget</name>
    <message>
        <source>sure you want to %1 remove from list?</source>
        <translation>确定将%1从列表中移除？</translation>
    </message>
</context>
<context>
    <name>vorq::UserLoginingWidget</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>vorq::UserNameLineEdit</name>
    <message>
        <source>Remembered accounts</source>
        <translation>已记住的账号</translation>
    </message>
</context>
<context>
    <name>vorq::UserPassWidget</name>
    <message>
        <source>UserPassWidget</source>
        <translation>账号密码登录</translation>
    </message>
    <message>
        <source>Please enter username</source>
        <translation>请输入用户名</translation>
    </message>
    <message>
        <source>Please enter your password</source>
        <translation>请输入密码</translation>
    </message>
    <message>
        <source>Remember password</source>
        <translation>记住密码</translation>
    </message>
    <message>
        <source>Automatic login</source>
        <translation>自动登录</translation>
    </message>
    <message>
        <source>Retrieve password</source>
        <translation>找回密码</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Please enter user name</source>
        <translation>请输入用户名</translation>
    </message>
    <message>
        <source>Please enter password</source>
        <translation>请输入密码</translation>
    </message>
    <message>
        <source>Please enter verification code</source>
        <translation>请输入验证码</translation>
    </message>
    <message>
        <source>Merge windows</source>
        <translation>合并窗口</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账号</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>the current user is already logged in</source>
        <translation>该账号已登录</translation>
    </message>
    <message>
        <source>%1 - Tallo workbench</source>
        <translation>%1-Tallo工作台</translation>
    </message>
</context>
<context>
    <name>vorq::VNVerifyDialog</name>
    <message>
        <source>vennow auth</source>
        <translation>Vennow认证</translation>
    </message>
    <message>
        <source>Click here to jump to the browser for account authentication</source>
        <translation>点击此处跳转到浏览器进行账号认证</translation>
    </message>
    <message>
        <source>Closing the window will cancel the login. Are you sure you want to close?</source>
        <translation>关闭窗口将取消登录，确定关闭？</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
</context>
<context>
    <name>VORQApplication</name>
    <message>
        <source>The workbench does not start as root: its web engine cannot keep its sandbox there. Start it as its user, or set QTWEBENGINE_DISABLE_SANDBOX=1 to run it without the sandbox.</source>
        <translation>工作台不以 root 身份启动：其网页引擎在 root 下无法保持沙箱。请以其用户身份启动，或设置 QTWEBENGINE_DISABLE_SANDBOX=1 以不带沙箱运行。</translation>
    </message>
</context>
</TS>
