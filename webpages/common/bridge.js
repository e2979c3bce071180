'use strict';
// The page's side of the desktop bridge: requests go out as "sendToMaster" envelopes
// {type, id, page, body}; pushes come in through onMasterMessage and go to the handler
// registered for their type.
(function () {
    const handlers = new Map();
    let sent = 0;

    function parsed(envelope) {
        if (typeof envelope !== 'string')
            return envelope;
        try {
            return JSON.parse(envelope);
        } catch (error) {
            return null;
        }
    }

    const Bridge = {
        // The view this page is shown in, named on the html element.
        page: document.documentElement.dataset.view || 'reception_frame_webview',
        on(type, handler) {
            handlers.set(type, handler);
        },
        // The chat-dialog page speaks through the page table's "sendToMaster" method,
        // the others through the master function.
        chatTable: document.documentElement.dataset.channel === 'chat',
        // The envelope's id; '' when the page runs outside the workbench.
        send(type, body) {
            const app = window.ZorvanOnlineClientApp;
            const call = app && (Bridge.chatTable ? app.RequestDataByType : app.sendToMaster);
            if (typeof call !== 'function')
                return '';
            const id = Bridge.page + '-' + Date.now().toString(36) + '-' + (++sent);
            const text = JSON.stringify({type: type, id: id, page: Bridge.page, body: body || {}});
            if (Bridge.chatTable)
                app.RequestDataByType('', '', 'sendToMaster', text);
            else
                app.sendToMaster(text);
            return id;
        },
    };

    window.onMasterMessage = function (envelope) {
        const message = parsed(envelope);
        if (!message || typeof message.type !== 'string')
            return;
        const handler = handlers.get(message.type);
        if (!handler)
            return;
        try {
            handler(message.body && typeof message.body === 'object' ? message.body : {}, message);
        } catch (error) {
            // Into the desktop's log: the chat page's through its log request, the others'
            // as a message report.
            const line = 'push ' + message.type + ' failed: ' + error;
            console.error(line);
            if (Bridge.chatTable)
                Bridge.send('write_log', {logLevel: 'error', logMsg: line});
            else
                Bridge.send('msg_report', {level: 'error', key: 'push_failed', msg: line});
        }
    };

    window.Workbench = window.Workbench || {};
    window.Workbench.Bridge = Bridge;
})();
