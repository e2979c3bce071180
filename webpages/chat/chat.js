'use strict';
// The "Chat" page: the agent's conversations as the desktop lists them, the one-to-one or
// group session chosen there or by the desktop under its peer's name, its messages paged
// and searched through the dialog's pull requests, and the agent's input. The page has
// no connection of its own: what it sends and what arrives goes through the desktop.
(function () {
    const {Bridge, MessageList, Texts, Time} = window.Workbench;
    const el = MessageList.el;
    const PAGE = 20;
    const state = {me: null, session: {gid: '', sessionId: '', pin: '', app: ''}, pulling: '', searching: '',
        pullingOlder: false, opening: '', noMore: false, quote: null, chats: []};
    const container = document.getElementById('list');
    const found = document.getElementById('found');
    const editor = document.getElementById('editor');
    const quoteBar = document.getElementById('quote');
    const keyword = document.getElementById('keyword');
    const chats = document.getElementById('chats');
    const noChats = document.getElementById('no-chats');
    const peer = document.getElementById('peer');

    const str = (value) => (value === undefined || value === null ? '' : String(value));
    const pinOf = (m) => str((m.from || {}).pin);
    const who = {
        isMine: (m) => Boolean(state.me) && pinOf(m).toLowerCase() === str(state.me.pin).toLowerCase(),
        isRobot: () => false,
        nameOf: (m) => str((m.from || {}).nickname || pinOf(m)),
    };

    function media(type) {
        return (m) => Bridge.send('play_media', {id: str(m.id), url: MessageList.webAddress((m.body || {}).url),
            localUrl: '', type: type});
    }
    function download(m) {
        const body = m.body || {};
        return Bridge.send('download', {file: MessageList.webAddress(body.url), name: str(body.name), id: str(m.id)});
    }
    const list = MessageList.create(container, who, {
        image: media(1),
        video: media(2),
        voice: media(3),
        download: download,
        save: download,
        // Where the file lies is asked first: a file never saved is saved.
        open: (m) => {
            state.opening = Bridge.send('file_path', {messages: [str(m.id)]});
            return state.opening;
        },
        resend: null,
        redpacket: null,
        report: null,
        todo: null,
        urge: null,
        copyImage: null,
        reedit: (m) => {
            editor.value = str((m.body || {}).content);
            editor.focus();
            return '';
        },
        copy: (m) => {
            const text = str((m.body || {}).content);
            editor.focus();
            const copy = document.createElement('textarea');
            copy.value = text;
            document.body.appendChild(copy);
            copy.select();
            document.execCommand('copy');
            copy.remove();
            return '';
        },
        quote: (m) => {
            state.quote = {id: str(m.id), text: who.nameOf(m) + ': ' + str((m.body || {}).content)};
            quoteBar.querySelector('.quote-text').textContent = state.quote.text;
            quoteBar.hidden = false;
            editor.focus();
            return '';
        },
        revoke: (m) => Bridge.send('revoke_msg', {id: [str(m.id)], pin: str((state.me || {}).pin)}),
        // A member of a group: the one-to-one chat with them.
        member: (m) => {
            const from = m.from || {};
            if (!pinOf(m))
                return '';
            return open({gid: '', sessionId: '', pin: pinOf(m), app: str(from.app)});
        },
    });

    // A group by its id, a one-to-one chat by its peer's account.
    const keyOf = (s) => (str(s.gid) ? 'g:' + str(s.gid) : 'u:' + str(s.pin).toLowerCase());
    const listedAs = (s) => state.chats.find((c) => keyOf(c) === keyOf(s));

    // The desktop opens the conversation; the page shows it at once.
    function open(session) {
        const asked = Bridge.send('check_session', {gid: session.gid, pin: session.pin, app: session.app});
        choose(session);
        return asked;
    }

    function showPeer() {
        const s = state.session;
        const chosen = Boolean(s.gid || s.pin);
        const listed = chosen ? listedAs(s) : null;
        peer.textContent = chosen ? str((listed && listed.name) || s.gid || s.pin)
            : Texts.text('Choose a conversation');
        peer.classList.toggle('none', !chosen);
    }

    function chatRow(c) {
        const row = el('div', 'chat-row');
        row.dataset.key = keyOf(c);
        row.classList.toggle('current', keyOf(c) === keyOf(state.session) && Boolean(state.session.gid ||
            state.session.pin));
        const top = el('div', 'chat-top');
        top.appendChild(el('span', 'chat-name', str(c.name || c.gid || c.pin)));
        if (Number(c.time) > 0)
            top.appendChild(el('span', 'chat-time', Time.dayOf(c.time) === Time.dayOf(Date.now()) ?
                Time.timeOf(c.time) : Time.dayOf(c.time)));
        row.appendChild(top);
        const bottom = el('div', 'chat-bottom');
        const last = el('span', 'chat-last');
        MessageList.appendText(last, c.lastMsg);
        bottom.appendChild(last);
        if (Number(c.unread) > 0)
            bottom.appendChild(el('span', 'chat-unread', String(Math.min(Number(c.unread), 99))));
        row.appendChild(bottom);
        // A button for the keyboard as for the mouse: Tab reaches it, Return and Space open it.
        row.tabIndex = 0;
        row.setAttribute('role', 'button');
        if (row.classList.contains('current'))
            row.setAttribute('aria-current', 'true');
        const choose = () => open({gid: str(c.gid), sessionId: str(c.sessionId), pin: str(c.pin),
            app: str(c.app)});
        row.addEventListener('click', choose);
        row.addEventListener('keydown', (event) => {
            if (event.key !== 'Enter' && event.key !== ' ')
                return;
            event.preventDefault();
            choose();
        });
        return row;
    }

    // The rows drawn again; a row that had the keyboard keeps it in its new drawing, so
    // that the next Tab goes on from the row the agent was on.
    function showChats() {
        const held = document.activeElement;
        const heldKey = held && held.classList.contains('chat-row') ? held.dataset.key : null;
        for (const row of Array.from(chats.querySelectorAll('.chat-row')))
            row.remove();
        for (const c of state.chats) {
            const row = chatRow(c);
            chats.appendChild(row);
            if (heldKey !== null && row.dataset.key === heldKey)
                row.focus();
        }
        noChats.hidden = state.chats.length > 0;
    }

    function unquote() {
        state.quote = null;
        quoteBar.hidden = true;
    }

    function ask(body) {
        const s = state.session;
        return Bridge.send('pull_msg', Object.assign({pin: s.pin, app: s.app, gid: s.gid, sessionId: s.sessionId,
            endTime: 0, count: PAGE, type: 1, desc: 1}, body));
    }
    // The next older page: up to the oldest shown message's second (the ones of that
    // second already shown come again and are known by their ids).
    function askOlder() {
        if (state.pulling || state.noMore)
            return;
        const oldest = list.oldest();
        state.pullingOlder = Boolean(oldest);
        state.pulling = ask({endTime: oldest ? Math.ceil((Number(oldest.timestamp) || 0) / 1000) : 0});
    }

    // A conversation opened, from its row or by the desktop: the keyboard goes to its
    // message field, where the agent types next.
    function choose(session) {
        state.session = session;
        showChats();
        showPeer();
        state.noMore = false;
        state.pulling = '';
        unquote();
        hideFound();
        list.clear();
        askOlder();
        if (session.gid || session.pin)
            editor.focus();
    }

    function showFound(messages) {
        found.textContent = '';
        found.appendChild(el('div', 'panel-title', messages.length ? Texts.text('%1 found', messages.length) : Texts.text('Nothing found')));
        for (const m of messages) {
            const hit = el('div', 'hit');
            hit.dataset.id = str(m.id);
            MessageList.appendText(hit, who.nameOf(m) + ': ' + str((m.body || {}).content));
            found.appendChild(hit);
        }
        found.hidden = false;
    }
    function hideFound() {
        found.hidden = true;
        found.textContent = '';
    }

    function sendText() {
        const text = editor.value.trim();
        if (!text || !(state.session.gid || state.session.pin))
            return;
        const sent = Bridge.send('send_msg', {parts: [{type: 'text', content: text}],
            quote: state.quote ? state.quote.id : ''});
        if (!sent)
            return;
        editor.value = '';
        unquote();
    }

    Bridge.on('get_login_user', (body) => {
        state.me = {pin: str(body.pin), app: str(body.app)};
    });
    Bridge.on('session_list', (body) => {
        state.chats = (Array.isArray(body.sessions) ? body.sessions : []).filter((c) => c && (c.gid || c.pin));
        showChats();
        showPeer();
    });
    Bridge.on('check_session', (body) => choose({gid: str(body.gid), sessionId: str(body.sessionId),
        pin: str(body.pin), app: str(body.app)}));
    Bridge.on('pull_msg', (body, message) => {
        const messages = Array.isArray(body.messages) ? body.messages : [];
        if (message.id && message.id === state.searching) {
            state.searching = '';
            showFound(messages);
            return;
        }
        const asked = Boolean(message.id) && message.id === state.pulling;
        if (asked)
            state.pulling = '';
        const before = list.size();
        list.takePage(messages);
        // An older page that brought nothing new: the conversation's beginning. (The newest
        // page may come twice: as the chat opens, and as the page asked it.)
        if (asked && state.pullingOlder && list.size() === before)
            state.noMore = true;
    });
    Bridge.on('add_msg', (body) => list.append(body.messages));
    Bridge.on('update_msg', (body) => {
        const messages = Array.isArray(body.messages) ? body.messages : [];
        list.update(messages);
        list.append(messages.filter((m) => m && !list.message(m.id)));
    });
    Bridge.on('file_path', (body, message) => {
        if (message.id !== state.opening)
            return;
        state.opening = '';
        const m = (Array.isArray(body.messages) ? body.messages : [])[0];
        if (!m)
            return;
        if (str(m.b_local_url))
            Bridge.send('open_file', {url: str(m.b_local_url), type: 1});
        else
            download(list.message(m.id) || m);
    });
    Bridge.on('edit_message', (body) => {
        if (body.text)
            editor.value += str(body.text);
        editor.focus();
    });

    container.addEventListener('scroll', () => {
        if (container.scrollTop <= 20 && list.size())
            askOlder();
    });
    document.getElementById('send').addEventListener('click', sendText);
    quoteBar.addEventListener('click', (event) => {
        if (event.target.closest('[data-input="unquote"]'))
            unquote();
    });
    editor.addEventListener('keydown', (event) => {
        if (event.key === 'Enter' && !event.shiftKey && !event.isComposing) {
            event.preventDefault();
            sendText();
        }
    });
    keyword.addEventListener('keydown', (event) => {
        if (event.key === 'Escape') {
            keyword.value = '';
            hideFound();
        }
        if (event.key !== 'Enter')
            return;
        const words = keyword.value.trim();
        if (!words) {
            hideFound();
            return;
        }
        state.searching = ask({keyword: words, count: 100});
    });

    Bridge.send('get_login_user', {});
    Bridge.send('plug_did_mount', {version: document.documentElement.dataset.version || ''});
})();
