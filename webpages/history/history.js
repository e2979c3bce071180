'use strict';
// A customer's past consultations: pages of the history by filter or keyword, older
// pages pulled at the top; a found message opens in its context.
(function () {
    const {Bridge, MessageList, Texts} = window.Workbench;
    const state = {waiter: null, customer: null, session: {pin: '', app: '', sessionId: ''}, filter: 0, keyword: '',
        pulling: false, noMore: false, searching: false};
    const container = document.getElementById('list');
    const keyword = document.getElementById('keyword');

    function isCustomer(m) {
        const pin = (state.customer && state.customer.pin) || state.session.pin;
        return pin ? String((m.from || {}).pin || '').toLowerCase() === String(pin).toLowerCase() : false;
    }
    const who = {
        isMine: (m) => !isCustomer(m) && !who.isRobot(m),
        isRobot: (m) => Boolean(((m.body || {}).chatinfo || {}).robot_code) && !isCustomer(m),
        nameOf: (m) => (who.isRobot(m) ? Texts.text('Robot') : isCustomer(m) ? String((state.customer && state.customer.name)
            || (m.from || {}).pin || '') : String((state.waiter && state.waiter.name) || (m.from || {}).pin || '')),
    };
    // The history names its media types.
    const list = MessageList.create(container, who, {
        video: (m) => Bridge.send('play_media', {id: String(m.id), type: 'VIDEO', localUrl: String(m.b_local_url || '')}),
        // Orders are urged from the open chat, not from its history.
        urge: null,
    });

    function ask(startTime) {
        state.pulling = Boolean(Bridge.send('pull_msg', {pin: state.session.pin, app: state.session.app,
            sessionId: state.session.sessionId, gid: '', startTime: startTime, keyword: state.keyword,
            type: state.filter, desc: 1, count: 20}));
    }
    function restart() {
        state.noMore = false;
        list.clear();
        ask(0);
    }

    document.getElementById('bar').addEventListener('click', (event) => {
        const filter = event.target.closest('.filter');
        if (!filter)
            return;
        for (const other of document.querySelectorAll('.filter'))
            other.classList.toggle('on', other === filter);
        state.filter = Number(filter.dataset.filter) || 0;
        restart();
    });
    document.getElementById('bar').addEventListener('submit', (event) => {
        event.preventDefault();
        state.keyword = keyword.value.trim();
        state.searching = state.keyword !== '';
        restart();
    });
    container.addEventListener('dblclick', (event) => {
        const row = event.target.closest('.row');
        const m = row && list.message(row.dataset.id);
        if (m && state.searching)
            Bridge.send('history_search_goto', {msgID: String(m.id), timestamp: Number(m.timestamp) || 0,
                searchKey: state.keyword, sessionId: state.session.sessionId});
    });
    container.addEventListener('scroll', () => {
        if (container.scrollTop > 20 || state.pulling || state.noMore || !list.size())
            return;
        ask(Number(list.oldest().timestamp) || 0);
    });

    Bridge.on('update_user', (body) => {
        if (body.waiter)
            state.waiter = body.waiter;
        if (body.customer)
            state.customer = body.customer;
        if (body.font)
            MessageList.applyFont(body.font);
    });
    Bridge.on('change_session', (body) => {
        state.session = {pin: String(body.pin || ''), app: String(body.app || ''),
            sessionId: String(body.sessionId || '')};
        restart();
    });
    Bridge.on('clean_msg', () => list.clear());
    Bridge.on('first_page_msg', (body) => list.reset(body.messages));
    Bridge.on('add_msg', (body) => list.append(body.messages));
    Bridge.on('update_msg', (body) => list.update(body.messages));
    Bridge.on('search_msg', (body) => {
        state.pulling = false;
        list.reset(body.messages);
    });
    Bridge.on('pull_msg', (body) => {
        state.pulling = false;
        if (!list.takePage(body.messages))
            state.noMore = true;
    });
    Bridge.on('goto_message', (body) => {
        const node = list.node(body.msgID);
        if (node)
            node.scrollIntoView({block: 'center'});
    });

    Bridge.send('plug_did_mount', {version: ''});
})();
