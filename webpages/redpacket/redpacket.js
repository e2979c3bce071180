'use strict';
// The red-packet pages: "send.html" lets the agent send one to the customer of the chat,
// "view.html" shows one of the chat and lets the agent open it. The desktop draws no frame
// around them; requests go to it as "redPacketRequest", its pushes come in through
// callRedPacket as {method, data}.
(function () {
    const sending = document.body.classList.contains('send');
    const byId = (id) => document.getElementById(id);
    const T = window.Workbench.Texts.text;
    const str = (value) => (value === undefined || value === null ? '' : String(value));
    const state = {customer: {}, packet: null, pendingId: '', sent: 0};
    const error = byId('error');

    function request(method, data) {
        const app = window.ZorvanOnlineClientApp;
        if (!app || typeof app.RequestDataByType !== 'function')
            return '';
        const requestId = 'rp-' + Date.now().toString(36) + '-' + (++state.sent);
        const text = JSON.stringify({requestId: requestId, method: method, data: JSON.stringify(data || {}),
            requestFunctionId: method === 'sendHttpRequest' ? 'sendB2CRedPacket' : ''});
        app.RequestDataByType('', '', 'redPacketRequest', text);
        return requestId;
    }
    function showError(text) {
        error.textContent = str(text);
        error.hidden = !text;
    }
    // Only addresses of the web or of local files are shown as pictures.
    function showLogo(address) {
        const logo = byId('logo');
        const url = str(address);
        logo.hidden = !/^(https?|file):/i.test(url);
        if (!logo.hidden)
            logo.src = url;
    }

    byId('close').addEventListener('click', () => request('closeWindow'));
    document.addEventListener('keydown', (event) => {
        if (event.key === 'Escape')
            request('closeWindow');
    });

    // --- Sending -------------------------------------------------------------------------
    function amountOf(text) {
        if (!/^\d{1,3}(\.\d{1,2})?$/.test(text))
            return '';
        const value = Number(text);
        return value >= 0.01 && value <= 200 ? value.toFixed(2) : '';
    }
    if (sending) {
        const send = byId('send');
        byId('form').addEventListener('submit', (event) => {
            event.preventDefault();
            if (state.pendingId)
                return;
            const amount = amountOf(byId('amount').value.trim());
            if (!amount) {
                showError(T('Enter an amount from 0.01 to 200 yuan'));
                return;
            }
            showError('');
            state.pendingId = request('sendHttpRequest', {amount: amount,
                wishing: byId('wishing').value.trim() || T('Best wishes'), remark: byId('remark').value.trim(),
                customerPin: str(state.customer.customerPin), customerApp: str(state.customer.customerApp)});
            send.disabled = Boolean(state.pendingId);
        });
    }
    function answered(data) {
        // A sent packet closes the dialog; what comes back is a failure to show.
        if (!state.pendingId || str(data.requestId) !== state.pendingId)
            return;
        state.pendingId = '';
        byId('send').disabled = false;
        showError(str(data.msg) || T('The red packet could not be sent, please try again'));
    }

    // --- Viewing -------------------------------------------------------------------------
    function showState(value) {
        const taken = value === 1;
        byId('state').textContent = T(taken ? 'Taken' : value === 0 ? 'Waiting to be opened' : 'Expired');
        const packet = state.packet || {};
        byId('grab').hidden = sending || value !== 0 || str(packet.direction) === 'send';
    }
    function showPacket(packet) {
        state.packet = packet;
        byId('sender').textContent = T('%1\'s red packet', str(packet.senderNickName));
        byId('wishes').textContent = str(packet.title) || T('Best wishes');
        byId('remark').textContent = str(packet.remark);
        byId('details').hidden = !str(packet.redPacketMsgSessionId);
        showState(Number(packet.state));
    }
    function packetRequest(method) {
        const id = str((state.packet || {}).redPacketMsgSessionId);
        if (id)
            request(method, {redPacketMsgSessionId: id});
    }
    if (!sending) {
        byId('grab').addEventListener('click', () => packetRequest('grabRedPacket'));
        byId('details').addEventListener('click', () => packetRequest('getRedPacketInfoDetail'));
    }
    const grabTexts = {0: T('You took the red packet'), 2: T('The red packet was already taken'),
        3: T('The red packet has expired')};
    function grabbed(event) {
        const code = Number(event.resultCode);
        if (!(code in grabTexts)) {
            showError(T(code === 1 ? 'The red packet could not be opened, please try again'
                : 'The red packet could not be opened'));
            return;
        }
        showError('');
        showState(code === 3 ? -1 : 1);
        byId('state').textContent = grabTexts[code];
    }
    function detailed(event) {
        const result = event.resultData;
        if (Number(event.resultCode) !== 0 || !result || typeof result !== 'object') {
            showError(T('The details of the red packet could not be read'));
            return;
        }
        showError('');
        const sent = Number(result.sendRedPackCount) || 0;
        const taken = Number(result.grabRedPackCount) || 0;
        const detail = byId('detail');
        detail.textContent = T(result.expired === true ? '%1 sent, %2 taken, expired' : '%1 sent, %2 taken', sent, taken);
        detail.hidden = false;
        showState(sent === taken && sent !== 0 ? 1 : result.expired === true ? -1 : 0);
    }

    const pushes = {
        setCustomerInfo: (data) => {
            state.customer = data;
            showLogo(sending ? data.customerLogo : '');
            if (sending)
                byId('to').textContent = T('To %1', str(data.customerNickName) || T('the customer'));
        },
        setRedPacketInfo: showPacket,
        httpResponse: answered,
        grabRedPacketResult: grabbed,
        setRedPacketInfoDetail: detailed,
        showErrorMsg: (data) => {
            if (sending && state.pendingId) {
                state.pendingId = '';
                byId('send').disabled = false;
            }
            showError(str(data.errorMsg));
        },
    };
    window.callRedPacket = function (message) {
        let parsed = message;
        if (typeof message === 'string') {
            try {
                parsed = JSON.parse(message);
            } catch (e) {
                return;
            }
        }
        if (!parsed || typeof parsed !== 'object' || !Object.prototype.hasOwnProperty.call(pushes, parsed.method))
            return;
        const data = parsed.data && typeof parsed.data === 'object' ? parsed.data : {};
        pushes[parsed.method](data);
    };
})();
