<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>DownloaderCell</name>
    <message>
        <source>Waiting</source>
        <translation>等待中</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>下载中</translation>
    </message>
    <message>
        <source>Succeed</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>Canceled</source>
        <translation>已取消</translation>
    </message>
    <message>
        <source>File not exist</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <source>Download Failed</source>
        <translation>下载失败</translation>
    </message>
    <message>
        <source>Copy Failed</source>
        <translation>复制失败</translation>
    </message>
    <message>
        <source>Message not exist</source>
        <translation>消息不存在</translation>
    </message>
    <message>
        <source>open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>%1 send in %2</source>
        <translation>%1 发送于 %2</translation>
    </message>
</context>
<context>
    <name>ParvuScreenShotIndicatorWidget</name>
    <message>
        <source>x %1, y %2</source>
        <translation>坐标:(%1,%2)</translation>
    </message>
</context>
<context>
    <name>ParvuScreenShotToolBarWidget</name>
    <message>
        <source>Rectangle</source>
        <translation>矩形工具</translation>
    </message>
    <message>
        <source>Ellipse</source>
        <translation>椭圆工具</translation>
    </message>
    <message>
        <source>Arrow</source>
        <translation>箭头工具</translation>
    </message>
    <message>
        <source>Pen</source>
        <translation>画笔工具</translation>
    </message>
    <message>
        <source>Mosaic</source>
        <translation>马赛克工具</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文字工具</translation>
    </message>
    <message>
        <source>Undo (Ctrl+Z)</source>
        <translation>撤销(Ctrl+Z)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完成</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>[awesome]</source>
        <translation>[厉害]</translation>
    </message>
    <message>
        <source>[celebrate]</source>
        <translation>[庆祝]</translation>
    </message>
    <message>
        <source>[red envelope]</source>
        <translation>[红包]</translation>
    </message>
    <message>
        <source>[expect]</source>
        <translation>[期待]</translation>
    </message>
    <message>
        <source>[Good]</source>
        <translation>[好的]</translation>
    </message>
    <message>
        <source>[GET]</source>
        <translation>[GET]</translation>
    </message>
    <message>
        <source>[OK]</source>
        <translation>[OK]</translation>
    </message>
    <message>
        <source>[Hug up]</source>
        <translation>[抱抱]</translation>
    </message>
    <message>
        <source>[heart]</source>
        <translation>[比心]</translation>
    </message>
    <message>
        <source>[Pellu]</source>
        <translation>[佩鲁]</translation>
    </message>
    <message>
        <source>[Serve]</source>
        <translation>[为您服务]</translation>
    </message>
    <message>
        <source>[Namaste]</source>
        <translation>[合十]</translation>
    </message>
    <message>
        <source>[YES]</source>
        <translation>[YES]</translation>
    </message>
    <message>
        <source>[Cart]</source>
        <translation>[购物车]</translation>
    </message>
    <message>
        <source>[sure]</source>
        <translation>[没问题]</translation>
    </message>
    <message>
        <source>[sorry]</source>
        <translation>[抱歉]</translation>
    </message>
    <message>
        <source>[Coupon]</source>
        <translation>[优惠券]</translation>
    </message>
    <message>
        <source>[Kneel down]</source>
        <translation>[跪了]</translation>
    </message>
    <message>
        <source>[Bow]</source>
        <translation>[鞠躬]</translation>
    </message>
    <message>
        <source>[love]</source>
        <translation>[爱心]</translation>
    </message>
    <message>
        <source>[comfort]</source>
        <translation>[安慰]</translation>
    </message>
    <message>
        <source>[disdain]</source>
        <translation>[鄙视]</translation>
    </message>
    <message>
        <source>[cry]</source>
        <translation>[大哭]</translation>
    </message>
    <message>
        <source>[cheerful]</source>
        <translation>[开心]</translation>
    </message>
    <message>
        <source>[cake]</source>
        <translation>[蛋糕]</translation>
    </message>
    <message>
        <source>[fly kiss]</source>
        <translation>[飞吻]</translation>
    </message>
    <message>
        <source>[rage]</source>
        <translation>[发怒]</translation>
    </message>
    <message>
        <source>[handclap]</source>
        <translation>[鼓掌]</translation>
    </message>
    <message>
        <source>[Laugh and cry]</source>
        <translation>[笑哭]</translation>
    </message>
    <message>
        <source>[shy]</source>
        <translation>[害羞]</translation>
    </message>
    <message>
        <source>[Lost]</source>
        <translation>[失落]</translation>
    </message>
    <message>
        <source>[black line]</source>
        <translation>[黑线]</translation>
    </message>
    <message>
        <source>[arrogance]</source>
        <translation>[傲慢]</translation>
    </message>
    <message>
        <source>[Bad laugh]</source>
        <translation>[坏笑]</translation>
    </message>
    <message>
        <source>[amazed]</source>
        <translation>[惊讶]</translation>
    </message>
    <message>
        <source>[pitiful]</source>
        <translation>[可怜]</translation>
    </message>
    <message>
        <source>[cool]</source>
        <translation>[酷]</translation>
    </message>
    <message>
        <source>[gift]</source>
        <translation>[礼物]</translation>
    </message>
    <message>
        <source>[smile fatuously]</source>
        <translation>[傻笑]</translation>
    </message>
    <message>
        <source>[flower]</source>
        <translation>[鲜花]</translation>
    </message>
    <message>
        <source>[kiss]</source>
        <translation>[亲亲]</translation>
    </message>
    <message>
        <source>[pornographic]</source>
        <translation>[色]</translation>
    </message>
    <message>
        <source>[fall ill]</source>
        <translation>[生病]</translation>
    </message>
    <message>
        <source>[rupture]</source>
        <translation>[崩溃]</translation>
    </message>
    <message>
        <source>[sleepy]</source>
        <translation>[困]</translation>
    </message>
    <message>
        <source>[sigh]</source>
        <translation>[叹气]</translation>
    </message>
    <message>
        <source>[titter]</source>
        <translation>[偷笑]</translation>
    </message>
    <message>
        <source>[emesis]</source>
        <translation>[吐]</translation>
    </message>
    <message>
        <source>[naughty]</source>
        <translation>[调皮]</translation>
    </message>
    <message>
        <source>[smile]</source>
        <translation>[微笑]</translation>
    </message>
    <message>
        <source>[sorrowful]</source>
        <translation>[难过]</translation>
    </message>
    <message>
        <source>[handshake]</source>
        <translation>[握手]</translation>
    </message>
    <message>
        <source>[question mark]</source>
        <translation>[疑问]</translation>
    </message>
    <message>
        <source>[cattiness]</source>
        <translation>[阴险]</translation>
    </message>
    <message>
        <source>[hug]</source>
        <translation>[拥抱]</translation>
    </message>
    <message>
        <source>[cover face]</source>
        <translation>[捂脸]</translation>
    </message>
    <message>
        <source>[bye]</source>
        <translation>[再见]</translation>
    </message>
    <message>
        <source>[very well]</source>
        <translation>[很棒]</translation>
    </message>
    <message>
        <source>[Heartbreak]</source>
        <translation>[心碎]</translation>
    </message>
    <message>
        <source>[Hmph]</source>
        <translation>[哼]</translation>
    </message>
    <message>
        <source>[won&apos;t do]</source>
        <translation>[不行]</translation>
    </message>
    <message>
        <source>[common soldier]</source>
        <translation>[小兵]</translation>
    </message>
    <message>
        <source>[bulb]</source>
        <translation>[灯泡]</translation>
    </message>
    <message>
        <source>[Telephone]</source>
        <translation>[电话]</translation>
    </message>
    <message>
        <source>[think]</source>
        <translation>[思考]</translation>
    </message>
    <message>
        <source>[feel sleepy]</source>
        <translation>[犯困]</translation>
    </message>
    <message>
        <source>[flyer]</source>
        <translation>[传单]</translation>
    </message>
    <message>
        <source>[struggle]</source>
        <translation>[奋斗]</translation>
    </message>
    <message>
        <source>[crazy]</source>
        <translation>[抓狂]</translation>
    </message>
    <message>
        <source>[embarrassed]</source>
        <translation>[尴尬]</translation>
    </message>
    <message>
        <source>[happy]</source>
        <translation>[高兴]</translation>
    </message>
    <message>
        <source>[Sad]</source>
        <translation>[伤心]</translation>
    </message>
    <message>
        <source>[hunger]</source>
        <translation>[饿]</translation>
    </message>
    <message>
        <source>[terrified]</source>
        <translation>[惊恐]</translation>
    </message>
    <message>
        <source>[coffee]</source>
        <translation>[咖啡]</translation>
    </message>
    <message>
        <source>[cute]</source>
        <translation>[可爱]</translation>
    </message>
    <message>
        <source>[cola]</source>
        <translation>[可乐]</translation>
    </message>
    <message>
        <source>[mouth-muffle]</source>
        <translation>[捂嘴]</translation>
    </message>
    <message>
        <source>[skull]</source>
        <translation>[骷髅]</translation>
    </message>
    <message>
        <source>[lacrimation]</source>
        <translation>[流泪]</translation>
    </message>
    <message>
        <source>[rice]</source>
        <translation>[米饭]</translation>
    </message>
    <message>
        <source>[lemon]</source>
        <translation>[柠檬]</translation>
    </message>
    <message>
        <source>[NO]</source>
        <translation>[NO]</translation>
    </message>
    <message>
        <source>[frown]</source>
        <translation>[皱眉]</translation>
    </message>
    <message>
        <source>[victory]</source>
        <translation>[胜利]</translation>
    </message>
    <message>
        <source>[time]</source>
        <translation>[时间]</translation>
    </message>
    <message>
        <source>[sun]</source>
        <translation>[太阳]</translation>
    </message>
    <message>
        <source>[curse]</source>
        <translation>[咒骂]</translation>
    </message>
    <message>
        <source>[Pig Pig]</source>
        <translation>[猪头]</translation>
    </message>
    <message>
        <source>[Football]</source>
        <translation>[足球]</translation>
    </message>
    <message>
        <source>[shock]</source>
        <translation>[震惊]</translation>
    </message>
    <message>
        <source>[give a like]</source>
        <translation>[点赞]</translation>
    </message>
    <message>
        <source>classic</source>
        <translation>经典</translation>
    </message>
    <message>
        <source>MIRT</source>
        <translation>MIRT</translation>
    </message>
    <message>
        <source>no results found</source>
        <translation>无搜索结果</translation>
    </message>
    <message>
        <source>Platform Tips</source>
        <translation>平台提示</translation>
    </message>
</context>
<context>
    <name>SetQucikCodeWidget</name>
    <message>
        <source>设置快捷编码</source>
        <translation>设置快捷编码</translation>
    </message>
    <message>
        <source>#</source>
        <translation>#</translation>
    </message>
    <message>
        <source>说明：</source>
        <translation>说明：</translation>
    </message>
    <message>
        <source>在输入框中输入#后输入表情快捷</source>
        <translation>在输入框中输入#后输入表情快捷</translation>
    </message>
    <message>
        <source>编码，可直接定</source>
        <translation>编码，可直接定</translation>
    </message>
    <message>
        <source>位至输入框中</source>
        <translation>位至输入框中</translation>
    </message>
</context>
<context>
    <name>ZorvanScreenShotDialog</name>
    <message>
        <source>Screen to capture: drag to select, arrows move the selection</source>
        <translation>截屏区域：拖动选择区域，方向键移动选区</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>ZorvanScreenShotGenerator</name>
    <message>
        <source>The picture could not be saved to %1. Choose another folder, or copy it with Done.</source>
        <translation>图片无法保存到%1，请选择其他文件夹，或点击“完成”复制图片。</translation>
    </message>
    <message>
        <source>Save the screenshot</source>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>vorq::AboutDialog</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>About Tallo</source>
        <translation>关于Tallo</translation>
    </message>
    <message>
        <source>Tallo Redivadev</source>
        <translation>Tallo Redivadev</translation>
    </message>
    <message>
        <source>Copyright (c) ZorVan. All rights reserved.</source>
        <translation>Copyright (c) Zorvan. 保留所有权利。</translation>
    </message>
    <message>
        <source>check user protocol</source>
        <translation>查看用户协议</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>check update</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <source>What&apos;s new</source>
        <translation>新功能介绍</translation>
    </message>
    <message>
        <source>(build %1 of %2)</source>
        <translation>(构建 %1，%2)</translation>
    </message>
    <message>
        <source>tallo workbench</source>
        <translation>tallo workbench</translation>
    </message>
</context>
<context>
    <name>vorq::AccountWidget</name>
    <message>
        <source>TalLo Phone</source>
        <translation>Tallo电话</translation>
    </message>
    <message>
        <source>recharge</source>
        <translation>充值</translation>
    </message>
    <message>
        <source>new</source>
        <translation>新</translation>
    </message>
    <message>
        <source>old</source>
        <translation>旧</translation>
    </message>
    <message>
        <source>Balance: over 2bn min</source>
        <translation>余额：超过21亿分钟</translation>
    </message>
    <message>
        <source>Balance: %1 minutes</source>
        <translation>余额：%1分钟</translation>
    </message>
    <message>
        <source>The current balance is insufficient, please</source>
        <translation>当前余额不足，请</translation>
    </message>
</context>
<context>
    <name>vorq::AddBlacklistWidget</name>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>black record</source>
        <translation>拉黑记录</translation>
    </message>
    <message>
        <source>add blacklist</source>
        <translation>加入黑名单</translation>
    </message>
    <message>
        <source>add blacklist failed, try again later</source>
        <translation>加入黑名单失败，请稍后重试</translation>
    </message>
    <message>
        <source>your shop only add one customer to blacklist everyday, accord platform rules, maybe cancel this function if you malicious pull into blacklist, please do it carefully!</source>
        <translation>根据平台规则，店铺每天只能拉黑一位客户，恶意拉黑可能被取消此功能，请谨慎操作！</translation>
    </message>
    <message>
        <source>add black</source>
        <translation>加入黑名单</translation>
    </message>
    <message>
        <source>del blacklist</source>
        <translation>移出黑名单</translation>
    </message>
    <message>
        <source>are you sure to del blacklist?</source>
        <translation>确定将该客户移出黑名单？</translation>
    </message>
    <message>
        <source>add blacklist succ</source>
        <translation>加入黑名单成功</translation>
    </message>
    <message>
        <source>add blacklist failed</source>
        <translation>加入黑名单失败</translation>
    </message>
    <message>
        <source>del blacklist succ</source>
        <translation>移出黑名单成功</translation>
    </message>
    <message>
        <source>del blacklist failed</source>
        <translation>移出黑名单失败</translation>
    </message>
    <message>
        <source>please wait and result will notice by system msg</source>
        <translation>请稍候，结果将以系统消息通知</translation>
    </message>
    <message>
        <source>%1 add blacklist succ, you could check it at reception-history chat-shop blacklist</source>
        <translation>%1已加入黑名单，可在 接待-历史会话-店铺黑名单 中查看</translation>
    </message>
    <message>
        <source>%1 add blacklist failed</source>
        <translation>%1加入黑名单失败</translation>
    </message>
    <message>
        <source>%1 delete blacklist succ</source>
        <translation>%1已移出黑名单</translation>
    </message>
    <message>
        <source>%1 delete blacklist failed</source>
        <translation>%1移出黑名单失败</translation>
    </message>
</context>
<context>
    <name>vorq::AddPhotoWidget</name>
    <message>
        <source>import photo</source>
        <translation>导入图片</translation>
    </message>
</context>
<context>
    <name>vorq::AddQuickReplyDialog</name>
    <message>
        <source>Please enter short phrases (up to 700 words)</source>
        <translation>请输入快捷短语（最多700字）</translation>
    </message>
    <message>
        <source>add emoji</source>
        <translation>添加表情</translation>
    </message>
    <message>
        <source>Can import one image (less than 4MB)</source>
        <translation>可导入一张图片（小于4MB）</translation>
    </message>
    <message>
        <source>select group</source>
        <translation>选择分组</translation>
    </message>
    <message>
        <source>Please enter a group name!</source>
        <translation>请输入分组名称！</translation>
    </message>
    <message>
        <source>add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>quick code</source>
        <translation>快捷编码</translation>
    </message>
    <message>
        <source>Letters,numbers,Chinese</source>
        <translation>字母、数字、汉字</translation>
    </message>
    <message>
        <source>The selected file format is not supported!</source>
        <translation>不支持所选文件格式！</translation>
    </message>
    <message>
        <source>please select file</source>
        <translation>请选择文件</translation>
    </message>
    <message>
        <source>The selected file exceeds 4M</source>
        <translation>所选文件超过4M</translation>
    </message>
    <message>
        <source>The group name cannot be empty!</source>
        <translation>分组名称不能为空！</translation>
    </message>
    <message>
        <source>The length is limited to 20 characters!</source>
        <translation>长度限制为20个字符！</translation>
    </message>
    <message>
        <source>The input text exceeds 700 words!</source>
        <translation>输入内容超过700字！</translation>
    </message>
    <message>
        <source>Please input quick reply!</source>
        <translation>请输入快捷短语！</translation>
    </message>
    <message>
        <source>Fast encoding is limited to %1 characters</source>
        <translation>快捷编码限%1个字符</translation>
    </message>
    <message>
        <source>Please add a group first</source>
        <translation>请先添加分组</translation>
    </message>
    <message>
        <source>The picture could not be prepared for upload</source>
        <translation>图片无法准备上传</translation>
    </message>
    <message>
        <source>The current group has exceeded the upper limit of 100 phrases, please adjust and try again!</source>
        <translation>当前分组已超过100条短语上限，请调整后重试！</translation>
    </message>
    <message>
        <source>Enter &quot; / &quot; + &quot;fast code&quot; or keyword in the input box to search.  Enter numbers,↑ and ↓ to select, and Enter to confirm.</source>
        <translation>在输入框中输入“/”+“快捷编码”或关键词即可搜索。输入数字、↑ 和 ↓ 选择，回车确认。</translation>
    </message>
    <message>
        <source>Quick reply text</source>
        <translation>快捷短语内容</translation>
    </message>
</context>
<context>
    <name>vorq::AiteSelector</name>
    <message>
        <source>All Member</source>
        <translation>所有人</translation>
    </message>
    <message>
        <source>Members to mention</source>
        <translation>可@的成员</translation>
    </message>
</context>
<context>
    <name>vorq::Announcements</name>
    <message>
        <source>%1 in %2 writes: %3</source>
        <translation>%2：%1 说：%3</translation>
    </message>
    <message>
        <source>a group chat</source>
        <translation>一个群聊</translation>
    </message>
    <message>
        <source>New customer waiting: %1</source>
        <translation>新客户等待接待：%1</translation>
    </message>
    <message numerus="yes">
        <source>%n customer(s) waiting: %1</source>
        <translation>
            <numerusform>%n 位客户在等待：%1</numerusform>
        </translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <source>%1 writes: %2</source>
        <translation>%1 说：%2</translation>
    </message>
    <message>
        <source>Now with %1</source>
        <translation>正在接待：%1</translation>
    </message>
    <message>
        <source>The consultation with %1 has ended</source>
        <translation>与 %1 的咨询已结束</translation>
    </message>
    <message>
        <source>Not sent: %1</source>
        <translation>发送失败：%1</translation>
    </message>
    <message>
        <source>Not sent: %1 (%2)</source>
        <translation>发送失败：%1（%2）</translation>
    </message>
</context>
<context>
    <name>vorq::ApplyRosterCell</name>
    <message>
        <source>Waiting Verify</source>
        <translation>等待验证</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>已通过</translation>
    </message>
    <message>
        <source>Rejected</source>
        <translation>已拒绝</translation>
    </message>
    <message>
        <source>Expired</source>
        <translation>已过期</translation>
    </message>
    <message>
        <source>Agree</source>
        <translation>同意</translation>
    </message>
    <message>
        <source>Refuse</source>
        <translation>拒绝</translation>
    </message>
</context>
<context>
    <name>vorq::ApplyRosterWidget</name>
    <message>
        <source>operation failed</source>
        <translation>操作失败</translation>
    </message>
    <message>
        <source>Friend requests</source>
        <translation>好友申请</translation>
    </message>
</context>
<context>
    <name>vorq::AskedChat</name>
    <message>
        <source>Another chat was opened before you answered: nothing was done</source>
        <translation>回答前会话已切换：未执行任何操作</translation>
    </message>
</context>
<context>
    <name>vorq::AttachmentDownloader</name>
    <message>
        <source>Downloads</source>
        <translation>下载列表</translation>
    </message>
    <message>
        <source>Please select a storage directory</source>
        <translation>请选择存储目录</translation>
    </message>
    <message>
        <source>Download Manager</source>
        <translation>下载管理</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Only store the last 1000 download records</source>
        <translation>仅保存最近1000条下载记录</translation>
    </message>
    <message>
        <source>retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>vorq::BKChatPanelWidget</name>
    <message>
        <source>The current account is offline. Please check the network.</source>
        <translation>当前账号已离线，请检查网络。</translation>
    </message>
    <message>
        <source>Unable to send and receive messages, May leave a message</source>
        <translation>无法收发消息，可能产生留言</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>revoke msg failed </source>
        <translation>消息撤回失败</translation>
    </message>
</context>
<context>
    <name>vorq::BadgeDialog</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>wear</source>
        <translation>佩戴</translation>
    </message>
    <message>
        <source>accept</source>
        <translation>收下</translation>
    </message>
    <message>
        <source>After closing, it cannot be worn again. Are you sure not to wear the badge?</source>
        <translation>关闭后将无法再佩戴，确定不佩戴该勋章？</translation>
    </message>
</context>
<context>
    <name>vorq::BaseSettings</name>
    <message>
        <source>login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>skin</source>
        <translation>皮肤</translation>
    </message>
    <message>
        <source>main panel</source>
        <translation>主面板</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>state</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>remain</source>
        <translation>提醒</translation>
    </message>
    <message>
        <source>Video playback</source>
        <translation>视频播放</translation>
    </message>
    <message>
        <source>file manager</source>
        <translation>文件管理</translation>
    </message>
    <message>
        <source>clear cache</source>
        <translation>清理缓存</translation>
    </message>
    <message>
        <source>webview</source>
        <translation>网页</translation>
    </message>
    <message>
        <source>Automatic login at startup</source>
        <translation>启动时自动登录</translation>
    </message>
    <message>
        <source>Automatically merge multiple Windows when you log in to multiple accounts</source>
        <translation>多账号登录时自动合并窗口</translation>
    </message>
    <message>
        <source>Do not show the reminder box when clicking the close button on the main panel</source>
        <translation>点击主面板关闭按钮时不再弹出提示框</translation>
    </message>
    <message>
        <source>Click the close button on the main panel</source>
        <translation>点击主面板关闭按钮时</translation>
    </message>
    <message>
        <source>Minimize to tray</source>
        <translation>最小化到托盘</translation>
    </message>
    <message>
        <source>Exit program</source>
        <translation>退出程序</translation>
    </message>
    <message>
        <source>scale (take effect for all accounts after restart)</source>
        <translation>缩放（重启后对所有账号生效）</translation>
    </message>
    <message>
        <source>follow system</source>
        <translation>跟随系统</translation>
    </message>
    <message>
        <source>The status after login is</source>
        <translation>登录后状态为</translation>
    </message>
    <message>
        <source>The receive/suspend status will be synchronized between the computer and the phone</source>
        <translation>电脑端与手机端的接待/挂起状态将同步</translation>
    </message>
    <message>
        <source>Reception message reminder</source>
        <translation>接待消息提醒</translation>
    </message>
    <message>
        <source>Chat message reminder</source>
        <translation>聊天消息提醒</translation>
    </message>
    <message>
        <source>Including customer consultation messages and marketing group chat messages</source>
        <translation>包括客户咨询消息和营销群聊消息</translation>
    </message>
    <message>
        <source>Contains internal single chat and group chat messages</source>
        <translation>包括内部单聊和群聊消息</translation>
    </message>
    <message>
        <source>Remind the way</source>
        <translation>提醒方式</translation>
    </message>
    <message>
        <source>Bring the workbench window up to the top layer</source>
        <translation>工作台窗口置顶</translation>
    </message>
    <message>
        <source>Lower right floating window</source>
        <translation>右下角浮窗</translation>
    </message>
    <message>
        <source>Taskbar reminders only</source>
        <translation>仅任务栏提醒</translation>
    </message>
    <message>
        <source>May ignore customer new message, please choose carefully</source>
        <translation>可能遗漏客户新消息，请谨慎选择</translation>
    </message>
    <message>
        <source>Prompt tone setting</source>
        <translation>提示音设置</translation>
    </message>
    <message>
        <source>no voice</source>
        <translation>无声音</translation>
    </message>
    <message>
        <source>Still remind the currently selected customer when there is a new message</source>
        <translation>当前选中的客户有新消息时仍提醒</translation>
    </message>
    <message>
        <source>Built in player</source>
        <translation>内置播放器</translation>
    </message>
    <message>
        <source>Video Playback</source>
        <translation>视频播放</translation>
    </message>
    <message>
        <source>open url free</source>
        <translation>链接免登录打开</translation>
    </message>
    <message>
        <source>webview scan</source>
        <translation>网页扫码</translation>
    </message>
    <message>
        <source>Modify the application cache path and restart the application after modification</source>
        <translation>修改应用缓存路径，修改后重启生效</translation>
    </message>
    <message>
        <source>Modify the dir</source>
        <translation>修改目录</translation>
    </message>
    <message>
        <source>Open Dir</source>
        <translation>打开目录</translation>
    </message>
    <message>
        <source>language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Simplified Chinese</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Start automatically when the computer starts</source>
        <translation>开机自动启动</translation>
    </message>
    <message>
        <source>DingTallo</source>
        <translation>叮·Tallo</translation>
    </message>
    <message>
        <source>TalLo</source>
        <translation>Tallo</translation>
    </message>
    <message>
        <source>DingDing</source>
        <translation>叮叮</translation>
    </message>
    <message>
        <source>DiTallo</source>
        <translation>嘀·Tallo</translation>
    </message>
</context>
<context>
    <name>vorq::BizTagAreaWidget</name>
    <message>
        <source>business</source>
        <translation>业务</translation>
    </message>
</context>
<context>
    <name>vorq::BizTagWidget</name>
    <message>
        <source>Input search</source>
        <translation>输入搜索</translation>
    </message>
    <message>
        <source>Cancel mark</source>
        <translation>取消标记</translation>
    </message>
    <message>
        <source>No select tag</source>
        <translation>未选择标签</translation>
    </message>
    <message>
        <source>No find tag</source>
        <translation>未找到标签</translation>
    </message>
    <message>
        <source>Marking failed</source>
        <translation>标记失败</translation>
    </message>
    <message>
        <source>Business tags</source>
        <translation>业务标签</translation>
    </message>
</context>
<context>
    <name>vorq::CacheCleanupDialog</name>
    <message>
        <source>Clear Cache</source>
        <translation>清理缓存</translation>
    </message>
    <message>
        <source>Cleaning Method</source>
        <translation>清理方式</translation>
    </message>
    <message>
        <source>Manual Cleaning</source>
        <translation>手动清理</translation>
    </message>
    <message>
        <source>Automatic Cleaning(Clean up after each login)</source>
        <translation>自动清理（每次登录后清理）</translation>
    </message>
    <message>
        <source>Cleanup Content</source>
        <translation>清理内容</translation>
    </message>
    <message>
        <source>Sessions and messages, deleting local chat sessions and chat messages</source>
        <translation>会话和消息：删除本地聊天会话和聊天消息</translation>
    </message>
    <message>
        <source>Images and videos, delete local image and video cache</source>
        <translation>图片和视频：删除本地图片和视频缓存</translation>
    </message>
    <message>
        <source>Temporary files</source>
        <translation>临时文件</translation>
    </message>
    <message>
        <source>Cleaning Scope</source>
        <translation>清理范围</translation>
    </message>
    <message>
        <source>days, previous data</source>
        <translation>天前的数据</translation>
    </message>
    <message>
        <source>To ensure the smooth use of the workbench, it is recommended to clear the cache from 15 days ago if the daily customer reception exceeds 500, and clear the cache from 30 days ago if the daily reception exceeds 200</source>
        <translation>为保证工作台流畅使用，日接待量超过500时建议清理15天前的缓存，超过200时建议清理30天前的缓存</translation>
    </message>
    <message>
        <source>Please select the cleaning content</source>
        <translation>请选择清理内容</translation>
    </message>
    <message>
        <source>Cleaning completed</source>
        <translation>清理完成</translation>
    </message>
    <message>
        <source>Cleanup failed</source>
        <translation>清理失败</translation>
    </message>
</context>
<context>
    <name>vorq::ChangeFontZavedWidget</name>
    <message>
        <source>Colour %1</source>
        <translation>颜色 %1</translation>
    </message>
    <message>
        <source>customer font color: </source>
        <translation>客户字体颜色：</translation>
    </message>
    <message>
        <source>waiter font color: </source>
        <translation>客服字体颜色：</translation>
    </message>
</context>
<context>
    <name>vorq::ChangeSkinWidget</name>
    <message>
        <source>Setup failed!</source>
        <translation>设置失败！</translation>
    </message>
    <message>
        <source>Setup succeeded!</source>
        <translation>设置成功！</translation>
    </message>
</context>
<context>
    <name>vorq::CommonWebDialog</name>
    <message>
        <source>invite order dialog has opened</source>
        <translation>邀请下单窗口已打开</translation>
    </message>
    <message>
        <source>common web page</source>
        <translation>网页</translation>
    </message>
    <message>
        <source>This page cannot be opened: the workbench does not trust its address.</source>
        <translation>无法打开此页面：工作台不信任它的地址。</translation>
    </message>
</context>
<context>
    <name>vorq::ConsultedWidget</name>
    <message>
        <source>Marking is being cleared</source>
        <translation>正在清除标记</translation>
    </message>
    <message>
        <source>filter</source>
        <translation>筛选</translation>
    </message>
    <message>
        <source>Clear filtered tags</source>
        <translation>清除筛选标记</translation>
    </message>
    <message>
        <source>recent mark</source>
        <translation>最近标记</translation>
    </message>
    <message>
        <source>consult no order</source>
        <translation>咨询未下单</translation>
    </message>
    <message>
        <source>order no pay</source>
        <translation>下单未付款</translation>
    </message>
    <message>
        <source>recent contacts</source>
        <translation>最近联系</translation>
    </message>
    <message>
        <source>shop blacklist</source>
        <translation>店铺黑名单</translation>
    </message>
    <message>
        <source>to do session</source>
        <translation>待办会话</translation>
    </message>
    <message>
        <source>Confirm to delete the current contact and its chat history?</source>
        <translation>确定删除该联系人及其聊天记录？</translation>
    </message>
    <message>
        <source>Do you want to clear all tags on all sessions?</source>
        <translation>确定清除所有会话的标记？</translation>
    </message>
    <message>
        <source>Do you want to clear the tags on all filtered sessions?</source>
        <translation>确定清除筛选出的所有会话的标记？</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>Consulted</source>
        <translation>已咨询</translation>
    </message>
</context>
<context>
    <name>vorq::ConsultingWidget</name>
    <message>
        <source>sort</source>
        <translation>排序</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>routine</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>tight</source>
        <translation>紧凑</translation>
    </message>
    <message>
        <source>online consult</source>
        <translation>在线咨询</translation>
    </message>
    <message>
        <source>robot replied</source>
        <translation>机器人已回复</translation>
    </message>
    <message>
        <source>message</source>
        <translation>消息</translation>
    </message>
    <message>
        <source>Sort by customer message</source>
        <translation>按客户消息排序</translation>
    </message>
    <message>
        <source>Customer message descending order</source>
        <translation>客户消息降序</translation>
    </message>
    <message>
        <source>Customer message ascending order</source>
        <translation>客户消息升序</translation>
    </message>
    <message>
        <source>Sort by access time</source>
        <translation>按接入时间排序</translation>
    </message>
    <message>
        <source>New users enter from above</source>
        <translation>新客户从上方进入</translation>
    </message>
    <message>
        <source>New users enter from below</source>
        <translation>新客户从下方进入</translation>
    </message>
    <message>
        <source>Sort by wait time</source>
        <translation>按等待时长排序</translation>
    </message>
    <message>
        <source>Clear replied users</source>
        <translation>清除已回复客户</translation>
    </message>
    <message>
        <source>Clean up inactive users</source>
        <translation>清除不活跃客户</translation>
    </message>
</context>
<context>
    <name>vorq::ContactsDelegate</name>
    <message>
        <source>add new group</source>
        <translation>新建分组</translation>
    </message>
    <message>
        <source>rename group</source>
        <translation>重命名分组</translation>
    </message>
    <message>
        <source>delete group</source>
        <translation>删除分组</translation>
    </message>
    <message>
        <source>remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>move to</source>
        <translation>移动到</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Consultation</source>
        <translation>咨询</translation>
    </message>
    <message>
        <source>add group name</source>
        <translation>添加分组</translation>
    </message>
    <message>
        <source>group name</source>
        <translation>分组名称</translation>
    </message>
    <message>
        <source>add group name error!</source>
        <translation>添加分组失败！</translation>
    </message>
    <message>
        <source>Default group, you cannot rename it!</source>
        <translation>默认分组不能重命名！</translation>
    </message>
    <message>
        <source>rename group name</source>
        <translation>重命名分组</translation>
    </message>
    <message>
        <source>rename group name error!</source>
        <translation>重命名分组失败！</translation>
    </message>
    <message>
        <source>Default group, you cannot delete it!</source>
        <translation>默认分组不能删除！</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the group &quot;%1&quot; and its contacts?</source>
        <translation>确定删除分组“%1”及其中的联系人？</translation>
    </message>
    <message>
        <source>delete group error!</source>
        <translation>删除分组失败！</translation>
    </message>
    <message>
        <source>remark name</source>
        <translation>备注名</translation>
    </message>
    <message>
        <source>remark name error!</source>
        <translation>修改备注名失败！</translation>
    </message>
    <message>
        <source>move contacts</source>
        <translation>移动联系人</translation>
    </message>
    <message>
        <source>move contacts error!</source>
        <translation>移动联系人失败！</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the contact?</source>
        <translation>确定删除该联系人？</translation>
    </message>
    <message>
        <source>delete contact error!</source>
        <translation>删除联系人失败！</translation>
    </message>
</context>
<context>
    <name>vorq::ContactsPanel</name>
    <message>
        <source>Friends</source>
        <translation>好友</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>群组</translation>
    </message>
    <message>
        <source>Organization</source>
        <translation>组织架构</translation>
    </message>
    <message>
        <source>New Friends</source>
        <translation>新的好友</translation>
    </message>
</context>
<context>
    <name>vorq::ContactsWidget</name>
    <message>
        <source>Contacts</source>
        <translation>联系人</translation>
    </message>
</context>
<context>
    <name>vorq::CustomerDelegate</name>
    <message>
        <source>Consultation</source>
        <translation>咨询</translation>
    </message>
</context>
<context>
    <name>vorq::CustomizeEmojiWidget</name>
    <message>
        <source>add image</source>
        <translation>添加图片</translation>
    </message>
    <message>
        <source>delete emoji</source>
        <translation>删除表情</translation>
    </message>
    <message>
        <source>move group</source>
        <translation>移动分组</translation>
    </message>
    <message>
        <source>set quick coding</source>
        <translation>设置快捷编码</translation>
    </message>
</context>
<context>
    <name>vorq::DataSortDialog</name>
    <message>
        <source>Custom Sorting</source>
        <translation>自定义排序</translation>
    </message>
    <message>
        <source>You can drag to sort, and the top 4 items of data will be displayed by default at the top of the workbench</source>
        <translation>可拖动排序，前4项数据默认显示在工作台顶部</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Setting failed, please try again later</source>
        <translation>设置失败，请稍后重试</translation>
    </message>
</context>
<context>
    <name>vorq::DeletePhotoWidget</name>
    <message>
        <source>delete photo</source>
        <translation>删除图片</translation>
    </message>
</context>
<context>
    <name>vorq::DownloaderDelegate</name>
    <message>
        <source>The folder does not exist</source>
        <translation>文件夹不存在</translation>
    </message>
    <message>
        <source>File does not exist</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Are you sure you want to delete these file/image records?</source>
        <translation>确定删除这些文件/图片记录？</translation>
    </message>
</context>
<context>
    <name>vorq::EmojiBaseWidget</name>
    <message>
        <source>Emoji</source>
        <translation>表情</translation>
    </message>
</context>
<context>
    <name>vorq::EmojiHandle</name>
    <message>
        <source>The group name already exists</source>
        <translation>分组名称已存在</translation>
    </message>
    <message>
        <source>Failed to create group</source>
        <translation>创建分组失败</translation>
    </message>
    <message>
        <source>Failed to modify the group name</source>
        <translation>修改分组名称失败</translation>
    </message>
    <message>
        <source>Move emoticon failed</source>
        <translation>移动表情失败</translation>
    </message>
    <message>
        <source>The emoji is not found</source>
        <translation>未找到该表情</translation>
    </message>
    <message>
        <source>The group could not be deleted</source>
        <translation>删除分组失败</translation>
    </message>
    <message>
        <source>The emoji could not be deleted</source>
        <translation>删除表情失败</translation>
    </message>
</context>
<context>
    <name>vorq::EmojiImporter</name>
    <message>
        <source>Import Emoticons</source>
        <translation>导入表情</translation>
    </message>
    <message>
        <source>The list is empty</source>
        <translation>列表为空</translation>
    </message>
    <message>
        <source>Importing emoticons...</source>
        <translation>正在导入表情...</translation>
    </message>
    <message>
        <source>Import completed, %1 in total, %2 successful</source>
        <translation>导入完成，共%1个，成功%2个</translation>
    </message>
    <message>
        <source>Succeed</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>Decompression of emoticon failed</source>
        <translation>表情解压失败</translation>
    </message>
    <message>
        <source>No emoticons to import</source>
        <translation>没有可导入的表情</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>读取错误</translation>
    </message>
    <message>
        <source>Format Error</source>
        <translation>格式错误</translation>
    </message>
    <message>
        <source>Over 500K</source>
        <translation>超过500K</translation>
    </message>
    <message>
        <source>Invalid file information</source>
        <translation>文件信息无效</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>重复</translation>
    </message>
    <message>
        <source>Upload Failed</source>
        <translation>上传失败</translation>
    </message>
    <message>
        <source>Group Error</source>
        <translation>分组错误</translation>
    </message>
    <message>
        <source>Add Group</source>
        <translation>分组未创建</translation>
    </message>
    <message>
        <source>Add Emoji</source>
        <translation>未添加到表情</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>Imported emojis</source>
        <translation>导入的表情</translation>
    </message>
</context>
<context>
    <name>vorq::EmojiItem</name>
    <message>
        <source>Custom emoji</source>
        <translation>自定义表情</translation>
    </message>
</context>
<context>
    <name>vorq::EmojiMainWidget</name>
    <message>
        <source>Quick emoticons displayed above the input box</source>
        <translation>在输入框上方显示快捷表情</translation>
    </message>
    <message>
        <source>Setting failed</source>
        <translation>设置失败</translation>
    </message>
    <message>
        <source>add team</source>
        <translation>添加分组</translation>
    </message>
    <message>
        <source>rename team</source>
        <translation>重命名分组</translation>
    </message>
    <message>
        <source>Delete the group &quot;%1&quot; with all its emojis?</source>
        <translation>确定删除分组“%1”及其中的所有表情？</translation>
    </message>
    <message>
        <source>Delete this emoji?</source>
        <translation>确定删除该表情？</translation>
    </message>
    <message>
        <source>please select file</source>
        <translation>请选择文件</translation>
    </message>
    <message>
        <source>Image (*.bmp *.jpg *.jpeg *.gif *.png *.BMP *.JPG *.JPEG *.GIF *.PNG);;</source>
        <translation>图片 (*.bmp *.jpg *.jpeg *.gif *.png *.BMP *.JPG *.JPEG *.GIF *.PNG);;</translation>
    </message>
    <message>
        <source>select export path</source>
        <translation>选择导出路径</translation>
    </message>
    <message>
        <source>Export succeeded</source>
        <translation>导出成功</translation>
    </message>
    <message>
        <source>No emoticon grouping</source>
        <translation>没有表情分组</translation>
    </message>
    <message>
        <source>Failed to create export file</source>
        <translation>创建导出文件失败</translation>
    </message>
    <message>
        <source>Failed to write export file</source>
        <translation>写入导出文件失败</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>导出失败</translation>
    </message>
    <message>
        <source>slect inport face file</source>
        <translation>选择要导入的表情包</translation>
    </message>
    <message>
        <source>Emoji</source>
        <translation>表情</translation>
    </message>
</context>
<context>
    <name>vorq::EmojiTabBar</name>
    <message>
        <source>Previous groups</source>
        <translation>上一组</translation>
    </message>
    <message>
        <source>Next groups</source>
        <translation>下一组</translation>
    </message>
    <message>
        <source>exit edit</source>
        <translation>退出编辑</translation>
    </message>
    <message>
        <source>create team</source>
        <translation>新建分组</translation>
    </message>
    <message>
        <source>rename team</source>
        <translation>重命名分组</translation>
    </message>
    <message>
        <source>delete team</source>
        <translation>删除分组</translation>
    </message>
    <message>
        <source>Preview Settings</source>
        <translation>预览设置</translation>
    </message>
    <message>
        <source>Do Not Preview</source>
        <translation>不预览</translation>
    </message>
    <message>
        <source>Normal Preview</source>
        <translation>普通预览</translation>
    </message>
    <message>
        <source>Magnifier</source>
        <translation>放大镜</translation>
    </message>
    <message>
        <source>add emoji</source>
        <translation>添加表情</translation>
    </message>
    <message>
        <source>Manage current team</source>
        <translation>管理当前分组</translation>
    </message>
    <message>
        <source>import emoji</source>
        <translation>导入表情</translation>
    </message>
    <message>
        <source>export current team emojis</source>
        <translation>导出当前分组表情</translation>
    </message>
    <message>
        <source>export all team emojis</source>
        <translation>导出全部分组表情</translation>
    </message>
    <message>
        <source>Emoji group settings</source>
        <translation>表情分组设置</translation>
    </message>
</context>
<context>
    <name>vorq::ExamDialog</name>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一题</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Single Choice</source>
        <translation>单选题</translation>
    </message>
    <message>
        <source>Multiple Choice</source>
        <translation>多选题</translation>
    </message>
    <message>
        <source>Correct Answer</source>
        <translation>回答正确</translation>
    </message>
    <message>
        <source>Wrong answer, please answer again</source>
        <translation>回答错误，请重新作答</translation>
    </message>
    <message>
        <source>%1. （%2）%3</source>
        <translation>%1. （%2）%3</translation>
    </message>
    <message>
        <source>Answered Questions: %1/%2</source>
        <translation>已答题目: %1/%2</translation>
    </message>
</context>
<context>
    <name>vorq::FeedBackDialog</name>
    <message>
        <source>feedback</source>
        <translation>意见反馈</translation>
    </message>
</context>
<context>
    <name>vorq::FontSettingWidget</name>
    <message>
        <source>setting font</source>
        <translation>字体设置</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>加粗</translation>
    </message>
</context>
<context>
    <name>vorq::FunFeedbackDialog</name>
    <message>
        <source>Feedback</source>
        <translation>反馈</translation>
    </message>
    <message>
        <source>Feedback detail</source>
        <translation>反馈详情</translation>
    </message>
    <message>
        <source>Please enter the specific reason</source>
        <translation>请输入具体原因</translation>
    </message>
    <message>
        <source>Recognition error</source>
        <translation>识别错误</translation>
    </message>
    <message>
        <source>Abnormal Consultation</source>
        <translation>咨询异常</translation>
    </message>
    <message>
        <source>Other reasons</source>
        <translation>其他原因</translation>
    </message>
    <message>
        <source>Please choose a reason</source>
        <translation>请选择原因</translation>
    </message>
    <message>
        <source>Submitted successfully, thank you for your feedback</source>
        <translation>提交成功，感谢你的反馈</translation>
    </message>
    <message>
        <source>Feedback failed, Please try again online or after suspending</source>
        <translation>反馈失败，请在线或挂起后重试</translation>
    </message>
    <message>
        <source>Feedback failed, please try again later</source>
        <translation>反馈失败，请稍后重试</translation>
    </message>
</context>
<context>
    <name>vorq::GroupCell</name>
    <message>
        <source>Official</source>
        <translation>官方</translation>
    </message>
</context>
<context>
    <name>vorq::GroupInDialog</name>
    <message>
        <source>group name</source>
        <translation>群名称</translation>
    </message>
    <message>
        <source>Join A Group</source>
        <translation>加入群聊</translation>
    </message>
    <message>
        <source>Please enter the group verification code</source>
        <translation>请输入入群验证码</translation>
    </message>
    <message>
        <source>No need for group verification</source>
        <translation>无需入群验证</translation>
    </message>
    <message>
        <source>failed to join the group</source>
        <translation>加入群聊失败</translation>
    </message>
    <message>
        <source>Verification code</source>
        <translation>验证码</translation>
    </message>
</context>
<context>
    <name>vorq::GroupInfoWidget</name>
    <message>
        <source>Quit Group</source>
        <translation>退出群聊</translation>
    </message>
    <message>
        <source>search key</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>All Mute</source>
        <translation>全员禁言</translation>
    </message>
    <message>
        <source> Add Member</source>
        <translation>添加成员</translation>
    </message>
    <message>
        <source>More</source>
        <translation>更多</translation>
    </message>
    <message>
        <source>Group number:</source>
        <translation>群号：</translation>
    </message>
    <message>
        <source>Creation time:</source>
        <translation>创建时间：</translation>
    </message>
    <message>
        <source>Group Owner:</source>
        <translation>群主：</translation>
    </message>
    <message>
        <source>Mute Notifications</source>
        <translation>消息免打扰</translation>
    </message>
    <message>
        <source>Invalid group name</source>
        <translation>群名称无效</translation>
    </message>
    <message>
        <source>Group name modified successfully</source>
        <translation>群名称修改成功</translation>
    </message>
    <message>
        <source>Failed to modify the group name</source>
        <translation>修改分组名称失败</translation>
    </message>
    <message>
        <source>Are you sure you want to quit the group?</source>
        <translation>确定退出该群？</translation>
    </message>
    <message>
        <source>You have quit the group</source>
        <translation>你已退出该群</translation>
    </message>
    <message>
        <source>Failed to quit the group</source>
        <translation>退出群聊失败</translation>
    </message>
    <message>
        <source>Set forbidden speech successfully</source>
        <translation>禁言设置成功</translation>
    </message>
    <message>
        <source>Failed to set forbidden speech</source>
        <translation>禁言设置失败</translation>
    </message>
    <message>
        <source>Mute notifications set successfully</source>
        <translation>消息免打扰设置成功</translation>
    </message>
    <message>
        <source>Mute notifications setting failed</source>
        <translation>消息免打扰设置失败</translation>
    </message>
    <message>
        <source>Members</source>
        <translation>群成员</translation>
    </message>
    <message>
        <source>Group name</source>
        <translation>群名称</translation>
    </message>
    <message>
        <source>Rename group</source>
        <translation>修改群名称</translation>
    </message>
</context>
<context>
    <name>vorq::GroupMemberWidget</name>
    <message>
        <source>Go Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Members</source>
        <translation>群成员</translation>
    </message>
    <message>
        <source>search key</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Members(%1)</source>
        <translation>群成员(%1)</translation>
    </message>
</context>
<context>
    <name>vorq::GroupSessionCell</name>
    <message>
        <source>remove(Esc)</source>
        <translation>移除(Esc)</translation>
    </message>
</context>
<context>
    <name>vorq::GroupSessionList</name>
    <message>
        <source>Confirm to delete the current contact and its chat history?</source>
        <translation>确定删除该联系人及其聊天记录？</translation>
    </message>
    <message>
        <source>Group chats</source>
        <translation>群聊</translation>
    </message>
</context>
<context>
    <name>vorq::GroupStatePage</name>
    <message>
        <source>Group does not exist</source>
        <translation>群不存在</translation>
    </message>
    <message>
        <source>You are not in the group</source>
        <translation>你不在该群中</translation>
    </message>
    <message>
        <source>Querying group information</source>
        <translation>正在查询群信息</translation>
    </message>
</context>
<context>
    <name>vorq::GroupTextWidget</name>
    <message>
        <source>Intro</source>
        <translation>群简介</translation>
    </message>
    <message>
        <source>No Group Intro</source>
        <translation>暂无群简介</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>群公告</translation>
    </message>
    <message>
        <source>No Group Notice</source>
        <translation>暂无群公告</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>入群门槛</translation>
    </message>
    <message>
        <source>No Group Threshold</source>
        <translation>暂无入群门槛</translation>
    </message>
    <message>
        <source>Auto Reply</source>
        <translation>自动回复</translation>
    </message>
    <message>
        <source>No Automatic Reply</source>
        <translation>暂无自动回复</translation>
    </message>
    <message>
        <source>Go Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>add emoji</source>
        <translation>添加表情</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Content exceeds the length limit</source>
        <translation>内容超出长度限制</translation>
    </message>
    <message>
        <source>Modified successfully</source>
        <translation>修改成功</translation>
    </message>
    <message>
        <source>Modification failed</source>
        <translation>修改失败</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Changed by someone else meanwhile: Confirm saves your text over it</source>
        <translation>其他人已修改了此内容：点击确定将以您的内容覆盖</translation>
    </message>
    <message>
        <source>Please enter intro(%1/%2)</source>
        <translation>请输入群简介(%1/%2)</translation>
    </message>
    <message>
        <source>Please enter notice(%1/%2)</source>
        <translation>请输入群公告(%1/%2)</translation>
    </message>
    <message>
        <source>Please enter auto reply(%1/%2)</source>
        <translation>请输入自动回复(%1/%2)</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
</context>
<context>
    <name>vorq::GroupsWidget</name>
    <message>
        <source>Sales Group</source>
        <translation>营销群</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>群组</translation>
    </message>
</context>
<context>
    <name>vorq::GuideWidget</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>set up</source>
        <translation>去设置</translation>
    </message>
</context>
<context>
    <name>vorq::ImageAddEmojiWidget</name>
    <message>
        <source>image insert emoji</source>
        <translation>添加到表情</translation>
    </message>
    <message>
        <source>group</source>
        <translation>分组</translation>
    </message>
    <message>
        <source>add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>input add group</source>
        <translation>输入新分组名称</translation>
    </message>
    <message>
        <source>Please add an emoticon group first</source>
        <translation>请先添加表情分组</translation>
    </message>
</context>
<context>
    <name>vorq::IncomingNoAgentDialog</name>
    <message>
        <source>incoming platform risk</source>
        <translation>进线无人接待</translation>
    </message>
    <message>
        <source>Incoming consultations</source>
        <translation>进线咨询</translation>
    </message>
</context>
<context>
    <name>vorq::InviteCommentsDialog</name>
    <message>
        <source>Invite comments within 50 words</source>
        <translation>邀评语（50字以内）</translation>
    </message>
    <message>
        <source>add emoji</source>
        <translation>添加表情</translation>
    </message>
    <message>
        <source>The input text exceeds 50 words!</source>
        <translation>输入内容超过50字！</translation>
    </message>
    <message>
        <source>Please input text!</source>
        <translation>请输入内容！</translation>
    </message>
    <message>
        <source>Invitation comment setting failed!</source>
        <translation>邀评语设置失败！</translation>
    </message>
    <message>
        <source>Review invitation text</source>
        <translation>邀评内容</translation>
    </message>
</context>
<context>
    <name>vorq::InviteMembersDialog</name>
    <message>
        <source>Invite group members</source>
        <translation>邀请群成员</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Customers</source>
        <translation>客户</translation>
    </message>
    <message>
        <source>Organization</source>
        <translation>组织架构</translation>
    </message>
    <message>
        <source>search key</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>no results found</source>
        <translation>无搜索结果</translation>
    </message>
    <message>
        <source>No selected contact</source>
        <translation>未选择联系人</translation>
    </message>
    <message>
        <source>%1 person selected</source>
        <translation>已选择%1人</translation>
    </message>
    <message>
        <source>Failed to invite members</source>
        <translation>邀请成员失败</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Who can be invited</source>
        <translation>可邀请的人</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>已选择</translation>
    </message>
</context>
<context>
    <name>vorq::LoadPhotoWidget</name>
    <message>
        <source>Support JPG, PNG, GIF, BMP and other formats, and the size is no more than 4MB</source>
        <translation>支持JPG、PNG、GIF、BMP等格式，大小不超过4MB</translation>
    </message>
</context>
<context>
    <name>vorq::MainDataWidget</name>
    <message>
        <source>today&apos;s reception</source>
        <translation>今日接待</translation>
    </message>
    <message>
        <source>average response time</source>
        <translation>平均响应时长</translation>
    </message>
    <message>
        <source>30s response rate</source>
        <translation>30秒应答率</translation>
    </message>
    <message>
        <source>today order amount</source>
        <translation>今日下单金额</translation>
    </message>
    <message>
        <source>consult bad rate</source>
        <translation>咨询差评率</translation>
    </message>
    <message>
        <source>satisfied rate</source>
        <translation>满意度</translation>
    </message>
    <message>
        <source>response rate</source>
        <translation>应答率</translation>
    </message>
    <message>
        <source>evaluation rate</source>
        <translation>评价率</translation>
    </message>
    <message>
        <source>order num</source>
        <translation>下单数</translation>
    </message>
    <message>
        <source>order ware num</source>
        <translation>下单商品数</translation>
    </message>
    <message>
        <source>consult no order</source>
        <translation>咨询未下单</translation>
    </message>
    <message>
        <source>order no pay</source>
        <translation>下单未付款</translation>
    </message>
    <message>
        <source>3 min reply rate</source>
        <translation>3分钟回复率</translation>
    </message>
    <message>
        <source>promotion number</source>
        <translation>推广单数</translation>
    </message>
    <message>
        <source>promotion amount</source>
        <translation>推广金额</translation>
    </message>
    <message>
        <source>promotion kickback</source>
        <translation>推广佣金</translation>
    </message>
    <message>
        <source>see more</source>
        <translation>查看更多</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>排序</translation>
    </message>
</context>
<context>
    <name>vorq::MainLeftBar</name>
    <message>
        <source>search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>workbench version</source>
        <translation>工作台版本</translation>
    </message>
</context>
<context>
    <name>vorq::MainLeftbarCenter</name>
    <message>
        <source>more tools</source>
        <translation>更多工具</translation>
    </message>
    <message>
        <source>Upgrade 6.0</source>
        <translation>升级6.0</translation>
    </message>
    <message>
        <source>reception</source>
        <translation>接待</translation>
    </message>
    <message>
        <source>chat</source>
        <translation>聊天</translation>
    </message>
    <message>
        <source>contacts</source>
        <translation>联系人</translation>
    </message>
    <message>
        <source>application</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>data</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>todo</source>
        <translation>待办</translation>
    </message>
    <message>
        <source>Function Update</source>
        <translation>功能更新</translation>
    </message>
    <message>
        <source>Download Manager</source>
        <translation>下载管理</translation>
    </message>
    <message>
        <source>Shop Manager</source>
        <translation>店铺管理</translation>
    </message>
    <message>
        <source>Waiter Manager</source>
        <translation>客服管理</translation>
    </message>
    <message>
        <source>Zorvan customer service</source>
        <translation>Zorvan客服</translation>
    </message>
    <message>
        <source>Parvu Station</source>
        <translation>Parvu驿站</translation>
    </message>
</context>
<context>
    <name>vorq::MainLeftbarMore</name>
    <message>
        <source>more menu</source>
        <translation>更多菜单</translation>
    </message>
    <message>
        <source>more function</source>
        <translation>更多功能</translation>
    </message>
</context>
<context>
    <name>vorq::MainWebContainer</name>
    <message>
        <source>Please select the default directory for transferring files</source>
        <translation>请选择文件传输的默认目录</translation>
    </message>
</context>
<context>
    <name>vorq::MainWindow</name>
    <message>
        <source>Remind later</source>
        <translation>稍后提醒</translation>
    </message>
    <message>
        <source>Clean up</source>
        <translation>立即清理</translation>
    </message>
    <message>
        <source>Important! The cache content of the Tallo workbench is overloaded. If not cleaned up in a timely manner, it will cause serious problems such as workbench crashes and lagging, which will affect reception. Please clean up as soon as possible after the reception work is completed! (Cache cleaning takes some time and cannot be received normally during this period)</source>
        <translation>重要！Tallo工作台缓存过多，若不及时清理，将导致工作台崩溃、卡顿等严重问题，影响接待。请在接待结束后尽快清理！（清理缓存需要一定时间，期间无法正常接待）</translation>
    </message>
    <message>
        <source>It has been cleaned up and you can receive it quickly now</source>
        <translation>清理完成，现在可以流畅接待了</translation>
    </message>
    <message>
        <source>The version you are using is too old.In order not to affect your use experience, please upgrade to the latest version.</source>
        <translation>你使用的版本过旧，为免影响使用，请升级到最新版本。</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>login again</source>
        <translation>重新登录</translation>
    </message>
    <message>
        <source>Your account is logged in on another PC. This login has been logged out. If it is not done by yourself, please change your password as soon as possible.</source>
        <translation>你的账号已在另一台电脑登录，本机已退出登录。如非本人操作，请尽快修改密码。</translation>
    </message>
    <message>
        <source>The account is at risk. Please log out and log in again</source>
        <translation>账号存在风险，请退出后重新登录</translation>
    </message>
    <message>
        <source>Status Change Notice</source>
        <translation>状态变更通知</translation>
    </message>
    <message>
        <source>Login Prompt</source>
        <translation>登录提示</translation>
    </message>
    <message>
        <source>Login failed. Please log out and log in again. Error code:%1</source>
        <translation>登录失败，请退出后重新登录。错误码：%1</translation>
    </message>
    <message>
        <source>Account [%1] on the computer has been set to [offline] status on %2.Please pay attention in a timely manner!</source>
        <translation>电脑端账号[%1]已于%2被设为[离线]状态。请及时关注！</translation>
    </message>
    <message>
        <source>Account [%1] on the computer has been set to [offline] status on %2.Please pay attention to the status of all logged in accounts!</source>
        <translation>电脑端账号[%1]已于%2被设为[离线]状态。请关注所有已登录账号的状态！</translation>
    </message>
</context>
<context>
    <name>vorq::MainWindowPrivate</name>
    <message>
        <source>Mobile end not offline prompt</source>
        <translation>手机端未离线提醒</translation>
    </message>
    <message>
        <source>Got it</source>
        <translation>我知道了</translation>
    </message>
    <message>
        <source>Offline synchronization failed, please update your mobile device to the latest version</source>
        <translation>离线同步失败，请将手机端更新到最新版本</translation>
    </message>
    <message>
        <source>Unable to view session</source>
        <translation>无法查看该会话</translation>
    </message>
    <message>
        <source>Function not supported, please upgrade or download a new version from the official website</source>
        <translation>暂不支持该功能，请升级或到官网下载新版本</translation>
    </message>
    <message>
        <source>Lost store information. Please try again online or after suspending</source>
        <translation>店铺信息丢失，请在线或挂起后重试</translation>
    </message>
    <message>
        <source>Please try again online or after suspending</source>
        <translation>请在线或挂起后重试</translation>
    </message>
    <message>
        <source>Network request failed, please try again later</source>
        <translation>网络请求失败，请稍后重试</translation>
    </message>
    <message>
        <source>An unknown error has occurred, please try again later</source>
        <translation>发生未知错误，请稍后重试</translation>
    </message>
    <message>
        <source>The group type is not supported</source>
        <translation>不支持该群类型</translation>
    </message>
    <message>
        <source>No group information found.</source>
        <translation>未找到群信息。</translation>
    </message>
    <message>
        <source>No group information found. Please try again online or after suspending</source>
        <translation>未找到群信息，请在线或挂起后重试</translation>
    </message>
</context>
<context>
    <name>vorq::MarkFilterWidget</name>
    <message>
        <source>confirm</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>vorq::MarkItemWidget</name>
    <message>
        <source>yellow</source>
        <translation>黄色</translation>
    </message>
    <message>
        <source>green</source>
        <translation>绿色</translation>
    </message>
    <message>
        <source>blue</source>
        <translation>蓝色</translation>
    </message>
    <message>
        <source>red</source>
        <translation>红色</translation>
    </message>
</context>
<context>
    <name>vorq::MarkWidget</name>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>mark setting</source>
        <translation>标记设置</translation>
    </message>
    <message>
        <source>Marking failed!</source>
        <translation>标记失败！</translation>
    </message>
    <message>
        <source>%1 Marking</source>
        <translation>%1标记</translation>
    </message>
</context>
<context>
    <name>vorq::MaterialSpaceDialog</name>
    <message>
        <source>Material Space</source>
        <translation>素材空间</translation>
    </message>
</context>
<context>
    <name>vorq::MembersDelegate</name>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the member?</source>
        <translation>确定移除该成员？</translation>
    </message>
    <message>
        <source>Permission To Speak</source>
        <translation>解除禁言</translation>
    </message>
    <message>
        <source>Not Allowed To Speak</source>
        <translation>禁言</translation>
    </message>
    <message>
        <source>Add Blacklist</source>
        <translation>加入黑名单</translation>
    </message>
    <message>
        <source>Remove this member and add it to the blacklist?</source>
        <translation>移除该成员并加入黑名单？</translation>
    </message>
    <message>
        <source>Cancel Administrator</source>
        <translation>取消管理员</translation>
    </message>
    <message>
        <source>Set Administrator</source>
        <translation>设为管理员</translation>
    </message>
    <message>
        <source>Operation failed, please try again later</source>
        <translation>操作失败，请稍后重试</translation>
    </message>
</context>
<context>
    <name>vorq::MergeReminderDialog</name>
    <message>
        <source>Message Reminder</source>
        <translation>消息提醒</translation>
    </message>
    <message>
        <source>%1 customers awaiting response</source>
        <translation>%1位客户待回复</translation>
    </message>
    <message>
        <source>%1 accounts · %2 customers awaiting response</source>
        <translation>%1个账号 · %2位客户待回复</translation>
    </message>
    <message>
        <source>%1 · %2 customers awaiting response</source>
        <translation>%1 · %2位客户待回复</translation>
    </message>
    <message>
        <source>Customers waiting</source>
        <translation>等待中的客户</translation>
    </message>
</context>
<context>
    <name>vorq::MessageDialog</name>
    <message>
        <source>Send messages</source>
        <translation>发送短信</translation>
    </message>
    <message>
        <source>Select number:</source>
        <translation>选择号码：</translation>
    </message>
    <message>
        <source>Select SMS template</source>
        <translation>选择短信模板</translation>
    </message>
    <message>
        <source>Customize SMS content</source>
        <translation>自定义短信内容</translation>
    </message>
    <message>
        <source>Reply R to refused</source>
        <translation>回复R拒收</translation>
    </message>
    <message>
        <source>Please select an SMS template!</source>
        <translation>请选择短信模板！</translation>
    </message>
    <message>
        <source>have empty content, please check!</source>
        <translation>有内容为空，请检查！</translation>
    </message>
    <message>
        <source>Send failed!</source>
        <translation>发送失败！</translation>
    </message>
    <message>
        <source>SMS successfully delivered!</source>
        <translation>短信已送达！</translation>
    </message>
    <message>
        <source>SMS sent!</source>
        <translation>短信已发送！</translation>
    </message>
    <message>
        <source>SMS sending failed!</source>
        <translation>短信发送失败！</translation>
    </message>
    <message>
        <source>Send failed! 30s time out</source>
        <translation>发送失败！30秒超时</translation>
    </message>
    <message>
        <source>Only SMS templates can be sent for now</source>
        <translation>暂仅支持发送短信模板</translation>
    </message>
    <message>
        <source>%1,error code: %2</source>
        <translation>%1，错误码：%2</translation>
    </message>
</context>
<context>
    <name>vorq::MessageUtil</name>
    <message>
        <source>[photo]</source>
        <translation>[图片]</translation>
    </message>
    <message>
        <source>[voice]</source>
        <translation>[语音]</translation>
    </message>
    <message>
        <source>[document]</source>
        <translation>[文件]</translation>
    </message>
    <message>
        <source>[video]</source>
        <translation>[视频]</translation>
    </message>
    <message>
        <source>[card message]</source>
        <translation>[卡片消息]</translation>
    </message>
    <message>
        <source>[revoke one message]</source>
        <translation>[撤回了一条消息]</translation>
    </message>
    <message>
        <source>[system message]</source>
        <translation>[系统消息]</translation>
    </message>
    <message>
        <source>[unknown message]</source>
        <translation>[未知消息]</translation>
    </message>
    <message>
        <source>[@ ME]</source>
        <translation>[有人@我]</translation>
    </message>
    <message>
        <source>[red packet]</source>
        <translation>[红包]</translation>
    </message>
    <message>
        <source>Designer chat does not support this feature</source>
        <translation>设计师会话不支持此功能</translation>
    </message>
    <message>
        <source>Government and enterprise clients do not support this feature</source>
        <translation>政企客户不支持此功能</translation>
    </message>
    <message>
        <source>[voice] %1s</source>
        <translation>[语音] %1s</translation>
    </message>
    <message>
        <source>You have transferred the customer to another colleague!</source>
        <translation>你已将客户成功转给其他同事！</translation>
    </message>
</context>
<context>
    <name>vorq::ModifyHeadDialog</name>
    <message>
        <source>Default avatar %1</source>
        <translation>默认头像%1</translation>
    </message>
    <message>
        <source>Modify avatar</source>
        <translation>修改头像</translation>
    </message>
    <message>
        <source>Default Avatar</source>
        <translation>默认头像</translation>
    </message>
    <message>
        <source>Upload Avatar</source>
        <translation>上传头像</translation>
    </message>
    <message>
        <source>avatar preview</source>
        <translation>头像预览</translation>
    </message>
    <message>
        <source>reload photo</source>
        <translation>重新上传</translation>
    </message>
    <message>
        <source>please select file</source>
        <translation>请选择文件</translation>
    </message>
    <message>
        <source>Image (*.bmp *.jpg *.jpeg *.gif *.png);</source>
        <translation>图片 (*.bmp *.jpg *.jpeg *.gif *.png);</translation>
    </message>
    <message>
        <source>Picture size cannot exceed 4MB!</source>
        <translation>图片大小不能超过4MB！</translation>
    </message>
    <message>
        <source>The picture has too many pixels!</source>
        <translation>图片像素过大！</translation>
    </message>
    <message>
        <source>The selected file format is not supported!</source>
        <translation>不支持所选文件格式！</translation>
    </message>
    <message>
        <source>The picture cannot be read!</source>
        <translation>无法读取图片！</translation>
    </message>
    <message>
        <source>Set failed!</source>
        <translation>设置失败！</translation>
    </message>
</context>
<context>
    <name>vorq::MoveContactseDialog</name>
    <message>
        <source>user name</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>group</source>
        <translation>分组</translation>
    </message>
    <message>
        <source>add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>input add group</source>
        <translation>输入新分组名称</translation>
    </message>
    <message>
        <source>Add group error!</source>
        <translation>添加分组失败！</translation>
    </message>
</context>
<context>
    <name>vorq::MovePhraseDialog</name>
    <message>
        <source>Modify Shortcut Phrase</source>
        <translation>修改快捷短语</translation>
    </message>
    <message>
        <source>group</source>
        <translation>分组</translation>
    </message>
    <message>
        <source>add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>input add group</source>
        <translation>输入新分组名称</translation>
    </message>
</context>
<context>
    <name>vorq::MsgCenterDialog</name>
    <message>
        <source>msg center</source>
        <translation>消息中心</translation>
    </message>
</context>
<context>
    <name>vorq::MultiAccountTabBar</name>
    <message>
        <source>Min</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>change skin</source>
        <translation>换肤</translation>
    </message>
    <message>
        <source>Performance Testing</source>
        <translation>性能检测</translation>
    </message>
    <message>
        <source>feedback</source>
        <translation>意见反馈</translation>
    </message>
    <message>
        <source>about</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>exit current Account</source>
        <translation>退出当前账号</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Scroll left</source>
        <translation>向左滚动</translation>
    </message>
    <message>
        <source>Scroll right</source>
        <translation>向右滚动</translation>
    </message>
    <message>
        <source>Add account</source>
        <translation>添加账号</translation>
    </message>
    <message>
        <source>Main menu</source>
        <translation>主菜单</translation>
    </message>
    <message>
        <source>%1, %2 Fast Switching</source>
        <translation>%1, %2快速切换</translation>
    </message>
</context>
<context>
    <name>vorq::NewFeaturesDialog</name>
    <message>
        <source>Prev</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>详情</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>vorq::NoReplyBadge</name>
    <message>
        <source>%1 unread</source>
        <translation>%1 条未读</translation>
    </message>
    <message>
        <source>waiting %1</source>
        <translation>已等待 %1</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1秒</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1分钟</translation>
    </message>
    <message>
        <source>&gt;10 min</source>
        <translation>&gt;10分</translation>
    </message>
    <message>
        <source>%1 s</source>
        <comment>the incoming popup&apos;s counter</comment>
        <translation>%1 秒</translation>
    </message>
</context>
<context>
    <name>vorq::OrderInfoComboItem</name>
    <message>
        <source>Customer order</source>
        <translation>客户订单</translation>
    </message>
    <message>
        <source>Current customer</source>
        <translation>当前客户</translation>
    </message>
    <message>
        <source>Order number:%1</source>
        <translation>订单号：%1</translation>
    </message>
    <message>
        <source>Receiver:%1</source>
        <translation>收货人：%1</translation>
    </message>
    <message>
        <source>Phone number:%1</source>
        <translation>电话号码：%1</translation>
    </message>
</context>
<context>
    <name>vorq::OrderSelectorCell</name>
    <message numerus="yes">
        <source>%n piece(s)</source>
        <translation>
            <numerusform>%n件</numerusform>
        </translation>
    </message>
    <message>
        <source>Order ID %1</source>
        <translation>订单号 %1</translation>
    </message>
</context>
<context>
    <name>vorq::OrderSelectorPopup</name>
    <message>
        <source>Search order number</source>
        <translation>搜索订单号</translation>
    </message>
    <message>
        <source>Order query failed. Please try again online or after suspending</source>
        <translation>订单查询失败，请在线或挂起后重试</translation>
    </message>
    <message>
        <source>Order query failed. Please try again later</source>
        <translation>订单查询失败，请稍后重试</translation>
    </message>
    <message>
        <source>No order information found</source>
        <translation>未找到订单信息</translation>
    </message>
    <message>
        <source>Orders</source>
        <translation>订单</translation>
    </message>
</context>
<context>
    <name>vorq::OrgDelegate</name>
    <message>
        <source>Can&apos;t chat with yourself</source>
        <translation>不能和自己聊天</translation>
    </message>
</context>
<context>
    <name>vorq::OrgWidget</name>
    <message>
        <source>Organisation</source>
        <translation>组织架构</translation>
    </message>
</context>
<context>
    <name>vorq::PTResultWidget</name>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空</translation>
    </message>
</context>
<context>
    <name>vorq::PerformanceTesting</name>
    <message>
        <source>Performance Testing</source>
        <translation>性能检测</translation>
    </message>
    <message>
        <source>Intelligent detection system issues to assist you in improving reception performance</source>
        <translation>智能检测系统问题，帮助你提升接待性能</translation>
    </message>
    <message>
        <source>Start Detection</source>
        <translation>开始检测</translation>
    </message>
    <message>
        <source>Retest</source>
        <translation>重新检测</translation>
    </message>
    <message>
        <source>Disk Detection</source>
        <translation>磁盘检测</translation>
    </message>
    <message>
        <source>Application cache detection</source>
        <translation>应用缓存检测</translation>
    </message>
    <message>
        <source>Intelligent detection in progress</source>
        <translation>智能检测中</translation>
    </message>
    <message>
        <source>disk detection is normal</source>
        <translation>磁盘检测正常</translation>
    </message>
    <message>
        <source>Cache directory write failed. It is recommended to exit and delete the cache directory</source>
        <translation>缓存目录写入失败，建议退出后删除缓存目录</translation>
    </message>
    <message>
        <source>Application cache writes are slow, it is recommended to clean the cache or replace the cache disk</source>
        <translation>应用缓存写入缓慢，建议清理缓存或更换缓存磁盘</translation>
    </message>
    <message>
        <source>The chat history is in use by another program, try again in a moment</source>
        <translation>聊天记录正被其他程序使用，请稍后再试</translation>
    </message>
    <message>
        <source>Application cache write failed. It is recommended to clean the cache or replace the cache disk</source>
        <translation>应用缓存写入失败，建议清理缓存或更换缓存磁盘</translation>
    </message>
    <message>
        <source>Please clean the application cache. It is recommended to clean the cache %1 days ago</source>
        <translation>请清理应用缓存，建议清理%1天前的缓存</translation>
    </message>
    <message>
        <source>Suggest cleaning cache</source>
        <translation>建议清理缓存</translation>
    </message>
    <message>
        <source>Application cache is normal</source>
        <translation>应用缓存正常</translation>
    </message>
    <message>
        <source>The detection is completed and %1 optimization item was found</source>
        <translation>检测完成，发现%1项可优化</translation>
    </message>
    <message>
        <source>Detection completed, no optimization items found</source>
        <translation>检测完成，未发现可优化项</translation>
    </message>
    <message>
        <source>Disk is only %1G, May affect reception, Please clean up disk space immediately</source>
        <translation>磁盘仅剩%1G，可能影响接待，请立即清理磁盘空间</translation>
    </message>
    <message>
        <source>Disk is only %1G, May affect reception, Suggest cleaning up disk space</source>
        <translation>磁盘仅剩%1G，可能影响接待，建议清理磁盘空间</translation>
    </message>
    <message>
        <source>Disk %1 is only %2G, May affect reception, Please clean up disk space immediately</source>
        <translation>磁盘%1仅剩%2G，可能影响接待，请立即清理磁盘空间</translation>
    </message>
    <message>
        <source>Disk %1 is only %2G, May affect reception, Suggest cleaning up disk space</source>
        <translation>磁盘%1仅剩%2G，可能影响接待，建议清理磁盘空间</translation>
    </message>
</context>
<context>
    <name>vorq::PersonalDataDialog</name>
    <message>
        <source>Set successfully!</source>
        <translation>设置成功！</translation>
    </message>
    <message>
        <source>Set failed!</source>
        <translation>设置失败！</translation>
    </message>
    <message>
        <source>Personal data</source>
        <translation>个人资料</translation>
    </message>
    <message>
        <source>Modify avatar</source>
        <translation>修改头像</translation>
    </message>
    <message>
        <source>account number</source>
        <translation>账号</translation>
    </message>
    <message>
        <source>nickname</source>
        <translation>昵称</translation>
    </message>
    <message>
        <source>The nickname cannot be empty!</source>
        <translation>昵称不能为空！</translation>
    </message>
    <message>
        <source>The nickname cannot exceed %1 characters!</source>
        <translation>昵称不能超过%1个字符！</translation>
    </message>
    <message numerus="yes">
        <source>total received %n counts from customer</source>
        <translation>
            <numerusform>累计收到%n次客户鼓励</numerusform>
        </translation>
    </message>
    <message>
        <source>Cannot contain&lt;&gt;=\/, &quot;characters</source>
        <translation>不能包含&lt;&gt;=\/，&quot;等字符</translation>
    </message>
    <message>
        <source>No customer has encouraged you yet</source>
        <translation>累计收到0次客户鼓励</translation>
    </message>
</context>
<context>
    <name>vorq::PhoneCallDialog</name>
    <message>
        <source>Make a phone call</source>
        <translation>拨打电话</translation>
    </message>
</context>
<context>
    <name>vorq::PhoneDialog</name>
    <message>
        <source>Making Calls</source>
        <translation>拨打电话</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Dial</source>
        <translation>拨打</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账号</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>号码</translation>
    </message>
    <message>
        <source>Jump recharge failed. Please try again online or after suspension</source>
        <translation>跳转充值失败，请在线或挂起后重试</translation>
    </message>
    <message>
        <source>Jump recharge failed, please try again later</source>
        <translation>跳转充值失败，请稍后重试</translation>
    </message>
    <message>
        <source>There are no available accounts, please confirm if they have been activated</source>
        <translation>没有可用账号，请确认是否已开通</translation>
    </message>
    <message>
        <source>The current balance is insufficient, please recharge</source>
        <translation>当前余额不足，请充值</translation>
    </message>
    <message>
        <source>You are offline, please call after you are online!</source>
        <translation>你已离线，请上线后再拨打！</translation>
    </message>
    <message>
        <source>Order number</source>
        <translation>订单号</translation>
    </message>
    <message>
        <source>Binding number</source>
        <translation>绑定号码</translation>
    </message>
    <message>
        <source>Calling</source>
        <translation>呼叫中</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>已接通</translation>
    </message>
    <message>
        <source>Call connection failed, please try again later</source>
        <translation>呼叫失败，请稍后重试</translation>
    </message>
    <message>
        <source>Redial</source>
        <translation>重拨</translation>
    </message>
    <message>
        <source>Call timeout</source>
        <translation>呼叫超时</translation>
    </message>
    <message>
        <source>Failed to cancel the call, please try again later</source>
        <translation>取消呼叫失败，请稍后重试</translation>
    </message>
    <message>
        <source>%1(%2)</source>
        <translation>%1(%2)</translation>
    </message>
    <message>
        <source>Hang up</source>
        <translation>挂断</translation>
    </message>
    <message>
        <source>The customer declined the call</source>
        <translation>客户拒接</translation>
    </message>
    <message>
        <source>Call ended</source>
        <translation>通话已结束</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Call again</source>
        <translation>再次拨打</translation>
    </message>
</context>
<context>
    <name>vorq::PhoneHandle</name>
    <message>
        <source>The store has not yet activated the phone function. Please contact the main account to activate it</source>
        <translation>店铺尚未开通电话功能，请联系主账号开通</translation>
    </message>
    <message>
        <source>Account unauthorized phone function, please contact the main account for authorization</source>
        <translation>账号未获电话功能授权，请联系主账号授权</translation>
    </message>
    <message>
        <source>Failed to obtain account information, please try again later!</source>
        <translation>获取账号信息失败，请稍后重试！</translation>
    </message>
    <message>
        <source>Phone service has not been opened!</source>
        <translation>电话服务尚未开通！</translation>
    </message>
    <message>
        <source>Sorry, the system is abnormal. Please try again later!</source>
        <translation>抱歉，系统异常，请稍后重试！</translation>
    </message>
    <message>
        <source>The customer has no unfinished orders or service orders in your store. The customer&apos;s consent must be obtained before calling the customer. Do you want to send the &quot;call confirmation card&quot; to the customer?</source>
        <translation>客户在本店没有未完成的订单或服务单，致电前需征得客户同意。是否向客户发送“来电确认卡片”？</translation>
    </message>
    <message>
        <source>The user has refused to receive the call and cannot initiate a Tallo call within 24 hours!</source>
        <translation>客户已拒绝接听，24小时内无法发起Tallo电话！</translation>
    </message>
    <message>
        <source>The user has not confirmed whether to receive the call. Please wait for the user to confirm!</source>
        <translation>客户尚未确认是否接听，请等待客户确认！</translation>
    </message>
    <message>
        <source>Send card</source>
        <translation>发送卡片</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Failed to send the call confirmation card, please try again later</source>
        <translation>来电确认卡片发送失败，请稍后重试</translation>
    </message>
</context>
<context>
    <name>vorq::PhoneNumSelWidget</name>
    <message>
        <source>Receiver:</source>
        <translation>收货人：</translation>
    </message>
    <message>
        <source>Current customer:</source>
        <translation>当前客户：</translation>
    </message>
</context>
<context>
    <name>vorq::PhoneSmsGuideDialog</name>
    <message>
        <source>Phone and SMS services</source>
        <translation>电话和短信服务</translation>
    </message>
    <message>
        <source>Open the service to call and text your customers</source>
        <translation>开通服务后即可给客户打电话、发短信</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>activate now</source>
        <translation>立即开通</translation>
    </message>
</context>
<context>
    <name>vorq::PopupDialog</name>
    <message>
        <source>Begin The Exam</source>
        <translation>开始考试</translation>
    </message>
    <message>
        <source>return modify</source>
        <translation>返回修改</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>详情</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Rule Details</source>
        <translation>规则详情</translation>
    </message>
    <message>
        <source>Resend</source>
        <translation>重新发送</translation>
    </message>
    <message>
        <source>I Got It</source>
        <translation>我知道了</translation>
    </message>
    <message>
        <source>%1(%2s)</source>
        <translation>%1(%2s)</translation>
    </message>
</context>
<context>
    <name>vorq::QRPreviewDialog</name>
    <message>
        <source>Click on the phrase/press enter, and you will send the following card to the user</source>
        <translation>点击短语或按回车，将向客户发送以下卡片</translation>
    </message>
    <message>
        <source>Click on the phrase and you will send the following card to the user</source>
        <translation>点击短语，将向客户发送以下卡片</translation>
    </message>
    <message>
        <source>The card cannot be previewed. Please refresh the card list and try again</source>
        <translation>卡片无法预览，请刷新卡片列表后重试</translation>
    </message>
    <message>
        <source>The picture could not be loaded</source>
        <translation>图片无法加载</translation>
    </message>
    <message>
        <source>The picture is loading</source>
        <translation>图片加载中</translation>
    </message>
    <message>
        <source>The phrase&apos;s picture</source>
        <translation>快捷短语图片</translation>
    </message>
</context>
<context>
    <name>vorq::QRTableModel</name>
    <message>
        <source>Succeed</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>Group too long</source>
        <translation>分组名称过长</translation>
    </message>
    <message>
        <source>Duplicate content</source>
        <translation>内容重复</translation>
    </message>
    <message>
        <source>Content too long</source>
        <translation>内容过长</translation>
    </message>
    <message>
        <source>Content is empty</source>
        <translation>内容为空</translation>
    </message>
    <message>
        <source>Code too long</source>
        <translation>快捷编码过长</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>快捷编码</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>内容</translation>
    </message>
    <message>
        <source>Group Name</source>
        <translation>分组名称</translation>
    </message>
    <message>
        <source>Image(Only supports exporting image links)</source>
        <translation>图片（仅支持导出图片链接）</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
</context>
<context>
    <name>vorq::QuickReplyCell</name>
    <message>
        <source>个</source>
        <translation>个</translation>
    </message>
    <message>
        <source>团</source>
        <translation>团</translation>
    </message>
    <message>
        <source>卡</source>
        <translation>卡</translation>
    </message>
</context>
<context>
    <name>vorq::QuickReplyDelegate</name>
    <message>
        <source>Add Group</source>
        <translation>添加分组</translation>
    </message>
    <message>
        <source>modify</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Add Phrase</source>
        <translation>添加短语</translation>
    </message>
    <message>
        <source>Collapse All</source>
        <translation>全部收起</translation>
    </message>
    <message>
        <source>Modify Group</source>
        <translation>修改分组</translation>
    </message>
    <message>
        <source>quick reply settings</source>
        <translation>快捷短语设置</translation>
    </message>
    <message>
        <source>modify group name</source>
        <translation>修改分组名称</translation>
    </message>
    <message>
        <source>group name</source>
        <translation>分组名称</translation>
    </message>
    <message>
        <source>Failed to move shortcut phrase</source>
        <translation>移动快捷短语失败</translation>
    </message>
    <message>
        <source>Quick phrase group sorting failed</source>
        <translation>快捷短语分组排序失败</translation>
    </message>
    <message>
        <source>%1, the picture is loading</source>
        <translation>%1，图片加载中</translation>
    </message>
    <message>
        <source>%1, the picture could not be loaded</source>
        <translation>%1，图片无法加载</translation>
    </message>
</context>
<context>
    <name>vorq::QuickReplyImporter</name>
    <message>
        <source>Group Exists</source>
        <translation>分组已存在</translation>
    </message>
    <message>
        <source>Exceeding maximum quantity limit</source>
        <translation>超出数量上限</translation>
    </message>
    <message>
        <source>Duplicate content of imported shortcut phrase</source>
        <translation>导入的快捷短语内容重复</translation>
    </message>
    <message>
        <source>Image upload failed</source>
        <translation>图片上传失败</translation>
    </message>
    <message>
        <source>Account not logged in</source>
        <translation>账号未登录</translation>
    </message>
    <message>
        <source>Import shortcut phrase (individual)</source>
        <translation>导入快捷短语（个人）</translation>
    </message>
    <message>
        <source>Import shortcut phrase (team)</source>
        <translation>导入快捷短语（团队）</translation>
    </message>
    <message>
        <source>Overwrite Import: The newly imported shortcut will fully overwrite the existing shortcut</source>
        <translation>覆盖导入：新导入的短语将全部覆盖现有短语</translation>
    </message>
    <message>
        <source>Append Import: Adds a newly imported phrase after the existing shortcut phrase</source>
        <translation>追加导入：新导入的短语添加在现有短语之后</translation>
    </message>
    <message>
        <source>File Path:</source>
        <translation>文件路径：</translation>
    </message>
    <message>
        <source>The file could not be read</source>
        <translation>无法读取该文件</translation>
    </message>
    <message>
        <source>There are %1 columns, please modify it to %2 columns</source>
        <translation>文件有%1列，请改为%2列</translation>
    </message>
    <message>
        <source>The number of groups exceeds the maximum limit</source>
        <translation>分组数量超出上限</translation>
    </message>
    <message>
        <source>The list is empty</source>
        <translation>列表为空</translation>
    </message>
    <message>
        <source>Import into shortcut phrase...</source>
        <translation>正在导入快捷短语...</translation>
    </message>
    <message>
        <source>Import Completed</source>
        <translation>导入完成</translation>
    </message>
    <message>
        <source>select the file to import</source>
        <translation>选择导入文件</translation>
    </message>
    <message>
        <source>Operation Failed,%1</source>
        <translation>操作失败，%1</translation>
    </message>
    <message numerus="yes">
        <source>%n errors occurred, Please modify and try again</source>
        <translation>
            <numerusform>出现%n处错误，请修改后重试</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 grouping, The number of phrases exceeds the maximum limit</source>
        <translation>%1分组的短语数量超出上限</translation>
    </message>
    <message>
        <source>line %1: %2, Please modify and try again</source>
        <translation>第%1行：%2，请修改后重试</translation>
    </message>
    <message>
        <source>Failed to clear the existing shortcut phrases, %1, nothing was imported</source>
        <translation>清除现有快捷短语失败，%1，未导入任何内容</translation>
    </message>
    <message>
        <source>Failed to import %1 Group, %2; %3 imported, %4 not imported</source>
        <translation>分组%1导入失败，%2；已导入%3条，未导入%4条</translation>
    </message>
    <message>
        <source>File to import</source>
        <translation>导入的文件</translation>
    </message>
    <message>
        <source>Quick replies in the file</source>
        <translation>文件中的快捷短语</translation>
    </message>
</context>
<context>
    <name>vorq::QuickReplyPanel</name>
    <message>
        <source>search key/quick code</source>
        <translation>搜索关键词/快捷编码</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Sorry, I can&apos;t find relevant search results</source>
        <translation>抱歉，没有找到相关结果</translation>
    </message>
    <message>
        <source>expand all</source>
        <translation>全部展开</translation>
    </message>
    <message>
        <source>fold all</source>
        <translation>全部收起</translation>
    </message>
    <message>
        <source>refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>download</source>
        <translation>下载模板</translation>
    </message>
    <message>
        <source>person</source>
        <translation>个人</translation>
    </message>
    <message>
        <source>team</source>
        <translation>团队</translation>
    </message>
    <message>
        <source>card</source>
        <translation>卡片</translation>
    </message>
    <message>
        <source>Please switch to online or suspend before refreshing</source>
        <translation>请切换到在线或挂起后再刷新</translation>
    </message>
    <message>
        <source>Refresh failed, please try again later</source>
        <translation>刷新失败，请稍后重试</translation>
    </message>
    <message>
        <source>quick reply settings</source>
        <translation>快捷短语设置</translation>
    </message>
    <message>
        <source>Quick phrase(individual)</source>
        <translation>快捷短语（个人）</translation>
    </message>
    <message>
        <source>Quick phrase(team)</source>
        <translation>快捷短语（团队）</translation>
    </message>
    <message>
        <source>save file</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>Overwrite Import</source>
        <translation>覆盖导入</translation>
    </message>
    <message>
        <source>Append Import</source>
        <translation>追加导入</translation>
    </message>
    <message>
        <source>Export shortcut phrase succeeded</source>
        <translation>快捷短语导出成功</translation>
    </message>
    <message>
        <source>Failed to export shortcut phrase</source>
        <translation>快捷短语导出失败</translation>
    </message>
    <message>
        <source>Shortcut phrase template saved</source>
        <translation>快捷短语模板已保存</translation>
    </message>
    <message>
        <source>Template saving failed</source>
        <translation>模板保存失败</translation>
    </message>
    <message>
        <source>search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Export incomplete: %1 characters the file&apos;s encoding cannot hold were replaced</source>
        <translation>导出不完整：%1 个字符无法以文件的编码保存，已被替换</translation>
    </message>
    <message>
        <source>Quick replies</source>
        <translation>快捷短语</translation>
    </message>
</context>
<context>
    <name>vorq::QuickReplyPopup</name>
    <message>
        <source>Press &apos;/ &apos; to call a shortcut phrase, or set it to automatically associate shortcut phrases when input</source>
        <translation>输入“/”调出快捷短语，或设置为输入时自动联想</translation>
    </message>
    <message>
        <source>setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Add a shortcut phrase card template that allows users to directly send confirmation cards for confirmation.</source>
        <translation>添加快捷短语卡片模板，可直接向客户发送确认卡片。</translation>
    </message>
    <message>
        <source>Quick replies</source>
        <translation>快捷短语</translation>
    </message>
</context>
<context>
    <name>vorq::QuitConfirmDialog</name>
    <message>
        <source>Close prompt</source>
        <translation>关闭提示</translation>
    </message>
    <message>
        <source>Exit program</source>
        <translation>退出程序</translation>
    </message>
    <message>
        <source>No more reminders</source>
        <translation>不再提醒</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>You are closing the main window. What would you like to do?</source>
        <translation>你正在关闭主面板，请选择：</translation>
    </message>
    <message>
        <source>Minimize to the tray and keep running</source>
        <translation>最小化到托盘，不退出程序</translation>
    </message>
</context>
<context>
    <name>vorq::ReceptionCenterTop</name>
    <message>
        <source>search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Open the data panel</source>
        <translation>打开数据面板</translation>
    </message>
</context>
<context>
    <name>vorq::ReceptionChatAreaHeadWidget</name>
    <message>
        <source>The customer may leave negative feedback or file a complaint. 
Please handle the situation patiently and actively resolve the issue</source>
        <translation>客户可能给出差评或投诉，
请耐心处理，积极解决问题</translation>
    </message>
    <message>
        <source>call</source>
        <translation>打电话</translation>
    </message>
    <message>
        <source>send message</source>
        <translation>发短信</translation>
    </message>
    <message>
        <source>Add Member</source>
        <translation>添加成员</translation>
    </message>
    <message>
        <source>Mute Notifications</source>
        <translation>消息免打扰</translation>
    </message>
    <message>
        <source>Group Info</source>
        <translation>群信息</translation>
    </message>
    <message>
        <source>Todo</source>
        <translation>待办</translation>
    </message>
    <message>
        <source>Consultation %1 times</source>
        <translation>咨询%1次</translation>
    </message>
    <message>
        <source>Setting trusteeship failed</source>
        <translation>设置托管失败</translation>
    </message>
    <message>
        <source>The current customer is using the English version and currently does not support this feature</source>
        <translation>客户使用的是英文版，暂不支持此功能</translation>
    </message>
    <message>
        <source>You are offline, please call after you are online!</source>
        <translation>你已离线，请上线后再拨打！</translation>
    </message>
    <message>
        <source>Please select a customer!</source>
        <translation>请选择客户！</translation>
    </message>
    <message>
        <source>Mute notifications set successfully</source>
        <translation>消息免打扰设置成功</translation>
    </message>
    <message>
        <source>Mute notifications setting failed</source>
        <translation>消息免打扰设置失败</translation>
    </message>
    <message>
        <source>tip off</source>
        <translation>举报</translation>
    </message>
    <message>
        <source>del blacklist</source>
        <translation>移出黑名单</translation>
    </message>
    <message>
        <source>add blacklist</source>
        <translation>加入黑名单</translation>
    </message>
    <message>
        <source>warn</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>report and add to blacklist</source>
        <translation>举报并拉黑</translation>
    </message>
    <message>
        <source>You are offline, please report once you are online!</source>
        <translation>你已离线，请上线后再举报！</translation>
    </message>
    <message>
        <source>Checking the report failed, please try again later!</source>
        <translation>举报检查失败，请稍后重试！</translation>
    </message>
    <message>
        <source>report request</source>
        <translation>举报</translation>
    </message>
    <message>
        <source>report anyway</source>
        <translation>继续举报</translation>
    </message>
    <message>
        <source>Transfer</source>
        <translation>转接</translation>
    </message>
    <message>
        <source>%1 quick transfer</source>
        <translation>%1快捷转接</translation>
    </message>
    <message>
        <source>The report is about %1. Open that customer&apos;s chat to choose its messages?</source>
        <translation>举报的是客户%1。打开该客户的会话来选择消息吗？</translation>
    </message>
    <message>
        <source>Open the chat</source>
        <translation>打开会话</translation>
    </message>
</context>
<context>
    <name>vorq::ReceptionChatAreaWidget</name>
    <message>
        <source>platform rules</source>
        <translation>平台规则</translation>
    </message>
    <message>
        <source>revoke msg success</source>
        <translation>消息撤回成功</translation>
    </message>
    <message>
        <source>revoke msg failed </source>
        <translation>消息撤回失败</translation>
    </message>
    <message>
        <source>url copy finish</source>
        <translation>链接已复制</translation>
    </message>
    <message>
        <source>This user is an enterprise user with special price and gift discounts. You can answer inquiries about product information, and other inquiries can be guided to contact Zorvan Enterprise&apos;s exclusive customer service</source>
        <translation>该客户为企业客户，享有专属价格和赠品优惠。可解答商品信息类咨询，其他咨询请引导客户联系Zorvan企业专属客服</translation>
    </message>
    <message>
        <source>Zorvan Industrial KA user consultation, please answer product questions.After sales, please ask customers to initiate in the internal mall</source>
        <translation>Zorvan工业大客户咨询，请解答商品问题。售后请引导客户在内部商城发起</translation>
    </message>
    <message>
        <source>The group does not exist or you are not in the group,Click to learn about%1</source>
        <translation>群不存在或你不在群中，点击了解%1</translation>
    </message>
</context>
<context>
    <name>vorq::ReceptionChatPanelWidget</name>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Transfer</source>
        <translation>转接</translation>
    </message>
    <message>
        <source>Transfer %1 to the shop numbered %2?</source>
        <translation>确定将客户%1转接到编号为%2的店铺？</translation>
    </message>
    <message>
        <source>Transfer failed</source>
        <translation>转接失败</translation>
    </message>
    <message>
        <source>message card operation failed, please try again later</source>
        <translation>消息卡片操作失败，请稍后重试</translation>
    </message>
    <message>
        <source>Send message failed, Please try again online or after suspending</source>
        <translation>消息发送失败，请在线或挂起后重试</translation>
    </message>
    <message>
        <source>Send message failed, please try again later</source>
        <translation>消息发送失败，请稍后重试</translation>
    </message>
    <message>
        <source>The video is downloading, please try again later</source>
        <translation>视频下载中，请稍后再试</translation>
    </message>
    <message>
        <source>The file is not a video and was not opened</source>
        <translation>该文件不是视频，未打开</translation>
    </message>
    <message>
        <source>recommended answer like failed</source>
        <translation>推荐回答点赞失败</translation>
    </message>
    <message>
        <source>recommended answer dislike failed</source>
        <translation>推荐回答点踩失败</translation>
    </message>
    <message>
        <source>Unsupported operation type</source>
        <translation>不支持的操作类型</translation>
    </message>
    <message>
        <source>Edit Answer</source>
        <translation>编辑回答</translation>
    </message>
    <message>
        <source>send order list success</source>
        <translation>订单列表发送成功</translation>
    </message>
    <message>
        <source>The card deliver failed, please try again later</source>
        <translation>卡片发送失败，请稍后重试</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>A plug-in can send only to a customer of your sessions; nothing was sent</source>
        <translation>插件只能发送给您会话中的客户，未发送任何内容</translation>
    </message>
    <message>
        <source>Transfer %1 to the shop %2?</source>
        <translation>确定将客户%1转接到店铺%2？</translation>
    </message>
    <message>
        <source>send order list failed</source>
        <translation>订单列表发送失败</translation>
    </message>
</context>
<context>
    <name>vorq::ReceptionChatTodoWidget</name>
    <message>
        <source>deadline:</source>
        <translation>截止时间：</translation>
    </message>
    <message>
        <source>remark:</source>
        <translation>备注：</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>Process</source>
        <translation>处理</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>创建</translation>
    </message>
    <message>
        <source>Overdue</source>
        <translation>已超期</translation>
    </message>
    <message>
        <source>be overdue</source>
        <translation>即将超期</translation>
    </message>
    <message>
        <source>Fold</source>
        <translation>收起</translation>
    </message>
    <message>
        <source>Expand</source>
        <translation>展开</translation>
    </message>
    <message>
        <source>Save task failed. Please try again online or after suspending</source>
        <translation>待办保存失败，请在线或挂起后重试</translation>
    </message>
    <message>
        <source>Save task failed. Please try again later</source>
        <translation>待办保存失败，请稍后重试</translation>
    </message>
    <message>
        <source>Do you want to cancel this task?</source>
        <translation>确定取消该待办？</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>Failed to cancel the task. Please try again online or after suspending</source>
        <translation>待办取消失败，请在线或挂起后重试</translation>
    </message>
    <message>
        <source>Failed to cancel the task. Please try again later</source>
        <translation>待办取消失败，请稍后重试</translation>
    </message>
</context>
<context>
    <name>vorq::ReceptionChatUserWidget</name>
    <message>
        <source>(typing...)</source>
        <translation>（对方正在输入...）</translation>
    </message>
    <message>
        <source>%1-User search term:%2</source>
        <translation>%1-客户搜索词：%2</translation>
    </message>
</context>
<context>
    <name>vorq::ReceptionContainerWidget</name>
    <message>
        <source>The current account is offline. Please check the network.</source>
        <translation>当前账号已离线，请检查网络。</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>连接中...</translation>
    </message>
    <message>
        <source>When suspended, no new customers enter the line.</source>
        <translation>挂起时，不再接入新客户。</translation>
    </message>
    <message>
        <source>Detailed Rules</source>
        <translation>详细规则</translation>
    </message>
    <message>
        <source>Unable to send and receive messages, May leave a message</source>
        <translation>无法收发消息，可能产生留言</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>Slow disk cache reads and writes</source>
        <translation>磁盘缓存读写缓慢</translation>
    </message>
    <message>
        <source>Cache data write failed</source>
        <translation>缓存数据写入失败</translation>
    </message>
    <message>
        <source>The disk cache write failed.</source>
        <translation>磁盘缓存写入失败。</translation>
    </message>
    <message>
        <source>Disk %1 is only %2G, please clean up disk space</source>
        <translation>磁盘%1仅剩%2G，请清理磁盘空间</translation>
    </message>
</context>
<context>
    <name>vorq::ReceptionEditBoxWidget</name>
    <message>
        <source>please select file</source>
        <translation>请选择文件</translation>
    </message>
    <message>
        <source>All Files(*)</source>
        <translation>所有文件(*)</translation>
    </message>
    <message>
        <source>please select image</source>
        <translation>请选择图片</translation>
    </message>
    <message>
        <source>Images (*.bmp *.jpg *.jpeg *.gif *.png)</source>
        <translation>图片 (*.bmp *.jpg *.jpeg *.gif *.png)</translation>
    </message>
    <message>
        <source>please select video</source>
        <translation>请选择视频</translation>
    </message>
    <message>
        <source>Video (*.MP4 *.mp4)</source>
        <translation>视频 (*.MP4 *.mp4)</translation>
    </message>
    <message>
        <source>Local Image</source>
        <translation>本地图片</translation>
    </message>
    <message>
        <source>Material Space</source>
        <translation>素材空间</translation>
    </message>
    <message>
        <source>Local Video</source>
        <translation>本地视频</translation>
    </message>
    <message>
        <source>Screenshot saving failed</source>
        <translation>截图保存失败</translation>
    </message>
    <message>
        <source>Screenshot too small</source>
        <translation>截图区域太小</translation>
    </message>
    <message>
        <source>hide window</source>
        <translation>截图时隐藏当前窗口</translation>
    </message>
    <message>
        <source>plugin image copy failed</source>
        <translation>插件图片复制失败</translation>
    </message>
    <message>
        <source>plugin image copy success</source>
        <translation>插件图片复制成功</translation>
    </message>
    <message>
        <source>insert image failed, get image failed</source>
        <translation>插入图片失败，获取图片失败</translation>
    </message>
    <message>
        <source>[photo]</source>
        <translation>[图片]</translation>
    </message>
    <message>
        <source>[video]</source>
        <translation>[视频]</translation>
    </message>
    <message>
        <source>[voice]</source>
        <translation>[语音]</translation>
    </message>
    <message>
        <source>Message not sent, Please switch to online or suspend and try again</source>
        <translation>消息未发送，请切换到在线或挂起后重试</translation>
    </message>
    <message>
        <source>Message not sent, please try again later</source>
        <translation>消息未发送，请稍后重试</translation>
    </message>
    <message>
        <source>press Shift+Space to focus input box</source>
        <translation>按Shift+空格聚焦输入框</translation>
    </message>
    <message>
        <source>send</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>Please select a user</source>
        <translation>请选择客户</translation>
    </message>
    <message>
        <source>The current customer is using the English version and currently does not support this feature</source>
        <translation>客户使用的是英文版，暂不支持此功能</translation>
    </message>
    <message>
        <source>Sending content cannot be empty</source>
        <translation>发送内容不能为空</translation>
    </message>
    <message>
        <source>References can only send text messages</source>
        <translation>引用时只能发送文字消息</translation>
    </message>
    <message>
        <source>Message not sent, File format not supported</source>
        <translation>消息未发送，不支持该文件格式</translation>
    </message>
    <message>
        <source>Message not sent, file read failed</source>
        <translation>消息未发送，文件读取失败</translation>
    </message>
    <message>
        <source>Message not sent, file copying failed</source>
        <translation>消息未发送，文件复制失败</translation>
    </message>
    <message>
        <source>It is not recommended to send the same script, please modify it and send it</source>
        <translation>不建议重复发送相同话术，请修改后发送</translation>
    </message>
    <message>
        <source>Message not sent, file size exceeds %1 M</source>
        <translation>消息未发送，文件大小超过%1M</translation>
    </message>
    <message>
        <source>Message not sent</source>
        <translation>消息未发送</translation>
    </message>
    <message>
        <source>send by %1</source>
        <translation>由%1发送</translation>
    </message>
    <message>
        <source>No calculator program found</source>
        <translation>未找到计算器程序</translation>
    </message>
    <message>
        <source>Marking failed!</source>
        <translation>标记失败！</translation>
    </message>
    <message>
        <source>setting font</source>
        <translation>字体设置</translation>
    </message>
    <message>
        <source>select face</source>
        <translation>表情</translation>
    </message>
    <message>
        <source>send image</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>screen shot</source>
        <translation>截图</translation>
    </message>
    <message>
        <source>screen shot menu</source>
        <translation>截图选项</translation>
    </message>
    <message>
        <source>start calculator</source>
        <translation>计算器</translation>
    </message>
    <message>
        <source>send file</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>send video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>ack evaluate</source>
        <translation>邀请评价</translation>
    </message>
    <message>
        <source>quick reply</source>
        <translation>快捷短语</translation>
    </message>
    <message>
        <source>history msg</source>
        <translation>历史消息</translation>
    </message>
    <message>
        <source>send redPacket</source>
        <translation>发红包</translation>
    </message>
    <message>
        <source>invite order</source>
        <translation>邀请下单</translation>
    </message>
    <message>
        <source>Screen capture is not available in this session</source>
        <translation>当前桌面会话不支持截屏</translation>
    </message>
    <message>
        <source>Remove the quote</source>
        <translation>取消引用</translation>
    </message>
    <message>
        <source>Arrange the tools</source>
        <translation>工具栏设置</translation>
    </message>
    <message>
        <source>Send options</source>
        <translation>发送设置</translation>
    </message>
    <message>
        <source>Message input</source>
        <translation>消息输入框</translation>
    </message>
    <message>
        <source>The calculator program ended as soon as it started</source>
        <translation>计算器程序刚启动就退出了</translation>
    </message>
    <message>
        <source>%1: the text is kept as the draft of the chat you left</source>
        <translation>%1：文字已保存为您离开的会话的草稿</translation>
    </message>
    <message>
        <source>[voice] %1s</source>
        <translation>[语音] %1s</translation>
    </message>
    <message>
        <source>「Quote」:%1</source>
        <translation>「引用」:%1</translation>
    </message>
    <message>
        <source>A red packet goes to the customer of a consultation</source>
        <translation>红包只能发给咨询中的客户</translation>
    </message>
    <message>
        <source>Red packets are not switched on for this shop</source>
        <translation>本店未开通红包功能</translation>
    </message>
    <message>
        <source>Red packets cannot be sent to this customer</source>
        <translation>无法给该客户发红包</translation>
    </message>
    <message>
        <source>Invite to order is for the customer of a consultation</source>
        <translation>邀请下单只能发给咨询中的客户</translation>
    </message>
    <message>
        <source>Invite to order is for self-run shops</source>
        <translation>邀请下单仅限自营店铺使用</translation>
    </message>
    <message>
        <source>Invite to order cannot be sent to this customer</source>
        <translation>无法邀请该客户下单</translation>
    </message>
    <message>
        <source>The picture %1 cannot be read</source>
        <translation>无法读取图片%1</translation>
    </message>
    <message>
        <source>%1 was transferred; the chat stays open, read only</source>
        <translation>已将 %1 转出，该咨询仍打开，只读</translation>
    </message>
    <message>
        <source>%1 was transferred to %2; the chat stays open, read only</source>
        <translation>已将 %1 转给 %2，该咨询仍打开，只读</translation>
    </message>
    <message>
        <source>In the input box: %1</source>
        <translation>已放入输入框：%1</translation>
    </message>
</context>
<context>
    <name>vorq::ReceptionPluginPanelWidget</name>
    <message>
        <source>[firstPage]</source>
        <translation>[首页]</translation>
    </message>
    <message>
        <source>[service]</source>
        <translation>[服务]</translation>
    </message>
    <message>
        <source>[goods]</source>
        <translation>[商品]</translation>
    </message>
    <message>
        <source>[coupon]</source>
        <translation>[优惠券]</translation>
    </message>
    <message>
        <source>[aiServer]</source>
        <translation>[智能助手]</translation>
    </message>
    <message>
        <source>Please manually open the %1 tab</source>
        <translation>请手动打开%1标签页</translation>
    </message>
    <message>
        <source>Please manually open the plugin: %1</source>
        <translation>请手动打开插件：%1</translation>
    </message>
    <message>
        <source>The function is only applicable to QXR plugins. Please log in and try again.</source>
        <translation>该功能仅适用于QXR插件，请登录后重试。</translation>
    </message>
</context>
<context>
    <name>vorq::ReceptionSessionPanel</name>
    <message>
        <source>Start Now</source>
        <translation>立即开始</translation>
    </message>
    <message>
        <source>Mark cleared successfully</source>
        <translation>标记清除成功</translation>
    </message>
    <message>
        <source>Failed to clear part of the mark, please try again</source>
        <translation>部分标记清除失败，请重试</translation>
    </message>
    <message>
        <source>Mark cleaning failed, please try again</source>
        <translation>标记清除失败，请重试</translation>
    </message>
</context>
<context>
    <name>vorq::ReceptionSessionTitle</name>
    <message>
        <source>Deactivated</source>
        <translation>已停用</translation>
    </message>
    <message>
        <source>Suspending</source>
        <translation>挂起中</translation>
    </message>
    <message>
        <source>Rule violation</source>
        <translation>违规</translation>
    </message>
    <message>
        <source>Click to see how many times customers have encouraged you</source>
        <translation>点击查看客户鼓励了你多少次</translation>
    </message>
    <message>
        <source>message manager</source>
        <translation>消息管理</translation>
    </message>
    <message>
        <source>Mobile online</source>
        <translation>手机在线</translation>
    </message>
    <message>
        <source>Mobile end suspended</source>
        <translation>手机挂起</translation>
    </message>
    <message>
        <source>Mobile offline</source>
        <translation>手机离线</translation>
    </message>
</context>
<context>
    <name>vorq::ReceptionSessionTop</name>
    <message>
        <source>consulting</source>
        <translation>咨询中</translation>
    </message>
    <message>
        <source>consulted</source>
        <translation>已咨询</translation>
    </message>
    <message>
        <source>group chat</source>
        <translation>群聊</translation>
    </message>
</context>
<context>
    <name>vorq::RedPacketDialog</name>
    <message>
        <source>grab redpacket failed, redpacket id is empty</source>
        <translation>领取红包失败，红包ID为空</translation>
    </message>
    <message>
        <source>grab redpacket failed, data parse error</source>
        <translation>领取红包失败，数据解析错误</translation>
    </message>
    <message>
        <source>query redpacket failed, redpacket id is empty</source>
        <translation>查询红包失败，红包ID为空</translation>
    </message>
    <message>
        <source>query redpacket failed, data parse error</source>
        <translation>查询红包失败，数据解析错误</translation>
    </message>
    <message>
        <source>response error, please try it later!</source>
        <translation>响应错误，请稍后重试！</translation>
    </message>
    <message>
        <source>body is empty, please try it later!</source>
        <translation>返回内容为空，请稍后重试！</translation>
    </message>
</context>
<context>
    <name>vorq::ResMgrService</name>
    <message>
        <source>[emoji]</source>
        <translation>[表情]</translation>
    </message>
</context>
<context>
    <name>vorq::RobotMenuItem</name>
    <message>
        <source>setting</source>
        <translation>设置</translation>
    </message>
</context>
<context>
    <name>vorq::RobotMenuWidget</name>
    <message>
        <source>Please select the model</source>
        <translation>请选择模式</translation>
    </message>
</context>
<context>
    <name>vorq::RobotSwitchMenu</name>
    <message>
        <source>Enable Assistance</source>
        <translation>开启辅助</translation>
    </message>
    <message>
        <source>Stop Assistance</source>
        <translation>停止辅助</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Please select the model</source>
        <translation>请选择模式</translation>
    </message>
    <message>
        <source>modify robot status</source>
        <translation>修改机器人状态</translation>
    </message>
    <message>
        <source>Trusted Reply</source>
        <translation>托管回复</translation>
    </message>
    <message>
        <source>Automatically select direct reply or recommended response based on customer questions</source>
        <translation>根据客户问题自动选择直接回复或推荐回复</translation>
    </message>
    <message>
        <source>Recommend Reply</source>
        <translation>推荐回复</translation>
    </message>
    <message>
        <source>Only recommended responses, manual decision whether to send</source>
        <translation>仅推荐回复，由人工决定是否发送</translation>
    </message>
    <message>
        <source>Close Assistance</source>
        <translation>关闭辅助</translation>
    </message>
    <message>
        <source>Close assistance, manual independent processing of all sessions</source>
        <translation>关闭辅助，所有会话由人工独立处理</translation>
    </message>
</context>
<context>
    <name>vorq::RobotSwitchWidget</name>
    <message>
        <source>Unauthorized</source>
        <translation>未授权</translation>
    </message>
    <message>
        <source>Trusted Assistance</source>
        <translation>托管辅助</translation>
    </message>
    <message>
        <source>Recommend Assistance</source>
        <translation>推荐辅助</translation>
    </message>
    <message>
        <source>Assistance Stopped</source>
        <translation>辅助已停止</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Setting failed. Please try again later</source>
        <translation>设置失败，请稍后重试</translation>
    </message>
    <message>
        <source>Intelligent assistance</source>
        <translation>智能辅助</translation>
    </message>
    <message>
        <source>Intelligent assistance settings failed</source>
        <translation>智能辅助设置失败</translation>
    </message>
</context>
<context>
    <name>vorq::SearchAllItem</name>
    <message>
        <source>show more</source>
        <translation>查看更多</translation>
    </message>
</context>
<context>
    <name>vorq::SearchAllWidget</name>
    <message>
        <source>Chat records</source>
        <translation>聊天记录</translation>
    </message>
    <message>
        <source>Customer</source>
        <translation>客户</translation>
    </message>
    <message>
        <source>Order to match</source>
        <translation>订单匹配</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>群组</translation>
    </message>
    <message>
        <source>Organization</source>
        <translation>组织架构</translation>
    </message>
    <message>
        <source>Accurate match</source>
        <translation>精确匹配</translation>
    </message>
</context>
<context>
    <name>vorq::SearchCell</name>
    <message>
        <source>Consultation</source>
        <translation>咨询</translation>
    </message>
</context>
<context>
    <name>vorq::SearchHistoryWidget</name>
    <message>
        <source>Recent search</source>
        <translation>最近搜索</translation>
    </message>
    <message>
        <source>Clear history</source>
        <translation>清空历史</translation>
    </message>
</context>
<context>
    <name>vorq::SearchPopupWidget</name>
    <message>
        <source>search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>all</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>chat records</source>
        <translation>聊天记录</translation>
    </message>
    <message>
        <source>customer</source>
        <translation>客户</translation>
    </message>
    <message>
        <source>groups</source>
        <translation>群组</translation>
    </message>
    <message>
        <source>organization</source>
        <translation>组织架构</translation>
    </message>
    <message>
        <source>You can search for historical users, groups, and chat records.</source>
        <translation>可搜索历史客户、群组和聊天记录。</translation>
    </message>
    <message>
        <source>Sorry, I can&apos;t find relevant search results</source>
        <translation>抱歉，没有找到相关结果</translation>
    </message>
</context>
<context>
    <name>vorq::SecuritySettings</name>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Account security</source>
        <translation>账号安全</translation>
    </message>
    <message>
        <source>Remember password</source>
        <translation>记住密码</translation>
    </message>
    <message>
        <source>Modify password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>For your account security, please change your login password regularly</source>
        <translation>为了账号安全，请定期修改登录密码</translation>
    </message>
    <message>
        <source>Account security center</source>
        <translation>账号安全中心</translation>
    </message>
    <message>
        <source>Login to the &quot;remember password&quot; setting. After remembering, you do not need to enter it again</source>
        <translation>登录时&quot;记住密码&quot;，记住后无需再次输入</translation>
    </message>
</context>
<context>
    <name>vorq::ServiceSettings</name>
    <message>
        <source>service workbench</source>
        <translation>服务工作台</translation>
    </message>
    <message>
        <source>Online consulting</source>
        <translation>在线咨询</translation>
    </message>
    <message>
        <source>Invite comments settings</source>
        <translation>邀评设置</translation>
    </message>
    <message>
        <source>CA settings</source>
        <translation>客服助手设置</translation>
    </message>
    <message>
        <source>AI Assistance Settings</source>
        <translation>智能辅助设置</translation>
    </message>
    <message>
        <source>Quick Reply</source>
        <translation>快捷短语</translation>
    </message>
    <message>
        <source>Video playback</source>
        <translation>视频播放</translation>
    </message>
    <message>
        <source>Video system playback</source>
        <translation>系统播放器播放</translation>
    </message>
    <message>
        <source>Service workbench</source>
        <translation>服务工作台</translation>
    </message>
    <message>
        <source>You can change the shortcut key by entering A~Z (case insensitive)</source>
        <translation>可输入A~Z修改快捷键（不区分大小写）</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>截图</translation>
    </message>
    <message>
        <source>Extract message to open the Tallo window</source>
        <translation>提取消息打开Tallo窗口</translation>
    </message>
    <message>
        <source>Online Consultation</source>
        <translation>在线咨询</translation>
    </message>
    <message>
        <source>24-hour repeated consultation</source>
        <translation>24小时重复咨询</translation>
    </message>
    <message>
        <source>Joining the online consultation list with multi end synchronous messages</source>
        <translation>多端同步消息的客户进入在线咨询列表</translation>
    </message>
    <message>
        <source>Historical Consultation Loading(Restart Takes Effect)</source>
        <translation>历史咨询加载（重启生效）</translation>
    </message>
    <message>
        <source>When the program starts, do not load the latest consultation</source>
        <translation>程序启动时不加载最近咨询</translation>
    </message>
    <message>
        <source>When the program starts, Load the consultation in the last 8 hours</source>
        <translation>程序启动时加载最近8小时的咨询</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>CA setting</source>
        <translation>客服助手设置</translation>
    </message>
    <message>
        <source>customer assistant free login</source>
        <translation>客服助手免登录</translation>
    </message>
    <message>
        <source>customer assistant enable backup url</source>
        <translation>客服助手启用备用地址</translation>
    </message>
    <message>
        <source>Intelligent Script And Operation Recommendation</source>
        <translation>智能话术与操作推荐</translation>
    </message>
    <message>
        <source>Provide official recommended scripts and actions for current customer inquiries</source>
        <translation>针对当前客户咨询提供官方推荐话术和操作</translation>
    </message>
    <message>
        <source>Automatically associate shortcut phrases during input</source>
        <translation>输入时自动联想快捷短语</translation>
    </message>
    <message>
        <source>Regardless of whether this option is checked or not, you can enter a &apos;/&apos; matching shortcut phrase</source>
        <translation>无论是否勾选，都可输入“/”匹配快捷短语</translation>
    </message>
    <message>
        <source>Remember the last position when switching sessions</source>
        <translation>切换会话时记住上次浏览位置</translation>
    </message>
</context>
<context>
    <name>vorq::SessionBaseCell</name>
    <message>
        <source>remove(Esc)</source>
        <translation>移除(Esc)</translation>
    </message>
</context>
<context>
    <name>vorq::SessionBaseDelegate</name>
    <message>
        <source>add to contacts</source>
        <translation>添加为联系人</translation>
    </message>
    <message>
        <source>The customer cannot be added as a contact person</source>
        <translation>该客户无法添加为联系人</translation>
    </message>
    <message>
        <source>Add to contacts error!</source>
        <translation>添加联系人失败！</translation>
    </message>
    <message>
        <source>remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>remark name</source>
        <translation>备注名</translation>
    </message>
    <message>
        <source>remark error!</source>
        <translation>修改备注失败！</translation>
    </message>
    <message>
        <source>mark</source>
        <translation>标记…</translation>
    </message>
    <message>
        <source>cancel mark</source>
        <translation>取消标记</translation>
    </message>
    <message>
        <source>Marking failed!</source>
        <translation>标记失败！</translation>
    </message>
    <message>
        <source>delete black</source>
        <translation>移出黑名单</translation>
    </message>
    <message>
        <source>add black</source>
        <translation>加入黑名单</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>举报</translation>
    </message>
</context>
<context>
    <name>vorq::SessionCell</name>
    <message>
        <source>transform platform</source>
        <translation>跨平台转入</translation>
    </message>
    <message>
        <source>business</source>
        <translation>业务</translation>
    </message>
    <message>
        <source>[超期售后申请]</source>
        <translation>[超期售后申请]</translation>
    </message>
    <message>
        <source>[AI Answer]</source>
        <translation>[AI回答]</translation>
    </message>
    <message>
        <source>[Robot]</source>
        <translation>[机器人]</translation>
    </message>
    <message>
        <source>Message risk warning</source>
        <translation>消息风险提醒</translation>
    </message>
    <message>
        <source>Repeat consulting</source>
        <translation>重复咨询</translation>
    </message>
    <message>
        <source>Velmor auto response</source>
        <translation>Velmor自动回复</translation>
    </message>
    <message>
        <source>Velmor auxiliary response</source>
        <translation>Velmor辅助回复</translation>
    </message>
    <message>
        <source>The robot has answered for you</source>
        <translation>机器人已为你回复</translation>
    </message>
    <message>
        <source>The robot has answered, but customer service is still required to intervene and reply</source>
        <translation>机器人已回复，但仍需客服介入回复</translation>
    </message>
</context>
<context>
    <name>vorq::SessionDelegate</name>
    <message>
        <source>delete</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>vorq::SetQucikCodeWidget</name>
    <message>
        <source>set shortcut code</source>
        <translation>设置快捷编码</translation>
    </message>
    <message>
        <source>input shortcut code</source>
        <translation>快捷编码</translation>
    </message>
    <message>
        <source>explain:</source>
        <translation>说明：</translation>
    </message>
    <message>
        <source>Enter # and then enter expression shortcut</source>
        <translation>在输入框中输入#后</translation>
    </message>
    <message>
        <source>code to directly locate the expression</source>
        <translation>输入表情快捷编码，可</translation>
    </message>
    <message>
        <source>in the input box</source>
        <translation>直接定位至输入框中</translation>
    </message>
    <message>
        <source>Setting succeeded</source>
        <translation>设置成功</translation>
    </message>
    <message>
        <source>Setting failed</source>
        <translation>设置失败</translation>
    </message>
</context>
<context>
    <name>vorq::SettingDialog</name>
    <message>
        <source>Chinese</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>system</source>
        <translation>跟随系统</translation>
    </message>
    <message>
        <source>max</source>
        <translation>最大</translation>
    </message>
    <message>
        <source>setting dialog</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>this is main setting ui</source>
        <translation>设置主界面</translation>
    </message>
    <message>
        <source>language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>skin</source>
        <translation>皮肤</translation>
    </message>
    <message>
        <source>scale</source>
        <translation>缩放</translation>
    </message>
</context>
<context>
    <name>vorq::SettingHandle</name>
    <message>
        <source>Setup failed!</source>
        <translation>设置失败！</translation>
    </message>
    <message>
        <source>Setup succeeded, take effect after restart!</source>
        <translation>设置成功，重启后生效！</translation>
    </message>
    <message>
        <source>Setup succeeded!</source>
        <translation>设置成功！</translation>
    </message>
    <message>
        <source>Setup failed, Please try again online or after suspending</source>
        <translation>设置失败，请在线或挂起后重试</translation>
    </message>
    <message>
        <source>All account applications failed</source>
        <translation>所有账号应用失败</translation>
    </message>
    <message>
        <source>Click play</source>
        <translation>点击试听</translation>
    </message>
    <message>
        <source>Setup failed, No other accounts detected</source>
        <translation>设置失败，未检测到其他账号</translation>
    </message>
    <message>
        <source>A system-wide shortcut needs Ctrl or Alt with its key</source>
        <translation>全局快捷键须带 Ctrl 或 Alt</translation>
    </message>
    <message>
        <source>Hot key conflict! Setup failed!</source>
        <translation>快捷键冲突！设置失败！</translation>
    </message>
    <message>
        <source>Hotkey Setting</source>
        <translation>快捷键设置</translation>
    </message>
    <message>
        <source>Redivadev HotKey Setting</source>
        <translation>Redivadev快捷键设置</translation>
    </message>
    <message>
        <source>Open the message box</source>
        <translation>打开消息框</translation>
    </message>
    <message>
        <source>Close the Tallo workbench</source>
        <translation>关闭Tallo工作台</translation>
    </message>
    <message>
        <source>Send message</source>
        <translation>发送消息</translation>
    </message>
    <message>
        <source>Switch to the user with the longest waiting time of the current account</source>
        <translation>切换到当前账号等待最久的客户</translation>
    </message>
    <message>
        <source>Switch to the latest incoming user of the current account</source>
        <translation>切换到当前账号最新接入的客户</translation>
    </message>
    <message>
        <source>Switching workbench sessions</source>
        <translation>切换工作台会话</translation>
    </message>
    <message>
        <source>Recommended response send</source>
        <translation>发送推荐回复</translation>
    </message>
    <message>
        <source>Recommended response close</source>
        <translation>关闭推荐回复</translation>
    </message>
    <message>
        <source>Transfer user</source>
        <translation>转接客户</translation>
    </message>
    <message>
        <source>Invitation evaluation</source>
        <translation>邀请评价</translation>
    </message>
    <message>
        <source>Customer Marking</source>
        <translation>客户标记</translation>
    </message>
    <message>
        <source>Delete the currently selected session</source>
        <translation>删除当前选中的会话</translation>
    </message>
    <message>
        <source>Reload chat box (this key can be used for chat box exceptions)</source>
        <translation>重新加载聊天框（聊天框异常时可用）</translation>
    </message>
    <message>
        <source>The multi account workbench switches to the next account with a new message</source>
        <translation>多账号工作台切换到下一个有新消息的账号</translation>
    </message>
    <message>
        <source>Switch the multi account workbench to the corresponding account number)</source>
        <translation>多账号工作台切换到对应账号</translation>
    </message>
    <message>
        <source>Invite comments settings</source>
        <translation>邀评设置</translation>
    </message>
    <message>
        <source>Please select the default directory for transferring files</source>
        <translation>请选择文件传输的默认目录</translation>
    </message>
    <message>
        <source>The selected path does not have permission!Setup failed!</source>
        <translation>所选路径没有权限！设置失败！</translation>
    </message>
    <message>
        <source>The available space is too small!Setup failed!</source>
        <translation>可用空间太小！设置失败！</translation>
    </message>
    <message>
        <source>Setup succeeded!The available space is small. It is recommended to replace the path!</source>
        <translation>设置成功！可用空间较小，建议更换路径！</translation>
    </message>
    <message>
        <source>Login Setting</source>
        <translation>登录设置</translation>
    </message>
    <message>
        <source>Theme Setting</source>
        <translation>主题设置</translation>
    </message>
    <message>
        <source>Message Receiving Reminder</source>
        <translation>消息接收提醒</translation>
    </message>
    <message>
        <source>Reception Settings</source>
        <translation>接待设置</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>通用设置</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>快捷键</translation>
    </message>
    <message>
        <source>Ai Assistance</source>
        <translation>智能辅助</translation>
    </message>
    <message>
        <source>Security Setting</source>
        <translation>安全设置</translation>
    </message>
    <message>
        <source>Play %1</source>
        <translation>试听%1</translation>
    </message>
    <message>
        <source>%1Setup failed!</source>
        <translation>%1设置失败！</translation>
    </message>
    <message>
        <source>%1 or %2</source>
        <translation>%1 或 %2</translation>
    </message>
    <message>
        <source>%1number 1 to 9</source>
        <translation>%1数字1至9</translation>
    </message>
</context>
<context>
    <name>vorq::SettingsPanel</name>
    <message>
        <source>Red</source>
        <translation>红色</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>黄色</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>蓝色</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>绿色</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Login Setting</source>
        <translation>登录设置</translation>
    </message>
    <message>
        <source>Automatic login at startup</source>
        <translation>启动时自动登录</translation>
    </message>
    <message>
        <source>Automatically merge multiple Windows when you log in to multiple accounts</source>
        <translation>多账号登录时自动合并窗口</translation>
    </message>
    <message>
        <source>login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>The receive/suspend status will be synchronized between the computer and the phone</source>
        <translation>电脑端与手机端的接待/挂起状态将同步</translation>
    </message>
    <message>
        <source>The status after login is</source>
        <translation>登录后状态为</translation>
    </message>
    <message>
        <source>state</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Synchronize computer and mobile phone offline</source>
        <translation>电脑端与手机端同步离线</translation>
    </message>
    <message>
        <source>Computer and phone are not synchronized offline</source>
        <translation>电脑端与手机端不同步离线</translation>
    </message>
    <message>
        <source>Detected that you have other accounts, would you like to apply offline synchronization settings to all accounts</source>
        <translation>检测到你还有其他账号，是否将离线同步设置应用到所有账号</translation>
    </message>
    <message>
        <source>Offline Synchronization Settings</source>
        <translation>离线同步设置</translation>
    </message>
    <message>
        <source>Theme Setting</source>
        <translation>主题设置</translation>
    </message>
    <message>
        <source>skin</source>
        <translation>皮肤</translation>
    </message>
    <message>
        <source>Show the reminder box when the close button on the main panel is clicked</source>
        <translation>点击主面板关闭按钮时弹出提示框</translation>
    </message>
    <message>
        <source>Click the close button on the main panel</source>
        <translation>点击主面板关闭按钮时</translation>
    </message>
    <message>
        <source>Minimize to tray</source>
        <translation>最小化到托盘</translation>
    </message>
    <message>
        <source>Exit program</source>
        <translation>退出程序</translation>
    </message>
    <message>
        <source>main panel</source>
        <translation>主面板</translation>
    </message>
    <message>
        <source>follow system</source>
        <translation>跟随系统</translation>
    </message>
    <message>
        <source>scale</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>take effect for all accounts after restart</source>
        <translation>重启后对所有账号生效</translation>
    </message>
    <message>
        <source>Message Receiving Reminder</source>
        <translation>消息接收提醒</translation>
    </message>
    <message>
        <source>Reception message reminder</source>
        <translation>接待消息提醒</translation>
    </message>
    <message>
        <source>Including customer consultation messages and marketing group chat messages</source>
        <translation>包括客户咨询消息和营销群聊消息</translation>
    </message>
    <message>
        <source>Chat message reminder</source>
        <translation>聊天消息提醒</translation>
    </message>
    <message>
        <source>Contains internal single chat and group chat messages</source>
        <translation>包括内部单聊和群聊消息</translation>
    </message>
    <message>
        <source>Still remind the currently selected customer when there is a new message</source>
        <translation>当前选中的客户有新消息时仍提醒</translation>
    </message>
    <message>
        <source>Remind the way</source>
        <translation>提醒方式</translation>
    </message>
    <message>
        <source>Bring the workbench window up to the top layer</source>
        <translation>工作台窗口置顶</translation>
    </message>
    <message>
        <source>Fixed floating window</source>
        <translation>固定浮窗</translation>
    </message>
    <message>
        <source>Real time floating window</source>
        <translation>实时浮窗</translation>
    </message>
    <message>
        <source>Taskbar reminders only</source>
        <translation>仅任务栏提醒</translation>
    </message>
    <message>
        <source>New message floating window reminder, disappears after consulting message reply</source>
        <translation>新消息浮窗提醒，咨询消息回复后消失</translation>
    </message>
    <message>
        <source>New message floating window reminder, disappeared after reading</source>
        <translation>新消息浮窗提醒，阅读后消失</translation>
    </message>
    <message>
        <source>New message floating window reminder, the floating window will automatically disappear after 20 seconds</source>
        <translation>新消息浮窗提醒，浮窗20秒后自动消失</translation>
    </message>
    <message>
        <source>Open the workbench to the top level to ensure that important notifications are not missed</source>
        <translation>工作台置顶，确保不错过重要通知</translation>
    </message>
    <message>
        <source>May ignore customer new message, please choose carefully</source>
        <translation>可能遗漏客户新消息，请谨慎选择</translation>
    </message>
    <message>
        <source>May ignore new chat messages, please choose carefully</source>
        <translation>可能遗漏新的聊天消息，请谨慎选择</translation>
    </message>
    <message>
        <source>Detected that you have other accounts, would you like to apply the reminder method to all accounts</source>
        <translation>检测到你还有其他账号，是否将提醒方式应用到所有账号</translation>
    </message>
    <message>
        <source>Prompt tone setting</source>
        <translation>提示音设置</translation>
    </message>
    <message>
        <source>Voice broadcast: You have a new message</source>
        <translation>语音播报：您有新消息</translation>
    </message>
    <message>
        <source>no voice</source>
        <translation>无声音</translation>
    </message>
    <message>
        <source>To-do reminder</source>
        <translation>待办提醒</translation>
    </message>
    <message>
        <source>Reminder half an hour before the deadline for pending tasks</source>
        <translation>待办截止前半小时提醒</translation>
    </message>
    <message>
        <source>Incoming reminder</source>
        <translation>进线提醒</translation>
    </message>
    <message>
        <source>Reduce repeat tickets: real-time top-right alerts when customers message support mid-chat</source>
        <translation>减少重复进线：会话中客户联系客服时，右上角实时提醒</translation>
    </message>
    <message>
        <source>Reception Settings</source>
        <translation>接待设置</translation>
    </message>
    <message>
        <source>24-hour repeated consultation</source>
        <translation>24小时重复咨询</translation>
    </message>
    <message>
        <source>Joining the online consultation list with multi end synchronous messages</source>
        <translation>多端同步消息的客户进入在线咨询列表</translation>
    </message>
    <message>
        <source>Historical Consultation Loading(Restart Takes Effect)</source>
        <translation>历史咨询加载（重启生效）</translation>
    </message>
    <message>
        <source>When the program starts, do not load the latest consultation</source>
        <translation>程序启动时不加载最近咨询</translation>
    </message>
    <message>
        <source>When the program starts, Load the consultation in the last 8 hours</source>
        <translation>程序启动时加载最近8小时的咨询</translation>
    </message>
    <message>
        <source>Online Consultation</source>
        <translation>在线咨询</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Invite comments settings</source>
        <translation>邀评设置</translation>
    </message>
    <message>
        <source>customer assistant free login</source>
        <translation>客服助手免登录</translation>
    </message>
    <message>
        <source>customer assistant enable backup url</source>
        <translation>客服助手启用备用地址</translation>
    </message>
    <message>
        <source>CA setting</source>
        <translation>客服助手设置</translation>
    </message>
    <message>
        <source>Automatically associate shortcut phrases during input</source>
        <translation>输入时自动联想快捷短语</translation>
    </message>
    <message>
        <source>Regardless of whether this option is checked or not, you can enter a &apos;/&apos; matching shortcut phrase</source>
        <translation>无论是否勾选，都可输入“/”匹配快捷短语</translation>
    </message>
    <message>
        <source>Quick Reply</source>
        <translation>快捷短语</translation>
    </message>
    <message>
        <source>Edit marker meaning</source>
        <translation>编辑标记含义</translation>
    </message>
    <message>
        <source>Hover to view specific meaning for easy classification</source>
        <translation>悬停查看具体含义，便于分类</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>标记</translation>
    </message>
    <message>
        <source>A mark name cannot contain a blank</source>
        <translation>标记名称不能包含空格</translation>
    </message>
    <message>
        <source>Setup failed!</source>
        <translation>设置失败！</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>通用设置</translation>
    </message>
    <message>
        <source>Built in player</source>
        <translation>内置播放器</translation>
    </message>
    <message>
        <source>Video Playback</source>
        <translation>视频播放</translation>
    </message>
    <message>
        <source>Show check image tools</source>
        <translation>显示图片检测工具</translation>
    </message>
    <message>
        <source>Check Image</source>
        <translation>图片检测</translation>
    </message>
    <message>
        <source>Identify whether an image poses a risk of being AI-generated or fake</source>
        <translation>识别图片是否存在AI生成或伪造风险</translation>
    </message>
    <message>
        <source>Modify the dir</source>
        <translation>修改目录</translation>
    </message>
    <message>
        <source>Open Dir</source>
        <translation>打开目录</translation>
    </message>
    <message>
        <source>file manager</source>
        <translation>文件管理</translation>
    </message>
    <message>
        <source>Modify the application cache path and restart the application after modification</source>
        <translation>修改应用缓存路径，修改后重启生效</translation>
    </message>
    <message>
        <source>clear cache</source>
        <translation>清理缓存</translation>
    </message>
    <message>
        <source>open url free</source>
        <translation>链接免登录打开</translation>
    </message>
    <message>
        <source>webview scan</source>
        <translation>网页扫码</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>快捷键</translation>
    </message>
    <message>
        <source>Service workbench</source>
        <translation>服务工作台</translation>
    </message>
    <message>
        <source>You can change the shortcut key by entering A~Z (case insensitive)</source>
        <translation>可输入A~Z修改快捷键（不区分大小写）</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>截图</translation>
    </message>
    <message>
        <source>Extract message to open the Tallo window</source>
        <translation>提取消息打开Tallo窗口</translation>
    </message>
    <message>
        <source>Ai Assistance</source>
        <translation>智能辅助</translation>
    </message>
    <message>
        <source>AI Assistance Settings</source>
        <translation>智能辅助设置</translation>
    </message>
    <message>
        <source>Provide official recommended scripts and actions for current customer inquiries</source>
        <translation>针对当前客户咨询提供官方推荐话术和操作</translation>
    </message>
    <message>
        <source>Security Setting</source>
        <translation>安全设置</translation>
    </message>
    <message>
        <source>Remember password</source>
        <translation>记住密码</translation>
    </message>
    <message>
        <source>Modify password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>For your account security, please change your login password regularly</source>
        <translation>为了账号安全，请定期修改登录密码</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Account security center</source>
        <translation>账号安全中心</translation>
    </message>
    <message>
        <source>Account security</source>
        <translation>账号安全</translation>
    </message>
    <message>
        <source>Start automatically when the computer starts</source>
        <translation>开机自动启动</translation>
    </message>
    <message>
        <source>DingTallo</source>
        <translation>叮·Tallo</translation>
    </message>
    <message>
        <source>TalLo</source>
        <translation>Tallo</translation>
    </message>
    <message>
        <source>DingDing</source>
        <translation>叮叮</translation>
    </message>
    <message>
        <source>DiTallo</source>
        <translation>嘀·Tallo</translation>
    </message>
    <message>
        <source>Remember the last position when switching sessions</source>
        <translation>切换会话时记住上次浏览位置</translation>
    </message>
    <message>
        <source>Simplified Chinese</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>scene</source>
        <translation>场景</translation>
    </message>
    <message>
        <source>scene image</source>
        <translation>场景图片</translation>
    </message>
    <message>
        <source>No scenes to set for this shop yet</source>
        <translation>本店暂无可设置的场景</translation>
    </message>
    <message>
        <source>Repeated consultation mark</source>
        <translation>重复咨询标记</translation>
    </message>
    <message>
        <source>Preview of the scale</source>
        <translation>缩放预览</translation>
    </message>
    <message>
        <source>Meaning of the %1 mark</source>
        <translation>%1标记的含义</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Cache folder</source>
        <translation>缓存目录</translation>
    </message>
    <message>
        <source>The receive/suspend status will be synchronized between the computer and the phone,Offline status can be set to synchronize or not</source>
        <translation>电脑端与手机端的接待/挂起状态将同步，离线状态可设置是否同步</translation>
    </message>
    <message>
        <source>Login to the &quot;remember password&quot; setting. After remembering, you do not need to enter it again</source>
        <translation>登录时&quot;记住密码&quot;，记住后无需再次输入</translation>
    </message>
</context>
<context>
    <name>vorq::SkinNames</name>
    <message>
        <source>geek blue</source>
        <translation>极客蓝</translation>
    </message>
    <message>
        <source>black</source>
        <translation>黑色</translation>
    </message>
    <message>
        <source>dominant hue</source>
        <translation>主色调</translation>
    </message>
    <message>
        <source>orange</source>
        <translation>橙色</translation>
    </message>
    <message>
        <source>purple</source>
        <translation>紫色</translation>
    </message>
    <message>
        <source>green</source>
        <translation>绿色</translation>
    </message>
    <message>
        <source>red</source>
        <translation>红色</translation>
    </message>
</context>
<context>
    <name>vorq::SmsAccountChecker</name>
    <message>
        <source>Failed to obtain account information, please try again later!</source>
        <translation>获取账号信息失败，请稍后重试！</translation>
    </message>
    <message>
        <source>SMS service has not been opened yet!</source>
        <translation>短信服务尚未开通！</translation>
    </message>
</context>
<context>
    <name>vorq::StatusConfirmDialog</name>
    <message>
        <source>Customer service status settings</source>
        <translation>客服状态设置</translation>
    </message>
    <message>
        <source>Detected that you are offline, please reset the customer service status</source>
        <translation>检测到你已离线，请重新设置客服状态</translation>
    </message>
    <message>
        <source>online</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>Unable to send and receive messages, may result in leaving messages</source>
        <translation>无法收发消息，可能产生留言</translation>
    </message>
    <message>
        <source>suspend</source>
        <translation>挂起</translation>
    </message>
    <message>
        <source>Can accommodate current customers, unable to accommodate new customers</source>
        <translation>可接待当前客户，不再接入新客户</translation>
    </message>
</context>
<context>
    <name>vorq::StepTipsWidget</name>
    <message>
        <source>Previous Step</source>
        <translation>上一步</translation>
    </message>
    <message>
        <source>Next Step</source>
        <translation>下一步</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>完成</translation>
    </message>
</context>
<context>
    <name>vorq::SystemTrayIcon</name>
    <message>
        <source>Suspend</source>
        <translation>挂起</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>Advisory settings</source>
        <translation>接待设置</translation>
    </message>
    <message>
        <source>Popup message</source>
        <translation>工作台窗口置顶</translation>
    </message>
    <message>
        <source>Turn on message tone</source>
        <translation>开启消息提示音</translation>
    </message>
    <message>
        <source>View the new message</source>
        <translation>查看新消息</translation>
    </message>
    <message>
        <source>Open main window</source>
        <translation>打开主窗口</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Tallo workbench:%1
status:%2</source>
        <translation>Tallo工作台:%1
状态:%2</translation>
    </message>
    <message>
        <source>Customers are waiting for your reply (%1). Quit the workbench anyway?</source>
        <translation>还有客户在等待您的回复（%1 位），仍要退出工作台吗？</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>vorq::TipOffDialog</name>
    <message>
        <source>chat record</source>
        <translation>聊天记录</translation>
    </message>
    <message>
        <source>select record</source>
        <translation>选择记录</translation>
    </message>
    <message>
        <source>note describe</source>
        <translation>补充描述</translation>
    </message>
    <message>
        <source>please describe action and content you have received</source>
        <translation>请描述你遇到的行为和内容</translation>
    </message>
    <message>
        <source>telnumber</source>
        <translation>联系电话</translation>
    </message>
    <message>
        <source>require</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确定</translation>
    </message>
    <message numerus="yes">
        <source>%n message(s) chosen</source>
        <translation>
            <numerusform>已选择%n条消息</numerusform>
        </translation>
    </message>
    <message>
        <source>report request</source>
        <translation>举报</translation>
    </message>
    <message>
        <source>reported account</source>
        <translation>举报账号</translation>
    </message>
    <message>
        <source>report type</source>
        <translation>举报类型</translation>
    </message>
    <message>
        <source>no message record, please select the messages you want to report</source>
        <translation>暂无消息记录，请选择要举报的消息</translation>
    </message>
    <message>
        <source>report records</source>
        <translation>举报记录</translation>
    </message>
    <message>
        <source>please select the messages to report</source>
        <translation>请选择要举报的消息</translation>
    </message>
    <message>
        <source>please select a reason to report</source>
        <translation>请选择举报类型</translation>
    </message>
    <message>
        <source>report failed, please try again later</source>
        <translation>举报失败，请稍后重试</translation>
    </message>
    <message>
        <source>report succeeded</source>
        <translation>举报成功</translation>
    </message>
    <message>
        <source>Are you sure you want to quit the report?</source>
        <translation>确定退出本次举报？</translation>
    </message>
    <message>
        <source>quit report</source>
        <translation>退出举报</translation>
    </message>
    <message>
        <source>your privacy is protected</source>
        <translation>举报信息和个人隐私将受到保护</translation>
    </message>
    <message>
        <source>enter the contact&apos;s phone number</source>
        <translation>请输入正确的联系电话</translation>
    </message>
</context>
<context>
    <name>vorq::TipOffManageDialog</name>
    <message>
        <source>records</source>
        <translation>条</translation>
    </message>
    <message>
        <source>customer</source>
        <translation>客户</translation>
    </message>
    <message>
        <source>request type</source>
        <translation>举报类型</translation>
    </message>
    <message>
        <source>request time</source>
        <translation>举报时间</translation>
    </message>
    <message>
        <source>request result</source>
        <translation>处理结果</translation>
    </message>
    <message>
        <source>action</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>check</source>
        <translation>查看</translation>
    </message>
    <message>
        <source>report succeeded</source>
        <translation>举报成功</translation>
    </message>
    <message>
        <source>report refused</source>
        <translation>举报驳回</translation>
    </message>
    <message>
        <source>report review</source>
        <translation>审核中</translation>
    </message>
    <message>
        <source>report failed</source>
        <translation>举报失败</translation>
    </message>
    <message>
        <source>report result</source>
        <translation>举报结果</translation>
    </message>
    <message>
        <source>report management</source>
        <translation>举报管理</translation>
    </message>
    <message>
        <source>total reports</source>
        <translation>共举报</translation>
    </message>
    <message>
        <source>the report list is downloading, please wait a moment</source>
        <translation>举报记录加载中，请稍候</translation>
    </message>
    <message>
        <source>querying the report list failed, please close this dialog and try again later</source>
        <translation>举报记录查询失败，请关闭窗口后稍后重试</translation>
    </message>
    <message>
        <source>querying the report list failed, please try again later</source>
        <translation>举报记录查询失败，请稍后重试</translation>
    </message>
</context>
<context>
    <name>vorq::TipOffPageDialog</name>
    <message>
        <source>report and blacklist</source>
        <translation>举报黑名单</translation>
    </message>
    <message>
        <source>querying the report list failed, please try again later</source>
        <translation>举报记录查询失败，请稍后重试</translation>
    </message>
    <message>
        <source>querying the report result failed, please try again later</source>
        <translation>举报结果查询失败，请稍后重试</translation>
    </message>
    <message>
        <source>report succeeded, please wait for the review</source>
        <translation>举报成功，请等待审核</translation>
    </message>
    <message>
        <source>report failed, please try again later</source>
        <translation>举报失败，请稍后重试</translation>
    </message>
</context>
<context>
    <name>vorq::TipOffResultDialog</name>
    <message>
        <source>request traceId: </source>
        <translation>举报编号：</translation>
    </message>
    <message>
        <source>customer: </source>
        <translation>客户：</translation>
    </message>
    <message>
        <source>request type: </source>
        <translation>举报类型：</translation>
    </message>
    <message>
        <source>request result: </source>
        <translation>处理结果：</translation>
    </message>
    <message>
        <source>request time: </source>
        <translation>举报时间：</translation>
    </message>
    <message>
        <source>finish</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>report result</source>
        <translation>举报结果</translation>
    </message>
    <message>
        <source>report manager</source>
        <translation>举报管理</translation>
    </message>
    <message>
        <source>querying the report result failed, please try again later</source>
        <translation>举报结果查询失败，请稍后重试</translation>
    </message>
    <message>
        <source>report succeeded</source>
        <translation>举报成功</translation>
    </message>
    <message>
        <source>report refused</source>
        <translation>举报驳回</translation>
    </message>
    <message>
        <source>report verification</source>
        <translation>待审核</translation>
    </message>
    <message>
        <source>report review</source>
        <translation>审核中</translation>
    </message>
    <message>
        <source>report failed</source>
        <translation>举报失败</translation>
    </message>
    <message>
        <source>report succeeded, please wait for the review</source>
        <translation>举报成功，请等待审核</translation>
    </message>
    <message>
        <source>report failed, please try again later</source>
        <translation>举报失败，请稍后重试</translation>
    </message>
    <message>
        <source>resubmit</source>
        <translation>强制举报</translation>
    </message>
</context>
<context>
    <name>vorq::TodoEditDialog</name>
    <message>
        <source>Edit to-do</source>
        <translation>编辑待办</translation>
    </message>
    <message>
        <source>New to-do</source>
        <translation>新建待办</translation>
    </message>
    <message>
        <source>To-do</source>
        <translation>待办事项</translation>
    </message>
    <message>
        <source>Deadline</source>
        <translation>截止时间</translation>
    </message>
    <message>
        <source>4 Hour</source>
        <translation>4小时</translation>
    </message>
    <message>
        <source>24 Hour</source>
        <translation>24小时</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>Related Orders</source>
        <translation>关联订单</translation>
    </message>
    <message>
        <source>Follower</source>
        <translation>跟进人</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Message length exceeding 100 will be truncated</source>
        <translation>超过100字的内容将被截断</translation>
    </message>
    <message>
        <source>Please select a to-do list</source>
        <translation>请选择待办事项</translation>
    </message>
    <message>
        <source>Please select an end time</source>
        <translation>请选择截止时间</translation>
    </message>
    <message>
        <source>Please select the follow-up person</source>
        <translation>请选择跟进人</translation>
    </message>
    <message>
        <source>Save task failed. Please try again online or after suspending</source>
        <translation>待办保存失败，请在线或挂起后重试</translation>
    </message>
    <message>
        <source>Save task failed. Please try again later</source>
        <translation>待办保存失败，请稍后重试</translation>
    </message>
    <message>
        <source>Please select an end time later than now</source>
        <translation>请选择晚于当前时间的截止时间</translation>
    </message>
    <message>
        <source>To-do saved</source>
        <translation>待办已保存</translation>
    </message>
</context>
<context>
    <name>vorq::TodoPanelWidget</name>
    <message>
        <source>Do you want to cancel this task?</source>
        <translation>确定取消该待办？</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>Failed to cancel the task. Please try again online or after suspending</source>
        <translation>待办取消失败，请在线或挂起后重试</translation>
    </message>
    <message>
        <source>Failed to cancel the task. Please try again later</source>
        <translation>待办取消失败，请稍后重试</translation>
    </message>
</context>
<context>
    <name>vorq::TodoReminderDialog</name>
    <message>
        <source>The to-do list is about to expire</source>
        <translation>待办即将超期</translation>
    </message>
    <message>
        <source>Remaining:30 minutes</source>
        <translation>剩余：30分钟</translation>
    </message>
</context>
<context>
    <name>vorq::TodoSendDialog</name>
    <message>
        <source>Process to-do</source>
        <translation>处理待办</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>处理结果</translation>
    </message>
    <message>
        <source>Fill in the content and send it to the customer</source>
        <translation>填写内容并发送给客户</translation>
    </message>
    <message>
        <source>The input text exceeds 100 words!</source>
        <translation>输入内容超过100字！</translation>
    </message>
    <message>
        <source>Please enter the content to be sent!</source>
        <translation>请输入要发送的内容！</translation>
    </message>
    <message>
        <source>Task processing failed. Please try again online or after suspending</source>
        <translation>待办处理失败，请在线或挂起后重试</translation>
    </message>
    <message>
        <source>Task processing failed. Please try again later</source>
        <translation>待办处理失败，请稍后重试</translation>
    </message>
</context>
<context>
    <name>vorq::ToolsSettingDialog</name>
    <message>
        <source>Chat tools settings</source>
        <translation>聊天工具设置</translation>
    </message>
    <message>
        <source>Set tools and their order in the list below</source>
        <translation>在下方列表中设置工具及其顺序</translation>
    </message>
    <message>
        <source>fixed tools</source>
        <translation>固定工具</translation>
    </message>
    <message>
        <source>Tools can be dragged, or moved by Ctrl+Up and Ctrl+Down, to adjust display order</source>
        <translation>拖动工具或按 Ctrl+↑ / Ctrl+↓ 调整显示顺序</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>setting font</source>
        <translation>字体设置</translation>
    </message>
    <message>
        <source>Set chat window font size and color</source>
        <translation>设置聊天窗口字号和颜色</translation>
    </message>
    <message>
        <source>start calculator</source>
        <translation>计算器</translation>
    </message>
    <message>
        <source>Quickly calculate product price</source>
        <translation>快速计算商品价格</translation>
    </message>
    <message>
        <source>send redPacket</source>
        <translation>发红包</translation>
    </message>
    <message>
        <source>Send red packet for compensation and refunds</source>
        <translation>发红包用于补偿和退款</translation>
    </message>
    <message>
        <source>invite order</source>
        <translation>邀请下单</translation>
    </message>
    <message>
        <source>Help customers pick products and place orders</source>
        <translation>帮助客户选购商品并下单</translation>
    </message>
    <message>
        <source>select face</source>
        <translation>表情</translation>
    </message>
    <message>
        <source>send image</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>send file</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>send video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>screen shot</source>
        <translation>截图</translation>
    </message>
    <message>
        <source>screen shot menu</source>
        <translation>截图选项</translation>
    </message>
    <message>
        <source>Order of the tools</source>
        <translation>工具的顺序</translation>
    </message>
</context>
<context>
    <name>vorq::TransferCell</name>
    <message>
        <source>remarks transfer</source>
        <translation>备注转接</translation>
    </message>
    <message>
        <source>transfer</source>
        <translation>转接</translation>
    </message>
</context>
<context>
    <name>vorq::TransferDialog</name>
    <message>
        <source>Enter transfers, Ctrl+Enter transfers with a note</source>
        <translation>回车转接，Ctrl+回车备注转接</translation>
    </message>
    <message>
        <source>Please select the transfer object</source>
        <translation>请选择转接对象</translation>
    </message>
    <message>
        <source>The inactive skill groups are not visible in the transfer list</source>
        <translation>未启用的技能组不显示在转接列表中</translation>
    </message>
    <message>
        <source>Person</source>
        <translation>客服</translation>
    </message>
    <message>
        <source>Select Group</source>
        <translation>技能组</translation>
    </message>
    <message>
        <source>Select Provider</source>
        <translation>服务商</translation>
    </message>
    <message>
        <source>search key</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>search group</source>
        <translation>搜索技能组</translation>
    </message>
    <message>
        <source>search service provider</source>
        <translation>搜索服务商</translation>
    </message>
    <message>
        <source>Transfer failed</source>
        <translation>转接失败</translation>
    </message>
    <message>
        <source>Close the notice</source>
        <translation>关闭提示</translation>
    </message>
    <message>
        <source>Colleagues</source>
        <translation>同事</translation>
    </message>
</context>
<context>
    <name>vorq::TransferReasonWidget</name>
    <message>
        <source>Overdue delivery</source>
        <translation>超期未发货</translation>
    </message>
    <message>
        <source>Complaint customer service</source>
        <translation>投诉客服</translation>
    </message>
    <message>
        <source>Missing accessories</source>
        <translation>缺少配件</translation>
    </message>
    <message>
        <source>Call back</source>
        <translation>回电</translation>
    </message>
    <message>
        <source>Short term refund</source>
        <translation>短期退款</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>Transfer</source>
        <translation>转接</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Fill in the [reason] or [number] to transfer</source>
        <translation>填写[原因]或[单号]后转接</translation>
    </message>
    <message>
        <source>Transfer Reason</source>
        <translation>转接原因</translation>
    </message>
    <message>
        <source>Fill Number</source>
        <translation>填写单号</translation>
    </message>
    <message>
        <source>Order ID</source>
        <translation>订单编号</translation>
    </message>
    <message>
        <source>SKU ID</source>
        <translation>商品编号</translation>
    </message>
    <message>
        <source>The other reason</source>
        <translation>其他原因</translation>
    </message>
</context>
<context>
    <name>vorq::TrayMessageListDialog</name>
    <message>
        <source>Ignore All</source>
        <translation>全部忽略</translation>
    </message>
    <message>
        <source>View All</source>
        <translation>查看全部</translation>
    </message>
    <message>
        <source>New messages</source>
        <translation>新消息</translation>
    </message>
</context>
<context>
    <name>vorq::TrayNoticeDialog</name>
    <message>
        <source>View</source>
        <translation>查看</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>通知</translation>
    </message>
    <message>
        <source>Notice: %1, %2</source>
        <translation>通知：%1，%2</translation>
    </message>
</context>
<context>
    <name>vorq::UpgradePopup</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>You are already the latest version!</source>
        <translation>已是最新版本！</translation>
    </message>
    <message>
        <source>The new version V%1 has arrived</source>
        <translation>新版本V%1来了</translation>
    </message>
    <message>
        <source>Current version number:V%1</source>
        <translation>当前版本号：V%1</translation>
    </message>
</context>
<context>
    <name>vorq::UpgradeWidget</name>
    <message>
        <source>There is an error in the version check. Please try again or visit the official website</source>
        <translation>版本检查出错，请重试或访问官网</translation>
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
        <source>Upgrade Now</source>
        <translation>立即升级</translation>
    </message>
    <message>
        <source>Later Now</source>
        <translation>稍后升级</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>下载中</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>There is a problem with the upgrade. Please download and install it on the official website or try again.</source>
        <translation>升级出现问题，请到官网下载安装或重试。</translation>
    </message>
    <message>
        <source>The latest version of the installation package is ready. We recommend that you upgrade it now</source>
        <translation>最新版本安装包已就绪，建议立即升级</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>安装</translation>
    </message>
    <message>
        <source>Installing the upgrade: the workbench closes and starts again</source>
        <translation>正在安装升级：工作台将关闭并重新启动</translation>
    </message>
    <message>
        <source>Waiting for the other workbenches of this folder to close: %1 open, %2 s left</source>
        <translation>正在等待此目录的其他工作台关闭：还有 %1 个打开，剩余 %2 秒</translation>
    </message>
    <message>
        <source>This workbench has no publisher key to check a downloaded upgrade with: install the new version the way this one was installed.</source>
        <translation>此工作台没有用于校验升级包的发布者密钥：请按安装本版本的方式安装新版本。</translation>
    </message>
    <message>
        <source>The downloaded upgrade is not signed by the publisher and was removed. The workbench stays at its current version.</source>
        <translation>下载的升级包没有发布者的签名，已删除。工作台保持当前版本。</translation>
    </message>
    <message>
        <source>The downloaded upgrade is damaged and was removed. The workbench stays at its current version.</source>
        <translation>下载的升级包已损坏，已删除。工作台保持当前版本。</translation>
    </message>
    <message>
        <source>The downloaded upgrade is unsigned, so it cannot be installed, and was removed. The workbench stays at its current version.</source>
        <translation>下载的升级包没有签名，无法安装，已删除。工作台保持当前版本。</translation>
    </message>
    <message>
        <source>The upgrade was not installed: another workbench of this folder is still open. Close it and install again.</source>
        <translation>升级未安装：此目录的另一个工作台仍在运行。请关闭它后重新安装。</translation>
    </message>
    <message>
        <source>The upgrade could not be installed (its log is logs/upgrade.log). The workbench stays at its current version.</source>
        <translation>升级无法安装（日志见 logs/upgrade.log）。工作台保持当前版本。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>This workbench cannot change its own folder: upgrade its package with apt, or ask your administrator to. The package:
%1</source>
        <translation>此工作台无法更改自己的安装目录：请用 apt 升级其软件包，或请管理员升级。软件包：
%1</translation>
    </message>
    <message>
        <source>The upgrade was not installed: a program of this folder is still running (%1). Close it and install again.</source>
        <translation>升级未安装：此目录的一个程序仍在运行（%1）。请关闭它后重新安装。</translation>
    </message>
    <message>
        <source>The upgrade was not installed: the disk of the workbench&apos;s folder is full. Free some space and install again. The workbench stays at its current version.</source>
        <translation>升级未安装：工作台所在目录的磁盘已满。请释放一些空间后重新安装。工作台保持当前版本。</translation>
    </message>
    <message>
        <source>The upgrade was ended before it was installed. The workbench stays at its current version.</source>
        <translation>升级在安装完成前被终止。工作台保持当前版本。</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Upgrade the package with apt</source>
        <translation>请用 apt 升级软件包</translation>
    </message>
    <message>
        <source>Install the new version yourself</source>
        <translation>请自行安装新版本</translation>
    </message>
    <message>
        <source>Not the publisher&apos;s upgrade</source>
        <translation>不是发布者的升级包</translation>
    </message>
    <message>
        <source>The upgrade is damaged</source>
        <translation>升级包已损坏</translation>
    </message>
    <message>
        <source>The upgrade is unsigned</source>
        <translation>升级包没有签名</translation>
    </message>
    <message>
        <source>A program is still open</source>
        <translation>仍有程序未关闭</translation>
    </message>
    <message>
        <source>The disk is full</source>
        <translation>磁盘已满</translation>
    </message>
    <message>
        <source>The upgrade was ended</source>
        <translation>升级已被终止</translation>
    </message>
    <message>
        <source>The upgrade was not installed</source>
        <translation>升级未安装</translation>
    </message>
    <message>
        <source>A new version of the workbench was installed while it ran. This one goes on as it started; quit and start the workbench again to use the new version.</source>
        <translation>工作台运行期间安装了新版本。当前工作台按启动时的版本继续运行；退出并重新启动工作台即可使用新版本。</translation>
    </message>
    <message>
        <source>Restart the workbench</source>
        <translation>请重新启动工作台</translation>
    </message>
    <message>
        <source>What is new</source>
        <translation>更新内容</translation>
    </message>
</context>
<context>
    <name>vorq::UrgeOrderDialog</name>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>check send</source>
        <translation>确认发送</translation>
    </message>
    <message>
        <source>send result</source>
        <translation>发送结果</translation>
    </message>
    <message>
        <source>The order was urged</source>
        <translation>已催单</translation>
    </message>
</context>
<context>
    <name>vorq::UrgeOrderWidget</name>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>send request failed, please try again later!</source>
        <translation>请求发送失败，请稍后重试！</translation>
    </message>
</context>
<context>
    <name>vorq::UserStateSwitchWidget</name>
    <message>
        <source>Choose the presence</source>
        <translation>切换接待状态</translation>
    </message>
    <message>
        <source>online</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>Unable to send and receive messages, may result in leaving messages</source>
        <translation>无法收发消息，可能产生留言</translation>
    </message>
    <message>
        <source>suspend</source>
        <translation>挂起</translation>
    </message>
    <message>
        <source>Can accommodate current customers, unable to accommodate new customers</source>
        <translation>可接待当前客户，不再接入新客户</translation>
    </message>
    <message>
        <source>All online</source>
        <translation>全部在线</translation>
    </message>
    <message>
        <source>All offline</source>
        <translation>全部离线</translation>
    </message>
    <message>
        <source>All suspend</source>
        <translation>全部挂起</translation>
    </message>
    <message>
        <source>toilet</source>
        <translation>小休</translation>
    </message>
    <message>
        <source>meal</source>
        <translation>用餐</translation>
    </message>
    <message>
        <source>meeting</source>
        <translation>会议</translation>
    </message>
    <message>
        <source>train</source>
        <translation>培训</translation>
    </message>
    <message>
        <source>order supervise</source>
        <translation>订单督办</translation>
    </message>
    <message>
        <source>Change Setting</source>
        <translation>修改设置</translation>
    </message>
    <message>
        <source>Go To Settings</source>
        <translation>去设置</translation>
    </message>
    <message>
        <source>Hanging, reception status synchronized across all ends,Offline synchronized</source>
        <translation>挂起、接待状态多端同步，离线同步</translation>
    </message>
    <message>
        <source>Hanging, reception status synchronized across all ends,Offline unsynchronized</source>
        <translation>挂起、接待状态多端同步，离线不同步</translation>
    </message>
    <message>
        <source>Hanging, reception status synchronized across all ends,Offline status </source>
        <translation>挂起、接待状态多端同步，离线状态</translation>
    </message>
</context>
<context>
    <name>vorq::VobDialog</name>
    <message>
        <source>vob</source>
        <translation>增值服务</translation>
    </message>
</context>
<context>
    <name>vorq::WaiterSelectorPopup</name>
    <message>
        <source>search key</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Agents</source>
        <translation>客服</translation>
    </message>
</context>
<context>
    <name>vorq::WaiterTrainingExam</name>
    <message>
        <source>Pre job training and examination for new employees</source>
        <translation>新员工岗前培训与考试</translation>
    </message>
    <message>
        <source>Later Exam</source>
        <translation>稍后考试</translation>
    </message>
    <message>
        <source>I Understand, Start The Exam</source>
        <translation>我已了解，开始考试</translation>
    </message>
    <message>
        <source>training course</source>
        <translation>培训课程</translation>
    </message>
    <message>
        <source>Training hints</source>
        <translation>培训提示</translation>
    </message>
</context>
<context>
    <name>vorq::WebBridgetPanel</name>
    <message>
        <source>No calculator found</source>
        <translation>未找到计算器</translation>
    </message>
    <message>
        <source>Screenshot saving failed</source>
        <translation>截图保存失败</translation>
    </message>
    <message>
        <source>Screenshot too small</source>
        <translation>截图区域太小</translation>
    </message>
    <message>
        <source>The calculator ended as soon as it started</source>
        <translation>计算器刚启动就退出了</translation>
    </message>
</context>
<context>
    <name>vorq::ZorvanScreenShot</name>
    <message>
        <source>Screenshots need an X11 session or the desktop&apos;s screenshot service</source>
        <translation>截图需要 X11 桌面会话或桌面的截图服务</translation>
    </message>
    <message>
        <source>The screenshot failed</source>
        <translation>截图失败</translation>
    </message>
</context>
</TS>
