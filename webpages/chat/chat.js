'use strict';
// The "Chat" page: the messages of the one-to-one or group session chosen on the left,
// paged through the dialog's pull requests.
(function () {
    const {Bridge, MessageList} = window.Workbench;
    const state = {me: null, session: {gid: '', sessionId: '', pin: '', app: ''}, pulling: false, noMore: false};
    const container = document.getElementById('list');

    const who = {
        isMine: (m) => Boolean(state.me) && String((m.from || {}).pin || '') === String(state.me.pin || ''),
        isRobot: () => false,
        nameOf: (m) => String((m.from || {}).nickname || (m.from || {}).pin || ''),
    };
    const list = MessageList.create(container, who);

    function ask(startTime) {
        const s = state.session;
        state.pulling = Boolean(Bridge.send('pull_msg', {pin: s.pin, app: s.app, gid: s.gid, sessionId: s.sessionId,
            startTime: startTime, count: 20, type: 1}));
    }

    Bridge.on('get_login_user', (body) => {
        state.me = body;
    });
    Bridge.on('check_session', (body) => {
        state.session = {gid: String(body.gid || ''), sessionId: String(body.sessionId || ''),
            pin: String(body.pin || ''), app: String(body.app || '')};
        state.noMore = false;
        list.clear();
        ask(0);
    });
    Bridge.on('pull_msg', (body) => {
        state.pulling = false;
        if (!list.takePage(body.messages))
            state.noMore = true;
    });
    container.addEventListener('scroll', () => {
        if (container.scrollTop > 20 || state.pulling || state.noMore || !list.size())
            return;
        ask(Number(list.oldest().timestamp) || 0);
    });

    Bridge.send('get_login_user', {});
    Bridge.send('plug_did_mount', {version: ''});
})();
