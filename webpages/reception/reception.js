'use strict';
// The reception chat area: the open consultation's messages, pushed by the desktop.
(function () {
    // The package's material-space page is another page of this file.
    if (document.documentElement.dataset.mode === 'materialSpace')
        return;
    const {Bridge, MessageList, Texts} = window.Workbench;
    const T = Texts.text;
    const el = MessageList.el;
    const state = {waiter: null, customer: null, session: {pin: '', app: '', gid: ''}, pulling: false, noMoreUntil: 0,
        clockOffset: 0};
    const container = document.getElementById('list');

    function pinOf(m) {
        return String((m.from || {}).pin || '');
    }
    function isCustomer(m) {
        const customer = (state.customer && state.customer.pin) || state.session.pin;
        return customer ? pinOf(m).toLowerCase() === String(customer).toLowerCase() : false;
    }
    const who = {
        isMine(m) {
            if (state.waiter && state.waiter.pin)
                return pinOf(m) === String(state.waiter.pin);
            return !isCustomer(m) && !who.isRobot(m) && pinOf(m) !== '';
        },
        isRobot(m) {
            const info = (m.body || {}).chatinfo || {};
            return Boolean(info.robot_code) && !isCustomer(m);
        },
        nameOf(m) {
            if (who.isRobot(m))
                return T('Robot');
            if (isCustomer(m))
                return String((state.customer && state.customer.name) || pinOf(m));
            if (who.isMine(m))
                return String((state.waiter && state.waiter.name) || pinOf(m));
            return pinOf(m);
        },
    };
    // Choose mode: the agent picks messages for a report, for saving their pictures, or
    // for the report dialog that asked.
    const choosing = {on: false, forDialog: false, ids: new Set()};
    who.decorate = (node, m) => {
        if (choosing.on)
            node.classList.toggle('chosen', choosing.ids.has(String(m.id)));
    };
    const list = MessageList.create(container, who, {
        choose: (m) => {
            startChoosing(false, [String(m.id)]);
            return '';
        },
    });
    const bar = document.getElementById('choose');

    function startChoosing(forDialog, ids) {
        choosing.on = true;
        choosing.forDialog = forDialog;
        choosing.ids = new Set(ids.filter((id) => list.message(id)));
        container.classList.add('choosing');
        for (const button of bar.querySelectorAll('[data-choose]'))
            button.hidden = (button.dataset.for === 'dialog') !== forDialog;
        bar.hidden = false;
        markChosen();
    }
    function stopChoosing() {
        choosing.on = false;
        choosing.ids.clear();
        container.classList.remove('choosing');
        bar.hidden = true;
        markChosen();
    }
    // A reader hears a chosen message as chosen.
    const chosenWord = el('span', '', T('Chosen'));
    chosenWord.id = 'chosen-word';
    chosenWord.hidden = true;
    document.body.appendChild(chosenWord);
    function markChosen() {
        for (const row of container.querySelectorAll('.row[data-id]')) {
            const chosen = choosing.on && choosing.ids.has(row.dataset.id);
            row.classList.toggle('chosen', chosen);
            if (chosen)
                row.setAttribute('aria-describedby', chosenWord.id);
            else
                row.removeAttribute('aria-describedby');
        }
        bar.querySelector('.count').textContent = T('%1 chosen', choosing.ids.size);
    }
    function toggleChosen(row) {
        if (!row || row.dataset.side === 'tip')
            return;
        if (choosing.ids.has(row.dataset.id))
            choosing.ids.delete(row.dataset.id);
        else
            choosing.ids.add(row.dataset.id);
        markChosen();
    }
    // In choose mode a click on a bubble's row chooses it, and does nothing else; so do
    // Space and Return on a message the keyboard is on.
    container.addEventListener('click', (event) => {
        if (!choosing.on)
            return;
        event.stopPropagation();
        event.preventDefault();
        toggleChosen(event.target.closest('.row[data-id]'));
    }, true);
    container.addEventListener('keydown', (event) => {
        const row = event.target.closest('.row[data-id]');
        if (!choosing.on || event.target !== row || (event.key !== ' ' && event.key !== 'Enter'))
            return;
        event.stopPropagation();
        event.preventDefault();
        toggleChosen(row);
    }, true);
    // Escape leaves the mode as its Cancel does.
    document.addEventListener('keydown', (event) => {
        if (!choosing.on || event.key !== 'Escape')
            return;
        const cancel = bar.querySelector(choosing.forDialog ? '[data-choose="4"]' : '[data-choose="2"]');
        event.preventDefault();
        if (cancel)
            cancel.click();
    });
    bar.addEventListener('click', (event) => {
        const button = event.target.closest('[data-choose]');
        if (!button)
            return;
        const action = Number(button.dataset.choose);
        const chosen = Array.from(choosing.ids).map((id) => list.message(id)).filter(Boolean)
            .sort((a, b) => (Number(a.timestamp) || 0) - (Number(b.timestamp) || 0)).map((m) => list.chosen(m));
        Bridge.send('select_more', {action: action, msgIdList: chosen});
        stopChoosing();
    });
    // The report dialog asks for messages: those it has are chosen already.
    Bridge.on('select_more', (body) => {
        const text = String(body.messageIdList || '');
        let ids;
        try {
            ids = JSON.parse(text);
        } catch (error) {
            ids = text.split(',');
        }
        startChoosing(true, (Array.isArray(ids) ? ids : []).map((id) => String(id).trim()).filter(Boolean));
    });
    window.Workbench.now = () => Date.now() + state.clockOffset;

    function reset(session) {
        stopTyping();
        if (choosing.on)
            stopChoosing();
        state.session = session;
        state.pulling = false;
        state.noMoreUntil = 0;
        list.clear();
    }

    Bridge.on('update_user', (body) => {
        if (body.waiter)
            state.waiter = body.waiter;
        if (body.customer)
            state.customer = body.customer;
        if (body.font)
            MessageList.applyFont(body.font);
    });
    Bridge.on('change_session', (body) => reset({pin: String(body.pin || ''), app: String(body.app || ''),
        gid: String(body.gid || '')}));
    Bridge.on('clean_msg', () => list.clear());
    Bridge.on('empty_pin', () => reset({pin: '', app: '', gid: ''}));
    Bridge.on('first_page_msg', (body) => {
        state.noMoreUntil = 0;
        list.reset(body.messages);
    });
    // The customer's typing, shown until their message comes or a while has passed.
    const typing = document.getElementById('typing');
    function stopTyping() {
        clearTimeout(state.typingTimer);
        // Set only when shown: a switch of chats touches nothing it need not.
        if (!typing.hidden)
            typing.hidden = true;
    }
    Bridge.on('show_key_typing', () => {
        typing.hidden = false;
        clearTimeout(state.typingTimer);
        state.typingTimer = setTimeout(stopTyping, 6000);
    });
    Bridge.on('add_msg', (body) => {
        const messages = Array.isArray(body.messages) ? body.messages : [];
        if (messages.some((m) => m && isCustomer(m)))
            stopTyping();
        list.append(messages);
    });
    Bridge.on('update_msg', (body) => {
        const messages = Array.isArray(body.messages) ? body.messages : [];
        list.update(messages);
        list.append(messages.filter((m) => m && !list.message(m.id)));
    });
    Bridge.on('del_msg', (body) => list.remove((Array.isArray(body.messages) ? body.messages : [])
        .map((m) => (m && typeof m === 'object' ? m.id : m))));
    Bridge.on('pull_msg', (body) => {
        state.pulling = false;
        clearTimeout(state.pullTimer);
        const messages = Array.isArray(body.messages) ? body.messages : [];
        // None older, or none yet while the chat still asks the server: asked again
        // only after a while.
        if (!messages.length) {
            state.noMoreUntil = Date.now() + 10000;
            return;
        }
        list.prepend(messages);
    });
    Bridge.on('goto_message', (body) => {
        const node = list.node(body.msgID);
        if (node)
            node.scrollIntoView({block: 'center'});
    });
    Bridge.on('update_redpacket_state', (body) => list.update([{id: body.msgId, b_redpacket_status: body.state}]));
    Bridge.on('server_time', (body) => {
        const server = Number(body.serverTime);
        if (server > 0)
            state.clockOffset = server - Date.now();
    });
    Bridge.on('show_recommend_answer', (body) => {
        const answers = Array.isArray(body.answerObj) ? body.answerObj : [];
        const panel = el('div', 'panel recommend');
        panel.appendChild(el('div', 'panel-title', T('Recommended answers')));
        for (const answer of answers) {
            const text = typeof answer === 'string' ? answer : String((answer || {}).content || '');
            const line = el('div', 'answer', text);
            line.addEventListener('click', () => Bridge.send('send_recommend_answer',
                {type: Number(body.type) || 1, content: text, answer: answer}));
            panel.appendChild(line);
        }
        showPanel(panel);
    });
    Bridge.on('show_overdue_after_sale_confirm', (body) => {
        const panel = el('div', 'panel aftersale');
        panel.appendChild(el('div', 'panel-title', T('After-sale service')));
        panel.appendChild(el('div', 'card-text', String(body.content || body.title || T('The warranty of this order has ended.'))));
        const close = el('button', 'action', T('Close'));
        close.type = 'button';
        close.addEventListener('click', () => {
            panel.remove();
            Bridge.send('close_overdue_after_sale_confirm', {sid: String(body.sid || '')});
        });
        panel.appendChild(close);
        showPanel(panel);
    });

    function showPanel(panel) {
        const old = container.querySelector('.panel.' + panel.classList[1]);
        if (old)
            old.remove();
        container.appendChild(panel);
        container.scrollTop = container.scrollHeight;
    }

    // At the top: the next older page, once at a time; a wheel turned up asks too when
    // the list is too short to scroll.
    function pullOlder() {
        if (container.scrollTop > 20 || state.pulling || Date.now() < state.noMoreUntil || !list.size())
            return;
        const oldest = list.oldest();
        const first = oldest.from || {};
        const sent = Bridge.send('pull_msg', {pin: state.session.pin || String(first.pin || ''),
            app: state.session.app || String(first.app || ''), gid: state.session.gid, sessionId: '',
            startTime: Number(oldest.timestamp) || 0, count: 20, type: 1});
        state.pulling = Boolean(sent);
        // A pull the chat refused (it is still asking the server) is asked again later.
        clearTimeout(state.pullTimer);
        state.pullTimer = setTimeout(() => {
            state.pulling = false;
        }, 10000);
    }
    container.addEventListener('scroll', pullOlder);
    container.addEventListener('wheel', (event) => {
        if (event.deltaY < 0)
            pullOlder();
    }, {passive: true});

    Bridge.send('plug_did_mount', {version: document.documentElement.dataset.version || ''});
    Bridge.send('server_time', {});
})();
