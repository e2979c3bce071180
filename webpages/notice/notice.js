'use strict';
// The notices, newest first: a click reads one; older ones are pulled at the bottom. A notice
// comes as the notice store writes it: its kind in "pType", read when "isRead" is 1.
(function () {
    const {Bridge, MessageList, Time, Texts} = window.Workbench;
    const el = MessageList.el;
    const container = document.getElementById('list');
    const notices = new Map();
    let pulling = false;
    let noMore = false;

    function field(n, name) {
        const body = n.body && typeof n.body === 'object' ? n.body : {};
        return String(n[name] !== undefined ? n[name] : body[name] !== undefined ? body[name] : '');
    }
    function unread() {
        let count = 0;
        for (const n of notices.values())
            count += Number(field(n, 'isRead')) === 1 ? 0 : 1;
        return count;
    }
    function card(n) {
        const node = el('div', 'panel notice' + (Number(field(n, 'isRead')) === 1 ? ' read' : ''));
        node.dataset.id = field(n, 'id');
        node.appendChild(el('div', 'panel-title', field(n, 'title') || Texts.text('Notice')));
        MessageList.appendText(node.appendChild(el('div', 'card-text')), field(n, 'content'));
        const ts = Number(field(n, 'timestamp'));
        if (ts > 0)
            node.appendChild(el('div', 'time', Time.dateTimeOf(ts)));
        return node;
    }
    function render() {
        const sorted = Array.from(notices.values()).sort((a, b) => Number(field(b, 'timestamp')) - Number(field(a, 'timestamp')));
        const fragment = document.createDocumentFragment();
        for (const n of sorted)
            fragment.appendChild(card(n));
        container.textContent = '';
        container.appendChild(fragment);
    }
    function take(messages, replace) {
        if (replace)
            notices.clear();
        for (const n of Array.isArray(messages) ? messages : []) {
            if (n && typeof n === 'object' && field(n, 'id'))
                notices.set(field(n, 'id'), Object.assign({}, notices.get(field(n, 'id')) || {}, n));
        }
        render();
    }

    container.addEventListener('click', (event) => {
        const node = event.target.closest('.notice');
        const n = node && notices.get(node.dataset.id);
        if (!n)
            return;
        const link = event.target.closest('[data-url]');
        if (link) {
            event.preventDefault();
            Bridge.send('open_url', {url: link.dataset.url});
        }
        if (Number(field(n, 'isRead')) !== 1) {
            n.isRead = 1;
            render();
            Bridge.send('notice_read', {type: Number(field(n, 'pType')) || 0, id: field(n, 'id'),
                unreadCount: unread()});
        }
    });
    container.addEventListener('scroll', () => {
        if (pulling || noMore || container.scrollHeight - container.scrollTop - container.clientHeight > 20)
            return;
        let oldest = 0;
        for (const n of notices.values())
            oldest = oldest === 0 ? Number(field(n, 'timestamp')) : Math.min(oldest, Number(field(n, 'timestamp')));
        pulling = Boolean(Bridge.send('pull_msg', {startTime: oldest, count: 20, type: 0}));
    });

    Bridge.on('first_page_msg', (body) => {
        noMore = false;
        take(body.messages, true);
    });
    Bridge.on('add_msg', (body) => take(body.messages, false));
    Bridge.on('update_msg', (body) => take(body.messages, false));
    Bridge.on('pull_msg', (body) => {
        pulling = false;
        if (!Array.isArray(body.messages) || !body.messages.length)
            noMore = true;
        else
            take(body.messages, false);
    });
    Bridge.on('clean_msg', () => take([], true));

    Bridge.send('plug_did_mount', {version: ''});
})();
