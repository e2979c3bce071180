'use strict';
// The page's own texts in the program's language. The engine names the program's language
// first among the accepted ones (navigator.languages, the Accept-Language of the page's
// requests): a Chinese one gets the Chinese texts below, any other the English sources.
// Loaded before the page's other scripts, so that they find Workbench.Texts; the page's
// static texts (the HTML's own) are replaced at once, the rest as the scripts make them.
(function () {
    const CHINESE = {
        // Static texts of the pages.
        'Reception': '接待',
        'Chat': '聊天',
        'History': '历史记录',
        'Notices': '通知',
        'The customer is typing\u2026': '客户正在输入\u2026',
        'Choose messages': '选择消息',
        'Report': '举报',
        'Save pictures': '保存图片',
        'Cancel': '取消',
        'Done': '完成',
        'Retry': '重试',
        'Send': '发送',
        'Close': '关闭',
        'Search this chat': '搜索本会话',
        'Remove the quote': '移除引用',
        'Write a message': '输入消息',
        'Message': '消息',
        'All': '全部',
        'Pictures': '图片',
        'Videos': '视频',
        'Files': '文件',
        'Search this customer\'s messages': '搜索该客户的消息',
        'Send a red packet': '发红包',
        'Red packet': '红包',
        'To the customer': '发给客户',
        'Amount (yuan)': '金额（元）',
        '0.01 to 200': '0.01至200',
        'Wishes': '祝福语',
        'Best wishes': '恭喜发财，大吉大利',
        'Note': '备注',
        'For the customer\'s patience': '感谢您的耐心等待',
        'Open': '打开',
        'Details': '详情',
        // The message list.
        'Opened': '已领取',
        'Click to open': '点击领取',
        'File': '文件',
        'Download': '下载',
        'Card': '卡片',
        '[message]': '[消息]',
        '[A message this version cannot show]': '[当前版本无法显示此消息]',
        'Sending\u2026': '发送中\u2026',
        'Not sent': '发送失败',
        'A message was not sent': '一条消息发送失败',
        'Read': '已读',
        'Unread': '未读',
        'Messages': '消息',
        'You revoked a message': '你撤回了一条消息',
        'You transferred the customer to a colleague': '你已将客户成功转给其他同事！',
        'The customer revoked a message': '客户撤回了一条消息',
        'Re-edit': '重新编辑',
        'You': '我',
        'Customer': '客户',
        'Urge': '催单',
        'Resend': '重发',
        'Copy': '复制',
        'Quote': '引用',
        'Create to-do': '创建待办',
        'Choose more': '多选',
        'Revoke': '撤回',
        'Save as': '另存为',
        'Robot': '机器人',
        '%1 at %2: %3': '%1 %2：%3',
        'Voice message, %1 seconds': '语音消息，%1秒',
        'Video, %1 seconds': '视频，%1秒',
        'Chosen': '已选',
        // The pages' own.
        'Conversations': '会话列表',
        'No conversations yet': '暂无会话',
        'Choose a conversation': '请选择会话',
        '%1 chosen': '已选%1条',
        '%1 found': '找到%1条',
        'Nothing found': '没有找到',
        'Notice': '通知',
        'Recommended answers': '推荐回复',
        'After-sale service': '售后服务',
        'The warranty of this order has ended.': '该订单已过保修期。',
        'Material Space': '素材空间',
        'Picture': '图片',
        'No pictures in the material space yet': '素材空间里还没有图片',
        'No videos in the material space yet': '素材空间里还没有视频',
        '%1 picture chosen': '已选%1张图片',
        '%1 pictures chosen': '已选%1张图片',
        '%1 video chosen': '已选%1个视频',
        '%1 videos chosen': '已选%1个视频',
        '%1 picture sent': '已发送%1张图片',
        '%1 pictures sent': '已发送%1张图片',
        '%1 video sent': '已发送%1个视频',
        '%1 videos sent': '已发送%1个视频',
        'Loading\u2026': '加载中\u2026',
        'The material space could not be read': '素材空间读取失败',
        'Enter an amount from 0.01 to 200 yuan': '请输入0.01至200元的金额',
        'The red packet could not be sent, please try again': '红包发送失败，请重试',
        'Taken': '已领取',
        'Waiting to be opened': '待领取',
        'Expired': '已过期',
        '%1\'s red packet': '%1的红包',
        'You took the red packet': '你领取了红包',
        'The red packet was already taken': '红包已被领取',
        'The red packet has expired': '红包已过期',
        'The red packet could not be opened, please try again': '红包领取失败，请重试',
        'The red packet could not be opened': '红包领取失败',
        'The details of the red packet could not be read': '红包详情读取失败',
        '%1 sent, %2 taken': '已发%1个，已领%2个',
        '%1 sent, %2 taken, expired': '已发%1个，已领%2个，已过期',
        'To %1': '发给%1',
        'the customer': '客户',
    };
    const first = (navigator.languages && navigator.languages[0]) || navigator.language || '';
    const chinese = /^zh(-|$)/i.test(first);

    // The text of an English source, with %1, %2 ... filled from the values.
    function text(source, ...values) {
        const shown = (chinese && CHINESE[source]) || source;
        return shown.replace(/%(\d)/g, (whole, n) => (values[n - 1] !== undefined ? String(values[n - 1]) : whole));
    }

    // The HTML's own texts: leaf elements whose whole text is a source, and the shown
    // attributes.
    function translateStatic() {
        document.documentElement.lang = chinese ? 'zh-CN' : 'en';
        document.title = text(document.title);
        for (const node of document.body ? document.body.querySelectorAll('*') : []) {
            if (!node.children.length && CHINESE[node.textContent] !== undefined)
                node.textContent = text(node.textContent);
            for (const name of ['placeholder', 'title', 'aria-label'])
                if (node.hasAttribute(name))
                    node.setAttribute(name, text(node.getAttribute(name)));
            if (node.tagName === 'INPUT' && node.hasAttribute('value'))
                node.value = text(node.getAttribute('value'));
            if (node.tagName === 'LABEL' && node.firstChild && node.firstChild.nodeType === Node.TEXT_NODE)
                node.firstChild.textContent = text(node.firstChild.textContent);
        }
    }

    window.Workbench = window.Workbench || {};
    window.Workbench.Texts = {chinese: chinese, text: text};
    translateStatic();
})();
